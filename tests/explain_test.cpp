// The explanation: call by call against algoritmus, and a checker that
// knows nothing of the chase code: it replays the writes, checks every
// justification, the proof and the counterexample.
#include "explain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "explain_properties.h"
#include "random_input.h"
#include "v_matrix.h"

namespace {

using codes = std::vector<int32_t>;  // a tableau by row
using tableau = std::vector<std::vector<std::string>>;

int32_t at(const explanation& e, const codes& t, int32_t row, int32_t column) {
  return t[static_cast<size_t>(row) * static_cast<size_t>(e.columns) + static_cast<size_t>(column)];
}

tableau texts(const explanation& e, const codes& t) {
  tableau cells(static_cast<size_t>(e.rows));
  for (int32_t r = 0; r < e.rows; ++r) {
    for (int32_t c = 0; c < e.columns; ++c) {
      const int32_t code = at(e, t, r, c);
      cells[r].push_back(code == 0 ? "a" : "b" + std::to_string(code - 1) + std::to_string(c));
    }
  }
  return cells;
}

// What the checker learns from replaying writes.
struct replayed {
  std::vector<codes> after_pass;  // before the renaming, at the repeat pass
  std::vector<codes> after_call;  // the renaming included
  codes final_state;
};

// Replays the writes that `keep` marks, from the initial tableau rebuilt from
// the schemas, step by step, checking each write against the tableau as it
// stood before its step. With `all`, it also checks what only holds when no
// write is left out: each group is a whole class of rows agreeing on the
// left columns, and a pass takes "a" from its first row holding it, or else
// the group's first row's symbol.
replayed replay_checked(const explanation& e, const std::vector<char>& keep, bool all) {
  codes state(static_cast<size_t>(e.rows) * static_cast<size_t>(e.columns));
  for (int32_t r = 0; r < e.rows; ++r) {
    for (int32_t c = 0; c < e.columns; ++c) {
      const auto& schema = e.schemas[r];
      const bool in_schema =
          std::find(schema.begin(), schema.end(), e.attributes[c]) != schema.end();
      state[static_cast<size_t>(r) * e.columns + c] = in_schema ? 0 : r + 1;
    }
  }
  EXPECT_EQ(state, e.initial);
  auto cell = [&](const codes& t, int32_t r, int32_t c) { return at(e, t, r, c); };
  auto agree = [&](const codes& t, const std::vector<int32_t>& columns, int32_t a, int32_t b) {
    for (int32_t c : columns) {
      if (cell(t, a, c) != cell(t, b, c)) return false;
    }
    return true;
  };

  auto run = [&](size_t first, size_t end) {
    for (size_t i = first; i < end;) {
      size_t j = i;
      while (j < end && e.writes[j].step == e.writes[i].step) ++j;
      const codes before = state;
      for (size_t k = i; k < j; ++k) {
        if (!keep[k]) continue;
        const explained_write& w = e.writes[k];
        SCOPED_TRACE("write " + std::to_string(k) + " of step " + std::to_string(w.step));
        const explained_write& head = e.writes[i];
        EXPECT_EQ(w.dependency, head.dependency);
        EXPECT_EQ(w.column, head.column);
        EXPECT_EQ(w.to, head.to);
        EXPECT_EQ(w.v, head.v);
        EXPECT_EQ(w.group, head.group);
        EXPECT_EQ(w.renaming, head.renaming);
        const explained_dependency& d = e.dependencies[w.dependency];
        const auto& left = d.left_columns;
        EXPECT_TRUE(std::count(d.right_columns.begin(), d.right_columns.end(), w.column));
        EXPECT_FALSE(std::count(left.begin(), left.end(), w.column));
        EXPECT_TRUE(agree(before, left, w.u, w.v));
        EXPECT_EQ(cell(before, w.u, w.column), w.from);
        EXPECT_EQ(cell(before, w.v, w.column), w.to);
        EXPECT_EQ(cell(before, w.row, w.column), w.from);
        EXPECT_NE(w.from, w.to);
        if (!w.renaming) {
          EXPECT_EQ(w.u, w.row);
        }
        EXPECT_EQ(w.group < 0, e.groups_left_out);
        const auto& group =
            w.group < 0 ? std::vector<int32_t>{} : e.groups.at(static_cast<size_t>(w.group));
        EXPECT_TRUE(w.group < 0 || std::count(group.begin(), group.end(), w.u));
        EXPECT_TRUE(w.group < 0 || std::count(group.begin(), group.end(), w.v));
        if (all && w.group >= 0) {
          std::vector<int32_t> klass;
          for (int32_t r = 0; r < e.rows; ++r) {
            if (agree(before, left, group[0], r)) klass.push_back(r);
          }
          EXPECT_EQ(group, klass);
          if (!w.renaming) {
            int32_t source = group[0];
            for (int32_t r : group) {
              if (cell(before, r, w.column) == 0) {
                source = r;
                break;
              }
            }
            EXPECT_EQ(w.v, source);
          }
        }
        state[static_cast<size_t>(w.row) * e.columns + w.column] = w.to;
      }
      if (all && e.writes[i].renaming) {
        // A renaming writes every cell of the column that held the symbol.
        for (int32_t r = 0; r < e.rows; ++r) {
          EXPECT_NE(cell(state, r, e.writes[i].column), e.writes[i].from);
        }
      }
      i = j;
    }
  };
  replayed result;
  for (size_t p = 0; p < e.passes.size(); ++p) {
    run(e.passes[p].first_write, e.passes[p].end_write);
    result.after_pass.push_back(state);
    if (static_cast<int64_t>(p + 1) == e.repeat_pass) {
      run(e.finish_first_write, e.writes.size());
    }
    result.after_call.push_back(state);
  }
  result.final_state = state;
  return result;
}

// The counterexample's three facts, from its rows alone.
void check_counterexample(const explanation& e) {
  std::set<codes> final_rows, relation;
  for (int32_t r = 0; r < e.rows; ++r) {
    final_rows.insert(codes(e.final_tableau.begin() + r * e.columns,
                            e.final_tableau.begin() + (r + 1) * e.columns));
  }
  std::vector<codes> tuples;
  for (int32_t r : e.relation_rows) {
    tuples.emplace_back(e.final_tableau.begin() + r * e.columns,
                        e.final_tableau.begin() + (r + 1) * e.columns);
    relation.insert(tuples.back());
  }
  EXPECT_EQ(relation.size(), tuples.size()) << "a repeated row";
  EXPECT_EQ(relation, final_rows);
  // No tuple is all "a".
  for (const codes& t : tuples) {
    EXPECT_NE(std::count(t.begin(), t.end(), 0), e.columns);
  }
  // Every dependency holds, pair by pair.
  for (const explained_dependency& d : e.dependencies) {
    for (const codes& s : tuples) {
      for (const codes& t : tuples) {
        bool same_left = true;
        for (int32_t c : d.left_columns) same_left = same_left && s[c] == t[c];
        if (!same_left) continue;
        for (int32_t c : d.right_columns) EXPECT_EQ(s[c], t[c]);
      }
    }
  }
  // Each projection is the relation's, and holds the all-"a" tuple on its
  // schema: so the join of the projections holds the all-"a" tuple.
  ASSERT_EQ(e.projections.size(), e.schemas.size());
  for (size_t s = 0; s < e.schemas.size(); ++s) {
    std::vector<int32_t> columns;
    for (const std::string& name : e.schemas[s]) {
      columns.push_back(static_cast<int32_t>(
          std::find(e.attributes.begin(), e.attributes.end(), name) - e.attributes.begin()));
    }
    std::set<codes> expected;
    for (const codes& t : tuples) {
      codes projected;
      for (int32_t c : columns) projected.push_back(t[c]);
      expected.insert(projected);
    }
    const std::set<codes> shown(e.projections[s].begin(), e.projections[s].end());
    EXPECT_EQ(shown.size(), e.projections[s].size()) << "a repeated tuple";
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(shown.count(codes(columns.size(), 0)));
  }
}

// Whether the relation satisfies the dependency: tuples that agree on its
// left columns agree on its right ones.
bool satisfies(const std::vector<codes>& relation, const explained_dependency& d) {
  for (const codes& s : relation) {
    for (const codes& t : relation) {
      bool same_left = true;
      for (int32_t c : d.left_columns) same_left = same_left && s[c] == t[c];
      if (!same_left) continue;
      for (int32_t c : d.right_columns) {
        if (s[c] != t[c]) return false;
      }
    }
  }
  return true;
}

// The natural join of the projections of `relation` on the schemas, by
// its definition: every tuple over the values the relation's columns hold
// whose restriction to each schema is a tuple of the relation's projection.
// Empty when there are more than `most` such tuples to try.
std::set<codes> join_by_definition(const std::vector<codes>& relation,
                                   const std::vector<std::vector<int32_t>>& schemas,
                                   int32_t columns, double most, bool& tried) {
  std::vector<std::vector<int32_t>> domain(static_cast<size_t>(columns));
  double candidates = 1;
  for (int32_t c = 0; c < columns; ++c) {
    std::set<int32_t> held;
    for (const codes& t : relation) held.insert(t[c]);
    domain[c].assign(held.begin(), held.end());
    candidates *= static_cast<double>(held.size());
  }
  std::set<codes> join;
  tried = candidates <= most;
  if (!tried) return join;
  std::vector<std::set<codes>> projections;
  for (const auto& schema : schemas) {
    std::set<codes> projection;
    for (const codes& t : relation) {
      codes part;
      for (int32_t c : schema) part.push_back(t[c]);
      projection.insert(part);
    }
    projections.push_back(std::move(projection));
  }
  std::vector<size_t> pick(static_cast<size_t>(columns), 0);
  while (true) {
    codes tuple(static_cast<size_t>(columns));
    for (int32_t c = 0; c < columns; ++c) tuple[c] = domain[c][pick[c]];
    bool in_every = true;
    for (size_t s = 0; s < schemas.size() && in_every; ++s) {
      codes part;
      for (int32_t c : schemas[s]) part.push_back(tuple[c]);
      in_every = projections[s].count(part) > 0;
    }
    if (in_every) join.insert(tuple);
    int32_t c = 0;
    while (c < columns && ++pick[c] == domain[c].size()) pick[c++] = 0;
    if (c == columns) break;
  }
  return join;
}

// The counterexample with values, as a student would check it: r, the
// relation of its values, satisfies every dependency, and the join of its
// projections, built by the definition, holds a tuple r lacks; the shown
// join is that join, its marks the tuples r lacks.
void check_counterexample_values(const explanation& e, int& joins_checked) {
  if (e.join_left_out) return;
  // In each column, distinct symbols get distinct values, "a" the value 1.
  std::vector<codes> r;
  for (int32_t row : e.relation_rows) {
    codes tuple;
    for (int32_t c = 0; c < e.columns; ++c)
      tuple.push_back(e.value(at(e, e.final_tableau, row, c), c));
    r.push_back(tuple);
  }
  for (int32_t c = 0; c < e.columns; ++c) {
    std::map<int32_t, int32_t> symbol_of;
    for (int32_t row : e.relation_rows) {
      const int32_t code = at(e, e.final_tableau, row, c);
      const int32_t value = e.value(code, c);
      EXPECT_GT(value, 0);
      EXPECT_EQ(value == 1, code == 0);
      const auto placed = symbol_of.emplace(value, code);
      EXPECT_EQ(placed.first->second, code) << "two symbols of column " << c << " share a value";
    }
  }
  for (const explained_dependency& d : e.dependencies) EXPECT_TRUE(satisfies(r, d));
  bool tried = false;
  const std::set<codes> join = join_by_definition(r, e.schema_columns, e.columns, 2e5, tried);
  if (!tried) return;
  ++joins_checked;
  const std::set<codes> relation(r.begin(), r.end());
  bool lacks_one = false;
  for (const codes& t : join) lacks_one = lacks_one || relation.count(t) == 0;
  EXPECT_TRUE(lacks_one) << "r is the join of its projections";
  EXPECT_TRUE(join.count(codes(static_cast<size_t>(e.columns), 1)));
  ASSERT_EQ(e.join.size(), e.join_extra.size());
  std::set<codes> shown;
  for (size_t t = 0; t < e.join.size(); ++t) {
    codes tuple;
    for (int32_t c = 0; c < e.columns; ++c) tuple.push_back(e.value(e.join[t][c], c));
    EXPECT_EQ(e.join_extra[t] != 0, relation.count(tuple) == 0);
    shown.insert(tuple);
  }
  EXPECT_EQ(shown.size(), e.join.size()) << "a repeated tuple";
  EXPECT_EQ(shown, join);
}

// Everything the checker can say about an explanation of `input`.
void check_explanation(const std::string& input, const explain_limits& limits = {},
                       int* joins_checked = nullptr) {
  SCOPED_TRACE(input);
  const explanation e = explain(input, limits);
  ASSERT_FALSE(e.refused()) << e.fault_message;

  // Call by call against algoritmus.
  std::istringstream in(input);
  std::ostringstream echo;
  v_matrix m(in, echo);
  m.kezd_feltolt();
  std::vector<bool> changed;
  std::vector<tableau> after;
  do {
    ASSERT_LT(changed.size(), 1000u);
    changed.push_back(m.algoritmus());
    after.push_back(m.matrix);
  } while (changed.back());
  ASSERT_EQ(e.passes.size(), changed.size());

  const replayed all = replay_checked(e, std::vector<char>(e.writes.size(), 1), true);
  if (::testing::Test::HasFailure()) return;
  for (size_t p = 0; p < changed.size(); ++p) {
    SCOPED_TRACE("pass " + std::to_string(p + 1));
    const bool wrote = e.passes[p].end_write > e.passes[p].first_write;
    EXPECT_EQ(wrote, changed[p]);
    EXPECT_EQ(texts(e, all.after_call[p]), after[p]);
    if (!e.tableaux_left_out) {
      EXPECT_EQ(e.passes[p].tableau, all.after_pass[p]);
    }
  }
  EXPECT_EQ(e.final_tableau, all.final_state);
  EXPECT_EQ(texts(e, e.final_tableau), m.matrix);
  EXPECT_EQ(e.lossless, m.check());
  EXPECT_EQ(e.repeat_pass > 0, e.finish_first_write < e.writes.size());

  if (!e.lossless) {
    EXPECT_EQ(e.all_a_row, -1);
    EXPECT_TRUE(e.proof.empty());
    check_counterexample(e);
    int ignored = 0;
    check_counterexample_values(e, joins_checked ? *joins_checked : ignored);
    return;
  }
  // The first all-"a" row, and the proof's writes alone lead to it.
  ASSERT_GE(e.all_a_row, 0);
  for (int32_t r = 0; r <= e.all_a_row; ++r) {
    bool all_a = true;
    for (int32_t c = 0; c < e.columns; ++c) all_a = all_a && at(e, e.final_tableau, r, c) == 0;
    EXPECT_EQ(all_a, r == e.all_a_row);
  }
  std::vector<char> keep(e.writes.size(), 0);
  for (size_t k : e.proof) {
    ASSERT_LT(k, e.writes.size());
    keep[k] = 1;
  }
  EXPECT_TRUE(std::is_sorted(e.proof.begin(), e.proof.end()));
  const replayed proof = replay_checked(e, keep, false);
  for (int32_t c = 0; c < e.columns; ++c) {
    EXPECT_EQ(at(e, proof.final_state, e.all_a_row, c), 0) << "column " << c;
  }
  EXPECT_TRUE(e.relation_rows.empty());
}

// The same writes, justifications and proof, with or without groups.
void expect_same_writes_but_groups(const explanation& a, const explanation& b) {
  ASSERT_EQ(a.writes.size(), b.writes.size());
  for (size_t k = 0; k < a.writes.size(); ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    const explained_write &x = a.writes[k], &y = b.writes[k];
    EXPECT_EQ(std::tie(x.step, x.dependency, x.column, x.row, x.from, x.to, x.u, x.v, x.renaming),
              std::tie(y.step, y.dependency, y.column, y.row, y.from, y.to, y.u, y.v, y.renaming));
  }
  EXPECT_EQ(a.proof, b.proof);
}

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

