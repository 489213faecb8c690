// The chase with MVDs and JDs against the literal reference (support/):
// implication, the verdict of a decomposition, the dependency basis, 4NF and
// 5NF agree on thousands of generated inputs; the textbook examples; the
// limits that refuse a tableau too large.
#include "tuple_chase.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tuple_chase_checker.h"

namespace {

using tuple_checker::mask;

attribute_set of_mask(mask m, int width) {
  attribute_set s;
  for (int c = 0; c < width; ++c) {
    if ((m >> c) & 1u) s.push_back(c);
  }
  return s;
}

general_dependency to_engine(const tuple_checker::dependency& d, int width) {
  general_dependency g;
  if (d.kind == tuple_checker::dependency::jd) {
    g.kind = dependency_kind::jd;
    for (mask c : d.components) g.components.push_back(of_mask(c, width));
    return g;
  }
  g.kind = d.kind == tuple_checker::dependency::fd ? dependency_kind::fd : dependency_kind::mvd;
  g.left = of_mask(d.left, width);
  g.right = of_mask(d.right, width);
  return g;
}

std::vector<general_dependency> to_engine(const std::vector<tuple_checker::dependency>& deps,
                                          int width) {
  std::vector<general_dependency> all;
  for (const auto& d : deps) all.push_back(to_engine(d, width));
  return all;
}

// A JD of 2 or 3 components covering the columns.
tuple_checker::dependency random_jd(std::mt19937& rng, int width) {
  const mask all = (1u << width) - 1;
  tuple_checker::dependency d;
  d.kind = tuple_checker::dependency::jd;
  const int n = 2 + static_cast<int>(rng() % 2);
  mask covered = 0;
  for (int k = 0; k < n; ++k) {
    const mask c = (rng() & all) | (k + 1 == n ? all & ~covered : 0);
    d.components.push_back(c ? c : 1);
    covered |= d.components.back();
  }
  return d;
}

tuple_checker::dependency random_dependency(std::mt19937& rng, int width) {
  const mask all = (1u << width) - 1;
  tuple_checker::dependency d;
  switch (rng() % 5) {
    case 0:
    case 1:
      d.kind = tuple_checker::dependency::fd;
      break;
    case 2:
    case 3:
      d.kind = tuple_checker::dependency::mvd;
      break;
    default:
      return random_jd(rng, width);
  }
  d.left = rng() & all & (rng() | rng());
  d.right = (rng() & all) | (1u << (rng() % width));
  return d;
}

std::vector<tuple_checker::dependency> random_set(std::mt19937& rng, int width) {
  std::vector<tuple_checker::dependency> deps;
  const int n = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < n; ++k) deps.push_back(random_dependency(rng, width));
  return deps;
}

tuple_checker::dependency mvd(mask left, mask right) {
  tuple_checker::dependency d;
  d.kind = tuple_checker::dependency::mvd;
  d.left = left;
  d.right = right;
  return d;
}

tuple_checker::dependency jd(std::vector<mask> components) {
  tuple_checker::dependency d;
  d.kind = tuple_checker::dependency::jd;
  d.components = std::move(components);
  return d;
}

TEST(TupleChase, ImplicationAgreesWithTheLiteralChase) {
  std::mt19937 rng(11);
  int implied = 0, not_implied = 0;
  for (int round = 0; round < 3000; ++round) {
    const int width = 3 + static_cast<int>(rng() % 3);
    const auto deps = random_set(rng, width);
    const auto asked = random_dependency(rng, width);
    const bool expected = tuple_checker::implies(width, deps, asked, (1u << width) - 1);
    const implication_result r = implies(width, to_engine(deps, width), to_engine(asked, width));
    ASSERT_TRUE(r.decided) << round;
    ASSERT_EQ(r.implied, expected) << "round " << round;
    (expected ? implied : not_implied) += 1;
  }
  // Both answers are met often, so that neither side of the test is idle.
  EXPECT_GT(implied, 300);
  EXPECT_GT(not_implied, 300);
}

