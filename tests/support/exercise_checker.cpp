/*
 * Works out every fact of an exercise by slow, direct means. Dependencies and schemas become bit
 * masks for the questions on preservation, keys, forms and reducibility, while the lossless
 * verdict comes from the textbook chase on attribute names, and the pass count from the literal
 * pass on a tableau read from the exercise's text. Text, names and index lists must therefore
 * describe the same exercise, or the facts will not belong together.
 */
#include "exercise_checker.h"

#include <set>
#include <sstream>

#include "literal_chase.h"
#include "textbook_chase.h"
#include "v_matrix.h"

std::vector<checker::fd> checker_fds(const exercise_shape& x) {
  std::vector<checker::fd> fds;
  for (const auto& d : x.fds)
    fds.push_back({checker::to_mask(d.first), checker::to_mask(d.second)});
  return fds;
}

bool lossless_by_textbook(const exercise_shape& x,
                          const std::vector<std::vector<int32_t>>& schemas) {
  std::vector<std::set<std::string>> named;
  for (const auto& s : schemas) {
    std::set<std::string> row;
    for (int32_t c : s) row.insert(x.names[static_cast<size_t>(c)]);
    named.push_back(row);
  }
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> fds;
  for (const auto& d : x.fds) {
    std::vector<std::string> left, right;
    for (int32_t c : d.first) left.push_back(x.names[static_cast<size_t>(c)]);
    for (int32_t c : d.second) right.push_back(x.names[static_cast<size_t>(c)]);
    fds.emplace_back(left, right);
  }
  return textbook_chase(named, fds).lossless;
}

exercise_facts check_exercise(const exercise_shape& x) {
  exercise_facts f;
  const std::vector<checker::fd> fds = checker_fds(x);
  f.lossless = lossless_by_textbook(x, x.schemas);

  std::istringstream in(x.text);
  std::ostringstream echo;
  v_matrix m(in, echo);
  m.kezd_feltolt();
  int passes = 0;
  while (passes <= 100 && literal_algoritmus(m)) ++passes;
  // The last pass, which changes nothing, is not counted. Exactly 100 changing passes still give
  // 100; a 101st ends the loop and gives -1.
  f.passes = passes > 100 ? -1 : passes;

  std::vector<checker::mask> schemas;
  for (const auto& s : x.schemas) schemas.push_back(checker::to_mask(s));
  f.preserving = true;
  for (size_t d = 0; d < fds.size(); ++d) {
    const checker::mask reached = checker::preserved_closure(fds, schemas, fds[d].left);
    if ((fds[d].right & ~reached) != 0) {
      f.preserving = false;
      f.lost.push_back(static_cast<int>(d));
    }
  }
  const checker::mask all = (checker::mask{1} << x.names.size()) - 1;
  f.keys = checker::keys(fds, all);
  f.prime = checker::prime(fds, all);
  f.form_of_r = checker::normal_form(fds, all);
  for (checker::mask s : schemas) f.forms.push_back(checker::normal_form(fds, s));

  std::vector<checker::fd> split;
  for (const checker::fd& d : fds) {
    for (int a = 0; a < 32; ++a) {
      if ((d.right >> a) & 1) split.push_back({d.left, checker::mask{1} << a});
    }
  }
  for (size_t d = 0; d < split.size() && !f.reducible; ++d) {
    for (int b = 0; b < 32; ++b) {
      const checker::mask bit = checker::mask{1} << b;
      // A single left attribute is not tried, so A->B never becomes a dependency on the empty set
      // here.
      if ((split[d].left & bit) == 0 || split[d].left == bit) continue;
      if ((checker::closure(split, split[d].left & ~bit) & split[d].right) != 0) f.reducible = true;
    }
    // Erased by position, not by value: a dependency written twice still finds its copy among the
    // others and counts as redundant.
    std::vector<checker::fd> others = split;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(d));
    if ((checker::closure(others, split[d].left) & split[d].right) != 0) f.reducible = true;
  }
  return f;
}
