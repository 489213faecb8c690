// A reference for the chase with MVDs and JDs, written apart from the tool
// and literally from the textbook: a tableau is a set of tuples, the FD rule
// equates two symbols everywhere, the MVD rule adds the tuple swapped from
// two tuples, the JD rule tries every choice of one tuple per component;
// all until nothing changes. Implication of an FD, MVD or JD (embedded in a
// schema or not) by the test of its two tuples or its components; 4NF and
// 5NF by enumerating every MVD and every reduced JD of a schema. Exponential
// on purpose; for at most 5 or 6 attributes.
#ifndef LOSSLESS_TESTS_TUPLE_CHASE_CHECKER_H_
#define LOSSLESS_TESTS_TUPLE_CHASE_CHECKER_H_

#include <cstdint>
#include <vector>

namespace tuple_checker {

using mask = uint32_t;

struct dependency {
  enum { fd, mvd, jd } kind = fd;
  mask left = 0, right = 0;      // fd, mvd
  std::vector<mask> components;  // jd
};

// Whether `deps` over `width` attributes imply `d` on the schema `s` (all
// of R when s is every attribute): for an FD, X -> Y with X, Y within s;
// for an MVD X ->> Y on s, whether the tuple of the first on X Y and of the
// second on s - X Y is found; for a JD of components covering s, whether a
// tuple distinguished on s is.
bool implies(int width, const std::vector<dependency>& deps, const dependency& d, mask s);

// 4NF of s: no nontrivial MVD X ->> Y on s (X, Y within s) with X no
// superkey of s.
bool fourth_normal_form(int width, const std::vector<dependency>& deps, mask s);

// 5NF of s: every reduced JD on s that holds is implied by s's keys.
bool fifth_normal_form(int width, const std::vector<dependency>& deps, mask s);

// Whether the decomposition is lossless: the JD of its schemas holds.
bool lossless(int width, const std::vector<dependency>& deps, const std::vector<mask>& schemas);

}  // namespace tuple_checker

#endif  // LOSSLESS_TESTS_TUPLE_CHASE_CHECKER_H_