TEST(TupleChase, VerdictAgreesWithTheLiteralChase) {
  std::mt19937 rng(12);
  for (int round = 0; round < 2000; ++round) {
    const int width = 3 + static_cast<int>(rng() % 3);
    const auto deps = random_set(rng, width);
    const mask all = (1u << width) - 1;
    std::vector<mask> schemas;
    mask covered = 0;
    const int n = 2 + static_cast<int>(rng() % 3);
    for (int k = 0; k < n; ++k) {
      schemas.push_back(((rng() & all) | (k + 1 == n ? all & ~covered : 0)) | 1u);
      covered |= schemas.back();
    }
    std::vector<attribute_set> rows;
    for (mask s : schemas) rows.push_back(of_mask(s, width));
    const tuple_chase_result r =
        run_tuple_chase(width, rows, to_engine(deps, width), chase_goal{}, {}, true);
    ASSERT_TRUE(r.decided());
    ASSERT_EQ(r.reached(), tuple_checker::lossless(width, deps, schemas)) << "round " << round;
    // The events replayed on the initial tableau give the final one: each
    // write finds the symbol it replaces, each added row is new.
    std::vector<int32_t> replayed = r.initial;
    for (const chase_event& ev : r.events) {
      if (ev.added) {
        ASSERT_EQ(ev.row, static_cast<int32_t>(replayed.size() / width));
        replayed.insert(replayed.end(), ev.cells.begin(), ev.cells.end());
        continue;
      }
      int32_t& cell = replayed[static_cast<size_t>(ev.row) * width + ev.column];
      ASSERT_EQ(cell, ev.from_symbol) << "round " << round;
      cell = ev.to_symbol;
    }
    ASSERT_EQ(replayed, r.tableau) << "round " << round;
    if (!r.reached()) continue;
    // The goal row is all "a", and every step the proof names was taken.
    for (int32_t c = 0; c < width; ++c) EXPECT_EQ(r.cell(r.goal_row, c), 0);
    for (int64_t step : r.proof) {
      EXPECT_TRUE(step >= 1 && step <= r.events.back().step) << step;
    }
    if (r.goal_row >= r.initial_rows) {
      EXPECT_FALSE(r.proof.empty());
    }
  }
}

TEST(TupleChase, BasisAgreesWithTheLiteralChase) {
  std::mt19937 rng(13);
  for (int round = 0; round < 500; ++round) {
    const int width = 3 + static_cast<int>(rng() % 3);
    const mask all = (1u << width) - 1;
    const auto deps = random_set(rng, width);
    const mask x = rng() & all & rng();
    const basis_result b = dependency_basis(width, to_engine(deps, width), of_mask(x, width));
    ASSERT_TRUE(b.decided);
    // X ->> W is implied exactly when W - X is a union of blocks.
    const mask rest = all & ~x;
    for (mask w = 0; w <= rest; ++w) {
      if ((w & rest) != w) continue;
      bool union_of_blocks = true;
      for (const attribute_set& block : b.blocks) {
        int inside = 0;
        for (int32_t c : block) inside += (w >> c) & 1u;
        union_of_blocks =
            union_of_blocks && (inside == 0 || inside == static_cast<int>(block.size()));
      }
      tuple_checker::dependency mvd;
      mvd.kind = tuple_checker::dependency::mvd;
      mvd.left = x;
      mvd.right = w;
      ASSERT_EQ(union_of_blocks, tuple_checker::implies(width, deps, mvd, all))
          << "round " << round << " W " << w;
    }
    for (int c = 0; c < width; ++c) {
      tuple_checker::dependency fd;
      fd.left = x;
      fd.right = 1u << c;
      const bool in_closure = std::find(b.closure.begin(), b.closure.end(), c) != b.closure.end();
      ASSERT_EQ(in_closure, tuple_checker::implies(width, deps, fd, all)) << round;
    }
  }
}

TEST(TupleChase, FourthAndFifthNormalFormsAgreeWithEnumeration) {
  std::mt19937 rng(14);
  int fourth = 0, not_fourth = 0, fifth = 0, fourth_not_fifth = 0;
  // The reference enumerates every reduced JD: fewer rounds than above.
  for (int round = 0; round < 600; ++round) {
    const int width = 3 + static_cast<int>(rng() % 3);
    const mask all = (1u << width) - 1;
    auto deps = random_set(rng, width);
    if (rng() % 4 == 0) {
      // A cyclic JD, as supplier-part-project's: each component lacks one
      // of three attributes; in 4NF, yet not in 5NF, unless FDs join in.
      deps.push_back(jd({all & ~1u, all & ~2u, all & ~4u}));
    }
    mask s = rng() & all;
    if (__builtin_popcount(s) < 2) s = all;
    const higher_forms_report h = higher_forms(width, to_engine(deps, width), of_mask(s, width));
    ASSERT_TRUE(h.decided);
    ASSERT_EQ(h.fourth, tuple_checker::fourth_normal_form(width, deps, s)) << "round " << round;
    if (!h.fourth) {
      ++not_fourth;
      // The violation holds on S and its left side is no superkey.
      tuple_checker::dependency mvd;
      mvd.kind = tuple_checker::dependency::mvd;
      for (int32_t c : h.mvd_left) mvd.left |= 1u << c;
      for (int32_t c : h.mvd_right) mvd.right |= 1u << c;
      EXPECT_TRUE(tuple_checker::implies(width, deps, mvd, s));
      continue;
    }
    ++fourth;
    ASSERT_TRUE(h.fifth_decided);
    ASSERT_EQ(h.fifth, tuple_checker::fifth_normal_form(width, deps, s)) << "round " << round;
    (h.fifth ? fifth : fourth_not_fifth) += 1;
  }
  EXPECT_GT(not_fourth, 40);
  EXPECT_GT(fifth, 40);
  EXPECT_GT(fourth_not_fifth, 0);
}