  std::ostringstream text;
  render_explanation(left_out, explain_format::text, {}, text);
  EXPECT_NE(text.str().find("left out"), std::string::npos);
  EXPECT_EQ(text.str().find("Tableau after pass"), std::string::npos);
}

// A counterexample's join is left out past its limit, in every format;
// at the limit it is kept. Four schemas of two names each, no dependency:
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
    std::ostringstream json, text;
    render_explanation(e, explain_format::json, {}, json);
    EXPECT_EQ(json.str().find("\"join\": null") != std::string::npos, limit < 256);
    render_options values;
    values.values = true;
    render_explanation(e, explain_format::text, values, text);
    EXPECT_EQ(text.str().find("holds more than 255 tuples: it is left out") != std::string::npos,
              limit < 256);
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
  std::ostringstream json;
  render_explanation(left_out, explain_format::json, {}, json);
  EXPECT_EQ(json.str().find("\"group\""), std::string::npos);
  EXPECT_NE(json.str().find("\"groups_left_out\": true"), std::string::npos);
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

TEST(Explain, InputFaultsAsJson) {
  struct fault_case {
    std::string input;
    std::string json;
  };
  const fault_case cases[] = {
      {"A,B\n\nA->B\nAB\nC->D\n",
       "{\"version\": 1,\n\"fault\": {\"line\": 4, \"message\": \"the "
       "dependency \\\"AB\\\" has no \\\"->\\\"\"}}\n"},
      {"\nA,B\n\n\nA->B\nB->C\n",
       "{\"version\": 1,\n\"fault\": {\"line\": 6, \"message\": \"\\\"C\\\" is "
       "not an attribute of any schema\"}}\n"},
      // Not UTF-8: each stray byte becomes U+FFFD.
      {"A\n\nA->\xff\xc3\n",
       "{\"version\": 1,\n\"fault\": {\"line\": 3, \"message\": \"\\\"\xEF\xBF\xBD"
       "\xEF\xBF\xBD\\\" is not an attribute of any schema\"}}\n"},
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(explain_json(c.input), c.json);
  }
}

