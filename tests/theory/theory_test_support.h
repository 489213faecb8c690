// What the theory tests share: sets between the checker's masks and the
// core's attribute sets, and dependencies written as letters ("AB->C" over
// the columns A = 0, B = 1, ...).
#ifndef LOSSLESS_TESTS_THEORY_THEORY_TEST_SUPPORT_H_
#define LOSSLESS_TESTS_THEORY_THEORY_TEST_SUPPORT_H_

#include <string>
#include <vector>

#include "dependency_theory.h"
#include "theory_checker.h"

namespace theory_test {

inline attribute_set to_set(checker::mask m) {
  attribute_set s;
  for (int32_t a = 0; a < 32; ++a) {
    if ((m >> a) & 1) s.push_back(a);
  }
  return s;
}

// "ABC" as the columns 0, 1, 2.
inline attribute_set names(const std::string& letters) {
  attribute_set s;
  for (char c : letters) s.push_back(c - 'A');
  return s;
}

// "AB->C" as a dependency.
inline dependency parse(const std::string& text) {
  const size_t arrow = text.find("->");
  return {names(text.substr(0, arrow)), names(text.substr(arrow + 2))};
}

inline std::vector<dependency> parse_all(const std::vector<std::string>& texts) {
  std::vector<dependency> out;
  for (const std::string& t : texts) out.push_back(parse(t));
  return out;
}

inline std::vector<checker::fd> to_masks(const std::vector<dependency>& fds) {
  std::vector<checker::fd> out;
  for (const dependency& d : fds)
    out.push_back({checker::to_mask(d.left), checker::to_mask(d.right)});
  return out;
}

}  // namespace theory_test

#endif  // LOSSLESS_TESTS_THEORY_THEORY_TEST_SUPPORT_H_