// Textbook cases, each with the reference's answer beside the expected one.
struct textbook_case {
  std::string name;
  int width;
  std::vector<tuple_checker::dependency> deps;
  std::vector<mask> schemas;
  bool lossless;
};

TEST(TupleChase, TextbookExamples) {
  // Columns: course 1, teacher 2, book 4; employee 1, project 2, skill 4;
  // supplier-part-project: supplier 1, project 4, and the part in column 2.
  const textbook_case cases[] = {
      {"course teacher book, split on the MVD", 3, {mvd(1, 2)}, {1 | 2, 1 | 4}, true},
      {"course teacher book, split off the MVD", 3, {mvd(1, 2)}, {2 | 4, 1 | 4}, false},
      {"employee project skill", 3, {mvd(1, 2)}, {1 | 2, 1 | 4}, true},
      {"supplier part project, three parts", 3, {jd({1 | 2, 2 | 4, 1 | 4})}, {3, 6, 5}, true},
      {"supplier part project, no JD", 3, {}, {3, 6, 5}, false},
      // Two of the JD's three components: merging two at a time would join
      // the rows on SP and PJ and stop, all "a"; the JD also needs a tuple
      // "a" on SJ, which no row has.
      {"supplier part project, two parts", 3, {jd({1 | 2, 2 | 4, 1 | 4})}, {3, 6}, false},
  };
  for (const textbook_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<attribute_set> rows;
    for (mask s : c.schemas) rows.push_back(of_mask(s, c.width));
    const tuple_chase_result r =
        run_tuple_chase(c.width, rows, to_engine(c.deps, c.width), chase_goal{}, {}, true);
    EXPECT_EQ(r.reached(), c.lossless);
    EXPECT_EQ(tuple_checker::lossless(c.width, c.deps, c.schemas), c.lossless);
  }
  // The normal forms: course-teacher-book with C ->> T is not in 4NF, its
  // parts are; supplier-part-project under its JD is in 4NF, not in 5NF.
  const std::vector<general_dependency> ctb = to_engine(std::vector{mvd(1, 2)}, 3);
  const higher_forms_report whole = higher_forms(3, ctb, {0, 1, 2});
  EXPECT_FALSE(whole.fourth);
  EXPECT_EQ(whole.mvd_left, attribute_set{0});
  EXPECT_TRUE(higher_forms(3, ctb, {0, 1}).fourth);
  const std::vector<general_dependency> spj = to_engine(std::vector{jd({3, 6, 5})}, 3);
  const higher_forms_report joined = higher_forms(3, spj, {0, 1, 2});
  EXPECT_TRUE(joined.fourth);
  ASSERT_TRUE(joined.fifth_decided);
  EXPECT_FALSE(joined.fifth);
  EXPECT_EQ(joined.jd.size(), 3u);
}

TEST(TupleChase, ThreeComponentJoinIsNotTwoAtATime) {
  // R(S, P, J) under *(SP; PJ; SJ): the tableau of SP and PJ alone is not
  // lossless, while a chase that merged SP with PJ first (as the MVD
  // P ->> S) would find it so.
  const std::vector<general_dependency> three{
      {dependency_kind::jd, {}, {}, {{0, 1}, {1, 2}, {0, 2}}}};
  const std::vector<general_dependency> merged{{dependency_kind::mvd, {1}, {0}, {}}};
  const std::vector<attribute_set> two{{0, 1}, {1, 2}};
  EXPECT_FALSE(run_tuple_chase(3, two, three, chase_goal{}).reached());
  EXPECT_TRUE(run_tuple_chase(3, two, merged, chase_goal{}).reached());
  EXPECT_TRUE(run_tuple_chase(3, {{0, 1}, {1, 2}, {0, 2}}, three, chase_goal{}).reached());
}

TEST(TupleChase, RowLimitRefusesAndSaysWhy) {
  // Ten MVDs with empty left sides over 12 columns from 12 rows: the join
  // of everything grows past any small limit.
  const int width = 12;
  std::vector<general_dependency> deps;
  for (int32_t c = 0; c < width; ++c) deps.push_back({dependency_kind::mvd, {}, {c}, {}});
  std::vector<attribute_set> rows;
  for (int32_t c = 0; c < width; ++c) rows.push_back({c});
  tuple_chase_limits limits;
  limits.rows = 500;
  const tuple_chase_result r = run_tuple_chase(width, rows, deps, chase_goal{}, limits);
  EXPECT_EQ(r.status, chase_status::row_limit);
  EXPECT_FALSE(r.decided());
  EXPECT_LE(r.rows(), 500);
  EXPECT_NE(chase_refusal(r).find("500 rows"), std::string::npos) << chase_refusal(r);
  tuple_chase_limits work;
  work.work = 10000;
  const tuple_chase_result w = run_tuple_chase(width, rows, deps, chase_goal{}, work);
  EXPECT_EQ(w.status, chase_status::work_limit);
  EXPECT_NE(chase_refusal(w).find("work limit"), std::string::npos);
}

}  // namespace