TEST(Explain, NamesInJsonAreUtf8) {
  // Valid sequences pass; every byte of a broken or overlong one, a
  // surrogate, or a stray continuation byte becomes U+FFFD; controls and
  // quotes are escaped.
  const std::string input =
      "\xC3\xA9,\xE2\x82\xAC,\xF0\x9F\x98\x80,\xC0\xAF,\xED\xA0\x80,\x80,"
      "\xE2\x82,\",\\,\t\n\n";
  const std::string json = explain_json(input);
  // Attributes in byte order: the tab, the quote, the backslash, then the
  // rest by their first byte.
  const std::string attributes =
      "\"attributes\": [\"\\u0009\", \"\\\"\", \"\\\\\", \"\xEF\xBF\xBD\", "
      "\"\xEF\xBF\xBD\xEF\xBF\xBD\", \"\xC3\xA9\", \"\xEF\xBF\xBD\xEF\xBF\xBD\", "
      "\"\xE2\x82\xAC\", \"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\", "
      "\"\xF0\x9F\x98\x80\"]";
  EXPECT_NE(json.find(attributes), std::string::npos) << json.substr(0, 300);
}

TEST(Explain, ColumnsBesideNamesInJson) {
  // \xfe and \xff both become U+FFFD: only their columns tell them apart.
  const std::string json = explain_json("\xfe,X\n\xff,X\n\nX,X->\xff\n\xfe->X\n");
  const char* const expected[] = {
      "\"attributes\": [\"X\", \"\xEF\xBF\xBD\", \"\xEF\xBF\xBD\"]",
      "\"schema_columns\": [[0, 1], [0, 2]]",
      "{\"left\": [\"X\", \"X\"], \"left_columns\": [0, 0], \"right\": [\"\xEF\xBF\xBD\"], "
      "\"right_columns\": [2], \"line\": 4}",
      "{\"left\": [\"\xEF\xBF\xBD\"], \"left_columns\": [1], \"right\": [\"X\"], "
      "\"right_columns\": [0], \"line\": 5}",
  };
  for (const char* part : expected) {
    SCOPED_TRACE(part);
    EXPECT_NE(json.find(part), std::string::npos) << json.substr(0, 400);
  }
}

}  // namespace

