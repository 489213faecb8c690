// The explanation of a test with MVDs or JDs: the chase with added rows.
#ifndef LOSSLESS_EXPLAIN_TUPLE_CHASE_H_
#define LOSSLESS_EXPLAIN_TUPLE_CHASE_H_

#include "explain.h"

// Runs the chase with tuple-generating steps on the schemas' tableau, traced,
// and fills the verdict, the proof and the counterexample's rows of `e`; a
// chase past its limits is the refusal, with the reason.
void explain_tuple_chase(explanation& e, const explain_limits& limits);

#endif  // LOSSLESS_EXPLAIN_TUPLE_CHASE_H_
