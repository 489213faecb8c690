// The chase pass written out step by step, quadratic in the rows: the
// reference that the tool's pass must match call for call.
#ifndef LOSSLESS_TESTS_LITERAL_CHASE_H_
#define LOSSLESS_TESTS_LITERAL_CHASE_H_

#include "v_matrix.h"

// One pass over m.fds on m.matrix, as the pass is defined: each head row
// is grouped with the later rows of equal projection, and every row of the
// group gets "a" in a right column when one of them holds it, or else the
// head row's symbol. Returns whether a cell changed. Every name of m.fds
// must be an attribute. Use it on a v_matrix whose algoritmus is never run.
bool literal_algoritmus(v_matrix& m);

#endif  // LOSSLESS_TESTS_LITERAL_CHASE_H_
