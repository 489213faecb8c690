// A reference for the dependency theory of the core, written apart from it
// and by the definitions alone: sets of at most 16 attributes as bit masks,
// closures by fixpoint, keys, primes, normal forms and preservation by
// enumerating every subset. Exponential on purpose; for small inputs only.
#ifndef LOSSLESS_TESTS_THEORY_CHECKER_H_
#define LOSSLESS_TESTS_THEORY_CHECKER_H_

#include <cstdint>
#include <vector>

namespace checker {

using mask = uint32_t;

// The mask of a set of column indices (each below 32).
mask to_mask(const std::vector<int32_t>& columns);

struct fd {
  mask left, right;
};

// X+ under `fds`: apply every dependency whose left side is within X until
// nothing changes.
mask closure(const std::vector<fd>& fds, mask x);

// Every X -> A with X within s, A in s and in X+, as X -> (X+ within s).
std::vector<fd> projection(const std::vector<fd>& fds, mask s);

bool is_superkey(const std::vector<fd>& fds, mask s, mask k);

// Minimal K within s with s within K+, ascending by mask value.
std::vector<mask> keys(const std::vector<fd>& fds, mask s);

// The union of the keys.
mask prime(const std::vector<fd>& fds, mask s);

// 3 for BCNF, then 2 for 3NF, 1 for 2NF, 0 for 1NF: the highest form s is
// in, by the definitions over every subset of s.
int normal_form(const std::vector<fd>& fds, mask s);

// Whether X -> A violates the form (3, 2 or 1 as above) in s.
bool violates(const std::vector<fd>& fds, mask s, int form, mask x, int a);

// The closure of X under the union of the projections on the schemas.
mask preserved_closure(const std::vector<fd>& fds, const std::vector<mask>& schemas, mask x);

}  // namespace checker

#endif  // LOSSLESS_TESTS_THEORY_CHECKER_H_