TEST(Explain, WarningsAndHints) {
  struct mistake_case {
    std::string title, input;
    std::vector<int64_t> warning_lines;
    std::string fault_hint;  // a piece of the one hint expected; empty: none
  };
  const mistake_case cases[] = {
      {"a sound input", "A,B\nB,C\n\nB->C\n", {}, ""},
      {"no empty line before the dependencies", "A,B\nB,C\nB->C\n", {3, 3}, ""},
      {"an empty dependency section", "\n\nA,B\nB,C\n\n", {4}, ""},
      {"unread lines after CR LF empty lines", "A,B\r\n\r\nA->B\r\n\r\n\r\n  \r\n", {6}, ""},
      {"a last unread line without its line end", "A,B\n\nA->B\n\nB", {5}, ""},
      {"only empty lines after the dependencies", "A,B\n\nA->B\n\n\r\n\n", {}, ""},
      {"a blank around a name", "A, B\n\nA->B\n", {}, "\" B\" differs from it only by blanks"},
      {"another case", "Ab,C\n\nAB->C\n", {}, "\"Ab\" differs from it only by case"},
      {"names written together, fewest names", "A,B,AB2,C\n\nAB2C->A\n", {}, "\"AB2,C\" written"},
      {"a name in parentheses", "R(A,B)\n\nA->B\n", {}, "\"R(A\": a schema is written"},
      {"a textbook arrow",
       "A,B\n\nA\xE2\x86\x92"
       "B\n",
       {},
       "the arrow of a dependency is"},
      {"nothing points to the unknown name", "A,B\n\nA->Q\n", {}, ""},
  };
  for (const mistake_case& c : cases) {
    SCOPED_TRACE(c.title);
    const explanation e = explain(c.input);
    std::vector<int64_t> lines;
    for (const input_warning& w : e.warnings) lines.push_back(w.line);
    EXPECT_EQ(lines, c.warning_lines);
    if (c.fault_hint.empty()) {
      EXPECT_TRUE(e.fault_hints.empty());
    } else {
      ASSERT_EQ(e.fault_hints.size(), 1u);
      EXPECT_NE(e.fault_hints[0].find(c.fault_hint), std::string::npos) << e.fault_hints[0];
    }
  }
}

