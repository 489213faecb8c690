// The checker of explanations (explanation_checker.h): a replay of the
// writes of its own, the counterexample's facts from its rows alone, and
// the natural join built by its definition.
#include "explanation_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
        const input_dependency& d = e.dependencies[w.dependency];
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
  for (const input_dependency& d : e.dependencies) {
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
bool satisfies(const std::vector<codes>& relation, const input_dependency& d) {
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
  for (const input_dependency& d : e.dependencies) EXPECT_TRUE(satisfies(r, d));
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

}  // namespace

void check_explanation(const std::string& input, const explain_limits& limits, int* joins_checked) {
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
