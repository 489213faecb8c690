// Implication of one dependency by F, and equivalence of two sets: closures
// only, each linear in the size of the set it is taken under.
#include <cstddef>

#include "dependency_theory.h"

fd_implication implication(const dependency_set& f, const dependency& d) {
  fd_implication r;
  r.closure = f.closure(d.left, &r.steps);
  r.implied = is_subset(d.right, r.closure);
  return r;
}

namespace {

// The first dependency of `of` that `by` does not imply, or -1.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int32_t first_not_implied(const dependency_set& of, const dependency_set& by) {
  const std::vector<dependency>& fds = of.dependencies();
  for (size_t i = 0; i < fds.size(); ++i) {
    if (!by.implies(fds[i].left, fds[i].right)) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace

equivalence_result equivalence(const dependency_set& f, const dependency_set& g) {
  equivalence_result r;
  r.witness = first_not_implied(f, g);
  if (r.witness >= 0) return r;
  r.in_f = false;
  r.witness = first_not_implied(g, f);
  r.equivalent = r.witness < 0;
  return r;
}
