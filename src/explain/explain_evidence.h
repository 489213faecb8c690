// The stages of an explanation that follow the collection of its writes, in
// call order: replay, then, for a test that is not lossless,
// build_counterexample and build_join_and_values. Kept apart from
// explain.h: only the explanation's own files call them.
#ifndef LOSSLESS_EXPLAIN_EVIDENCE_H_
#define LOSSLESS_EXPLAIN_EVIDENCE_H_

#include <cstddef>

#include "explain.h"

// Replays the writes from the initial tableau, keeping the tableau after
// every pass (unless left out) and, for every write, the writes that last
// set the cells its justification reads; then traces the proof back from
// the all-"a" row.
void replay(explanation& e);

// The final tableau as a relation (its distinct rows, those the chase added
// too), and its projection on every schema.
void build_counterexample(explanation& e);

// The natural join of the projections, schema by schema, each projection
// found by its symbols in the columns joined so far; and the values of the
// relation's symbols. Kept apart from build_counterexample: a new column
// order builds them again.
void build_join_and_values(explanation& e, size_t join_tuples);

#endif  // LOSSLESS_EXPLAIN_EVIDENCE_H_
