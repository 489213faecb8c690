// A checker of explanations that knows nothing of the chase code: it runs
// algoritmus call by call beside the explanation, replays the writes and
// checks every justification, the proof and the counterexample by their
// definitions. Reports through GoogleTest's assertions.
#ifndef LOSSLESS_EXPLANATION_CHECKER_H_
#define LOSSLESS_EXPLANATION_CHECKER_H_

#include <string>

#include "explain.h"

// Everything the checker can say about the explanation of `input` under
// `limits`; `joins_checked`, when given, counts the counterexamples whose
// join was built by the definition.
void check_explanation(const std::string& input, const explain_limits& limits = {},
                       int* joins_checked = nullptr);

// The same writes, justifications and proof, with or without groups.
void expect_same_writes_but_groups(const explanation& a, const explanation& b);

#endif  // LOSSLESS_EXPLANATION_CHECKER_H_