TEST(Explain, RenderersKeepNamesAsWritten) {
  // A name's control bytes reach no terminal and break no table; LaTeX sets
  // every name as written: no ligature, blanks at its ends visible.
  struct render_case {
    std::string title, input;
    explain_format format;
    std::string shown, not_shown;
  };
  const render_case cases[] = {
      {"text: ESC as \\x1b", "A\x1b[2J,B\n\nA\x1b[2J->B\n", explain_format::text, "A\\x1b[2J",
       "\x1b"},
      {"markdown: a lone CR as its picture", "A\rB,C\n\nC->A\rB\n", explain_format::markdown,
       "A\xE2\x90\x8D"
       "B",
       "\r"},
      {"latex: !` and ?` stay", "!`,?`\n\n!`->?`\n", explain_format::latex, "!{}`{}", "!`"},
      {"latex: blanks at the ends", "  P,Q \n\nQ ->  P\n", explain_format::latex,
       "\\textvisiblespace{}\\textvisiblespace{}P", "&   P &"},
  };
  for (const render_case& c : cases) {
    SCOPED_TRACE(c.title);
    std::ostringstream out;
    render_explanation(explain(c.input), c.format, {}, out);
    EXPECT_NE(out.str().find(c.shown), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find(c.not_shown), std::string::npos);
  }
}

