// The explanation against algoritmus and the checker (explanation_checker.h)
// on generated inputs and on inputs worked by hand; what limits leave out;
// refusals for size; the columns put in the order written.
#include "explain.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "explanation_checker.h"
#include "random_input.h"

namespace {

TEST(Explain, GeneratedInputsAgainstAlgoritmusAndTheChecker) {
  struct size_class {
    int inputs;
    random_input_shape shape;
  };
  const size_class sizes[] = {{600, {5, 4, 4, 4, 3, false}},     {300, {10, 7, 6, 7, 3, false}},
                              {100, {40, 12, 15, 12, 3, false}}, {600, {6, 5, 4, 2, 2, true}},
                              {150, {20, 8, 10, 3, 2, true}},    {10, {120, 10, 25, 3, 2, true}}};
  std::mt19937 rng(915);
  int repeats = 0, lossless = 0, proofs_shorter = 0, joins_checked = 0;
  // Without groups the passes take the plain run's shortcuts: the writes
  // must be the same.
  explain_limits no_groups;
  no_groups.group_rows = 0;
  for (const size_class& size : sizes) {
    for (int i = 0; i < size.inputs; ++i) {
      const std::string input = random_input(rng, size.shape);
      check_explanation(input, {}, &joins_checked);
      check_explanation(input, no_groups);
      if (HasFailure()) return;
      const explanation e = explain(input);
      expect_same_writes_but_groups(explain(input, no_groups), e);
      repeats += e.repeat_pass > 0;
      lossless += e.lossless;
      proofs_shorter += e.lossless && e.proof.size() < e.writes.size();
    }
  }
  // The inputs cover both verdicts, passes that never settle, and proofs
  // that leave writes out.
  EXPECT_GT(repeats, 100);
  EXPECT_GT(lossless, 100);
  EXPECT_GT(proofs_shorter, 50);
  EXPECT_GT(joins_checked, 300);
}

struct worked_case {
  const char* title;
  std::string input;
  size_t passes;
  size_t writes;
  int64_t repeat_pass, same_as_pass;
  bool lossless;
  std::vector<size_t> proof;
};

// Inputs worked by hand.
TEST(Explain, WorkedExamples) {
  const worked_case cases[] = {
      // Rows 0 and 1 agree on Dept; row 0 takes row 1's "a" in Floor.
      {"one write", "Name,Dept\nDept,Floor\n\nDept->Floor\n", 2, 1, 0, 0, true, {0}},
      {"lossy", "Name,Dept\nName,Floor\n\nDept->Floor\n", 1, 0, 0, 0, false, {}},
      {"no dependencies, one schema with every name", "A,B\n\n", 1, 0, 0, 0, true, {}},
      // B->C gives rows 0 and 2 row 1's "a" in C (writes 0, 1), B->D rows 0
      // and 1 row 2's "a" in D (writes 2, 3): row 0 needs writes 0 and 2.
      {"proof leaves out what row 0 does not need",
       "A,B\nB,C\nB,D\n\nB->C\nB->D\n",
       2,
       4,
       0,
       0,
       true,
       {0, 2}},
      // Pass 1: C->D gives row 1 "a" in D (write 0), B->C row 0 "a" in C
      // (write 1); pass 2: C->D gives row 0 "a" in D from row 1 (write 2),
      // which rests on both.
      {"a write resting on writes of the pass before",
       "A,B\nB,C\nC,D\n\nC->D\nB->C\n",
       3,
       3,
       0,
       0,
       true,
       {0, 1, 2}},
      // Row 2 takes row 0's C, then row 1's; call 3 is back at call 2.
      {"never settles", "A\nB\nA,B\nC\n\nA->C\nB->C\n", 4, 8, 3, 2, false, {}},
  };
  for (const worked_case& c : cases) {
    SCOPED_TRACE(c.title);
    check_explanation(c.input);
    const explanation e = explain(c.input);
    EXPECT_EQ(e.passes.size(), c.passes);
    EXPECT_EQ(e.writes.size(), c.writes);
    EXPECT_EQ(e.repeat_pass, c.repeat_pass);
    EXPECT_EQ(e.same_as_pass, c.same_as_pass);
    EXPECT_EQ(e.lossless, c.lossless);
    EXPECT_EQ(e.proof, c.proof);
  }
}

TEST(Explain, PassTableauxLeftOutPastTheLimit) {
  // chain 40: 40 rows, 41 columns, 40 passes: 65,600 cells in all.
  const std::string input = chain_input(40);
  explain_limits limits;
  limits.pass_tableau_cells = 65600;
  const explanation kept = explain(input, limits);
  limits.pass_tableau_cells = 65599;
  const explanation left_out = explain(input, limits);
  ASSERT_EQ(kept.passes.size(), 40u);
  EXPECT_FALSE(kept.tableaux_left_out);
  EXPECT_TRUE(left_out.tableaux_left_out);
  for (size_t p = 0; p < kept.passes.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(kept.passes[p].tableau.size(), 40u * 41u);
    EXPECT_TRUE(left_out.passes[p].tableau.empty());
  }
  EXPECT_EQ(kept.final_tableau, left_out.final_tableau);
  EXPECT_EQ(kept.proof, left_out.proof);
  check_explanation(chain_input(100));  // left out with the default limit
  EXPECT_TRUE(explain(chain_input(100)).tableaux_left_out);
}

// A counterexample's join is left out past its limit; at the limit it is
// kept. Four schemas of two names each, no dependency:
// each projection holds four tuples, the join 4^4 = 256.
TEST(Explain, JoinLeftOutPastTheLimit) {
  const std::string input = "A,E\nB,F\nC,G\nD,H\n\n";
  for (const size_t limit : {size_t{255}, size_t{256}}) {
    SCOPED_TRACE(limit);
    explain_limits limits;
    limits.join_tuples = limit;
    const explanation e = explain(input, limits);
    ASSERT_FALSE(e.lossless);
    EXPECT_EQ(e.join_left_out, limit < 256);
    EXPECT_EQ(e.join.size(), limit < 256 ? 0u : 256u);
  }
}

TEST(Explain, GroupsLeftOutPastTheLimit) {
  // chain 30: pass k's steps group k + 1 rows or fewer.
  const std::string input = chain_input(30);
  explain_limits limits;
  limits.group_rows = 40;
  check_explanation(input, limits);
  const explanation left_out = explain(input, limits);
  const explanation kept = explain(input);
  EXPECT_TRUE(left_out.groups_left_out);
  EXPECT_TRUE(left_out.groups.empty());
  EXPECT_FALSE(kept.groups_left_out);
  expect_same_writes_but_groups(left_out, kept);
  for (size_t k = 0; k < kept.writes.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(left_out.writes[k].group, -1);
    EXPECT_GE(kept.writes[k].group, 0);
  }
}

TEST(Explain, RefusedForSize) {
  struct size_case {
    const char* title;
    std::string input;
    explain_limits limits;
    int64_t line;
    std::string message;
  };
  explain_limits few_writes;
  few_writes.writes = 3;
  explain_limits few_cells;
  few_cells.cells = 5;
  std::string huge;  // 100,000 schemas of a new name each: 10^10 cells
  for (int i = 0; i < 100000; ++i) huge += "n" + std::to_string(i) + "\n";
  const size_case cases[] = {
      {"more writes than the limit", "\n\n" + chain_input(4), few_writes, 3,
       "the chase writes more than 3 cells, too many to explain (the "
       "decomposition is lossless)"},
      {"writes of a lossy input", "A,B\nA,C\nA,D\nA,E\nB,F\n\nA->B,C,D,E\n", few_writes, 1,
       "the chase writes more than 3 cells, too many to explain (the "
       "decomposition is not lossless)"},
      {"more cells than the limit", "\r\nA,B\nC\n", few_cells, 2,
       "the tableau of 2 rows and 3 columns is too large to explain (more "
       "than 5 cells)"},
      {"a tableau beyond memory",
       huge,
       {},
       1,
       "the tableau of 100000 rows and 100000 columns is too large for memory"},
  };
  for (const size_case& c : cases) {
    SCOPED_TRACE(c.title);
    const explanation e = explain(c.input, c.limits);
    EXPECT_EQ(e.fault_line, c.line);
    EXPECT_EQ(e.fault_message, c.message);
  }
}

TEST(Explain, ColumnsAsWrittenRenumberEverything) {
  // The same chase, its columns renamed: every write, tableau and projection
  // agrees with the one in byte order under the column map.
  const std::string input = "C,A\nB,C\nA,B\n\nC->B\nB->A\n";
  const explanation sorted = explain(input);
  explanation written = explain(input);
  order_columns_as_written(written);
  const std::vector<int32_t> at{1, 2, 0};  // A, B, C -> C, A, B
  ASSERT_EQ(written.attributes, (std::vector<std::string>{"C", "A", "B"}));
  ASSERT_EQ(written.writes.size(), sorted.writes.size());
  for (size_t k = 0; k < sorted.writes.size(); ++k) {
    EXPECT_EQ(written.writes[k].column, at[sorted.writes[k].column]);
  }
  for (int32_t r = 0; r < sorted.rows; ++r) {
    for (int32_t c = 0; c < sorted.columns; ++c) {
      EXPECT_EQ(written.cell(written.final_tableau, r, at[c]),
                sorted.cell(sorted.final_tableau, r, c));
      EXPECT_EQ(written.cell(written.initial, r, at[c]), sorted.cell(sorted.initial, r, c));
    }
  }
  EXPECT_EQ(written.schemas[0], (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(written.proof, sorted.proof);
}

}  // namespace
