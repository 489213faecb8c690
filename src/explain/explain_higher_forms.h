// What MVDs and JDs add to a decomposition's properties: the FDs they
// imply (which the normal forms up to BCNF count), 4NF and 5NF of a
// schema, implication of a dependency written out, and the dependency basis.
#ifndef LOSSLESS_EXPLAIN_HIGHER_FORMS_H_
#define LOSSLESS_EXPLAIN_HIGHER_FORMS_H_

#include <string>
#include <utility>
#include <vector>

#include "dependency_theory.h"
#include "explain.h"

// R's attributes past which the FDs that MVDs and JDs imply are not sought
// (every subset of R is chased): the normal forms are then not decided.
constexpr int32_t implied_fd_columns = 12;

// X -> (X+ - X) for every X within R whose closure under all dependencies
// passes its closure under the FDs alone, in `e`'s columns; false when R
// has more than implied_fd_columns attributes, or past the chase's limits.
bool fds_implied_by_tuple_dependencies(const explanation& e, std::vector<dependency>& implied);

// Sets `r.higher`: 4NF and 5NF of its schema (in `e`'s columns), within
// `work` steps of the chase; returns the steps taken. `all` holds
// all_dependencies(e), or nothing yet: it is made the first time needed.
uint64_t find_higher_forms(const explanation& e, schema_report& r, uint64_t work,
                           std::vector<general_dependency>& all);

// A dependency as the input writes it (X->Y, X->>Y, *(X1; ...; Xn)) read
// over `e`'s columns; on a name that is no attribute, or a JD that leaves
// some out, false with the reason in `error`.
bool read_dependency_text(const explanation& e, const std::string& text, general_dependency& d,
                          std::string& error);

#endif  // LOSSLESS_EXPLAIN_HIGHER_FORMS_H_