TEST(Explain, LongLatexTablesLoseNoRow) {
  // 100 rows and 101 columns: set as tables of at most 40 rows, and, too
  // wide for the page in the smallest size, of the columns that fit; every
  // row in each piece of columns, every column in each piece of rows.
  std::string input;
  for (int r = 0; r < 100; ++r) input += "A,B" + std::to_string(r) + "\n";
  std::ostringstream out;
  render_explanation(explain(input + "\nA->B0\n"), explain_format::latex, {}, out);
  const std::string latex = out.str();
  const std::string initial =
      latex.substr(latex.find("Initial tableau"), latex.find("Pass 1") - latex.find("Initial"));
  auto count = [&](const std::string& text) {
    size_t found = 0;
    for (size_t at = 0; (at = initial.find(text, at)) != std::string::npos; ++at) ++found;
    return found;
  };
  const size_t tables = count("\\begin{tabular}");
  ASSERT_EQ(tables % 3, 0u);
  const size_t column_pieces = tables / 3;
  EXPECT_GT(column_pieces, 1u);
  for (int r = 0; r < 100; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(count("$R_{" + std::to_string(r) + "}$ &"), column_pieces);
    EXPECT_EQ(count("& B" + std::to_string(r) + " "), 3u);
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

// The schemas {Ai, Ai+1}, i < 30, with Ai->Ai+1 and A0->A30 written 200
// times: each of those reaches 31 attributes in 30 steps, each step shown
// with its schema of two. Past the limit of attributes shown, the answers stay those of a run
// without the limit, and only the details are left out, from the first dependency that passes it
// on; in text, one sentence says how many.
TEST(ExplainProperties, PreservationDetailsLeftOutPastTheLimit) {
  std::string input;
  for (int i = 0; i < 30; ++i)
    input += "A" + std::to_string(i) + ",A" + std::to_string(i + 1) + "\n";
  input += "\n";
  for (int i = 0; i < 30; ++i)
    input += "A" + std::to_string(i) + "->A" + std::to_string(i + 1) + "\n";
  for (int k = 0; k < 200; ++k) input += "A0->A30\n";
  const explanation e = explain(input);
  explain_parts parts;
  parts.chase = false;
  parts.preservation = true;
  std::string unknown;
  properties_limits unlimited;
  unlimited.shown_preservation = SIZE_MAX;
  const explained_properties all = explain_properties(e, parts, unknown, unlimited);
  properties_limits limits;
  limits.shown_preservation = 5000;
  const explained_properties cut = explain_properties(e, parts, unknown, limits);
  ASSERT_EQ(all.preservation.size(), 230u);
  ASSERT_EQ(cut.preservation.size(), 230u);
  size_t shown = 0, left_out = 0;
  for (size_t d = 0; d < cut.preservation.size(); ++d) {
    SCOPED_TRACE(d);
    const preservation_result& a = all.preservation[d];
    const preservation_result& c = cut.preservation[d];
    EXPECT_TRUE(a.decided && a.preserved);
    EXPECT_FALSE(a.details_left_out);
    EXPECT_EQ(c.decided, a.decided);
    EXPECT_EQ(c.preserved, a.preserved);
    EXPECT_EQ(c.missing, a.missing);
    if (c.details_left_out) {
      ++left_out;
      EXPECT_TRUE(c.reached.empty() && c.steps.empty());
      continue;
    }
    EXPECT_EQ(left_out, 0u) << "details shown after some were left out";
    EXPECT_EQ(c.reached, a.reached);
    ASSERT_EQ(c.steps.size(), a.steps.size());
    for (size_t s = 0; s < c.steps.size(); ++s) {
      EXPECT_EQ(c.steps[s].schema, a.steps[s].schema);
      EXPECT_EQ(c.steps[s].added, a.steps[s].added);
    }
    shown += c.reached.size();
    for (const preservation_step& s : c.steps) shown += s.added.size() + 2;
  }
  EXPECT_LE(shown, limits.shown_preservation);
  // 30 chain dependencies of 5 attributes each (a step, its schema of 2 and
  // Z), then 121 a repeat: 40 fit.
  EXPECT_EQ(left_out, 230u - 30u - 40u);
  std::ostringstream text;
  render_with_properties(e, parts, cut, explain_format::text, {}, text);
  EXPECT_NE(text.str().find("The steps and Z of " + std::to_string(left_out) +
                            " dependencies are not shown"),
            std::string::npos);
}

// Ten pairs Ai <-> Bi of 100-byte names: R has 2^10 keys of ten names each,
// about a megabyte of names to write. Past the bytes of names allowed, the
// list stops, incomplete, within the budget, and what it holds are keys.
TEST(ExplainProperties, KeysStopAtTheBytesOfTheirNames) {
  const std::string pad(98, 'x');
  std::string schemas, dependencies;
  for (int i = 0; i < 10; ++i) {
    const std::string a = "A" + std::to_string(i) + pad, b = "B" + std::to_string(i) + pad;
    schemas += (i ? "," : "") + a + "," + b;
    dependencies += a + "->" + b + "\n" + b + "->" + a + "\n";
  }
  const explanation e = explain(schemas + "\n\n" + dependencies);
  explain_parts parts;
  parts.chase = false;
  parts.keys = true;
  std::string unknown;
  const explained_properties all = explain_properties(e, parts, unknown);
  ASSERT_TRUE(all.relation.has_value());
  EXPECT_TRUE(all.relation->keys.complete);
  EXPECT_EQ(all.relation->keys.keys.size(), 1024u);

  properties_limits limits;
  limits.total_key_name_bytes = 100000;
  const explained_properties cut = explain_properties(e, parts, unknown, limits);
  ASSERT_TRUE(cut.relation.has_value());
  EXPECT_FALSE(cut.relation->keys.complete);
  EXPECT_FALSE(cut.relation->keys.keys.empty());
  size_t bytes = 0;
  for (const attribute_set& k : cut.relation->keys.keys) {
    EXPECT_NE(std::find(all.relation->keys.keys.begin(), all.relation->keys.keys.end(), k),
              all.relation->keys.keys.end());
    for (int32_t c : k) bytes += e.attributes[static_cast<size_t>(c)].size() + 1;
  }
  EXPECT_LE(bytes, limits.total_key_name_bytes);
}
