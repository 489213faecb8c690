// Implication, equivalence and projection against the brute-force checker
// on generated sets (every answer by the definitions), and on tables of
// textbook cases with known answers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dependency_theory.h"
#include "theory_checker.h"
#include "theory_test_support.h"

namespace {

using checker::mask;
using checker::to_mask;
using theory_test::parse;
using theory_test::parse_all;
using theory_test::to_masks;
using theory_test::to_set;

// Up to `most` dependencies over `width` attributes, sides of up to 3.
std::vector<dependency> generate(std::mt19937& rng, int32_t width, int most) {
  auto below = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  auto side = [&](bool may_be_empty) {
    mask m = 0;
    const int size = below(4);
    for (int i = 0; i < size; ++i) m |= mask{1} << below(width);
    if (m == 0 && (!may_be_empty || below(5) != 0)) m = mask{1} << below(width);
    return to_set(m);
  };
  std::vector<dependency> fds;
  const int count = below(most + 1);
  for (int i = 0; i < count; ++i) fds.push_back({side(true), side(false)});
  return fds;
}

// Whether F and G have the same closure, by the definition: X+ the same
// under both for every X.
bool same_closures(const std::vector<checker::fd>& f, const std::vector<checker::fd>& g,
                   int32_t width) {
  for (mask x = 0; x < (mask{1} << width); ++x) {
    if (checker::closure(f, x) != checker::closure(g, x)) return false;
  }
  return true;
}

TEST(Implication, GeneratedSetsAgainstTheChecker) {
  std::mt19937 rng(20270102);
  int implied = 0, not_implied = 0, equivalent = 0, not_equivalent = 0;
  for (int input = 0; input < 4000; ++input) {
    const auto width = static_cast<int32_t>(1 + rng() % 7);
    const dependency_set f(width, generate(rng, width, 6));
    const std::vector<checker::fd> ref = to_masks(f.dependencies());
    // G: F's minimal cover now and then (equivalent), F with a change
    // otherwise (most often not).
    std::vector<dependency> other = minimal_cover(f).minimal;
    if (rng() % 2 == 0) other = generate(rng, width, 6);
    const dependency_set g(width, other);
    const std::vector<checker::fd> g_ref = to_masks(g.dependencies());
    SCOPED_TRACE("input " + std::to_string(input));

    for (mask x = 0; x < (mask{1} << width); ++x) {
      const auto y = static_cast<mask>(rng() % (mask{1} << width));
      const fd_implication r = implication(f, {to_set(x), to_set(y)});
      const bool expected = (checker::closure(ref, x) & y) == y;
      ASSERT_EQ(r.implied, expected);
      ASSERT_EQ(to_mask(r.closure), checker::closure(ref, x));
      (expected ? implied : not_implied)++;
    }
    const equivalence_result e = equivalence(f, g);
    const bool expected = same_closures(ref, g_ref, width);
    ASSERT_EQ(e.equivalent, expected);
    (expected ? equivalent : not_equivalent)++;
    if (!e.equivalent) {
      // The witness is the first of its set that the other does not imply.
      const std::vector<checker::fd>& of = e.in_f ? ref : g_ref;
      const std::vector<checker::fd>& by = e.in_f ? g_ref : ref;
      const auto w = static_cast<size_t>(e.witness);
      ASSERT_LT(w, of.size());
      EXPECT_NE(checker::closure(by, of[w].left) & of[w].right, of[w].right);
      for (size_t i = 0; i < w; ++i) {
        EXPECT_EQ(checker::closure(by, of[i].left) & of[i].right, of[i].right);
      }
      if (!e.in_f) {
        for (const checker::fd& d : ref) {
          EXPECT_EQ(checker::closure(g_ref, d.left) & d.right, d.right);
        }
      }
    }
  }
  // Both answers were met often: the generated sets test each way.
  EXPECT_GT(implied, 1000);
  EXPECT_GT(not_implied, 1000);
  EXPECT_GT(equivalent, 500);
  EXPECT_GT(not_equivalent, 500);
}

// The projection on S is equivalent to the checker's (every X -> X+ within
// S for X within S), and names only attributes of S, whether by elimination
// or by the subsets of S.
TEST(Implication, ProjectionsAgainstTheChecker) {
  std::mt19937 rng(1207);
  for (int input = 0; input < 4000; ++input) {
    const auto width = static_cast<int32_t>(1 + rng() % 8);
    const dependency_set f(width, generate(rng, width, 7));
    const std::vector<checker::fd> ref = to_masks(f.dependencies());
    const auto s = static_cast<mask>(rng() % (mask{1} << width));
    // By elimination, and by the subsets of S.
    theory_limits limits;
    limits.elimination_share = input % 2 == 0 ? 4 : 0;
    SCOPED_TRACE("input " + std::to_string(input) + ", schema mask " + std::to_string(s) +
                 ", share " + std::to_string(limits.elimination_share));
    const projection_result p = project(f, to_set(s), limits);
    ASSERT_TRUE(p.complete);
    const std::vector<checker::fd> cover = to_masks(p.cover);
    for (const checker::fd& d : cover) {
      ASSERT_EQ((d.left | d.right) & ~s, 0u) << "a dependency outside the schema";
      ASSERT_EQ(checker::closure(ref, d.left) & d.right, d.right) << "not implied by F";
    }
    for (mask x = 0; x <= s; ++x) {
      if ((x & ~s) != 0) continue;
      ASSERT_EQ(checker::closure(cover, x) & s, checker::closure(ref, x) & s);
    }
  }
}

TEST(Implication, TextbookCases) {
  struct implication_case {
    std::vector<std::string> f;
    const char* asked;
    bool implied;
    const char* closure;  // of the left side
  };
  const implication_case cases[] = {
      // Armstrong's axioms: transitivity, augmentation, pseudotransitivity.
      {{"A->B", "B->C"}, "A->C", true, "ABC"},
      {{"A->B"}, "AC->BC", true, "ABC"},
      {{"A->B", "BC->D"}, "AC->D", true, "ABCD"},
      // Union and decomposition.
      {{"A->BC"}, "A->B", true, "ABC"},
      {{"A->B", "B->C"}, "C->A", false, "C"},
      // Reflexivity: the trivial dependency under the empty set.
      {{}, "AB->A", true, "AB"},
      {{"->A", "A->B"}, "C->B", true, "ABC"},
  };
  for (const implication_case& c : cases) {
    SCOPED_TRACE(c.asked);
    const dependency_set f(4, parse_all(c.f));
    const fd_implication r = implication(f, parse(c.asked));
    EXPECT_EQ(r.implied, c.implied);
    EXPECT_EQ(r.closure, parse(std::string(c.closure) + "->").left);
  }

  struct equivalence_case {
    std::vector<std::string> f, g;
    bool equivalent;
    int32_t witness;
    bool in_f;
  };
  const equivalence_case pairs[] = {
      {{"A->B", "B->C", "A->C"}, {"A->B", "B->C"}, true, -1, false},
      {{"A->BC"}, {"A->B", "A->C"}, true, -1, false},
      {{"A->B", "B->C"}, {"A->B", "A->C"}, false, 1, true},
      {{"A->B"}, {"A->B", "B->A"}, false, 1, false},
  };
  for (const equivalence_case& c : pairs) {
    const dependency_set f(3, parse_all(c.f)), g(3, parse_all(c.g));
    const equivalence_result r = equivalence(f, g);
    EXPECT_EQ(r.equivalent, c.equivalent);
    EXPECT_EQ(r.witness, c.witness);
    if (!c.equivalent) {
      EXPECT_EQ(r.in_f, c.in_f);
    }
  }
}

}  // namespace
