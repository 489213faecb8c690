// What an explanation's verdict rests on, from its writes: the replay that
// keeps the tableau after every pass and traces the proof back from the
// all-"a" row, the counterexample with its join and values, and the columns
// put in the order written. Runs after the collection (explain.cpp).
#include "explain_evidence.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "explain_tuple_chase.h"

// Runs forward once, noting for each write which earlier writes it rests on, then backward once
// from the all-"a" row to mark those the verdict needs. Expects writes, passes, repeat_pass and
// tableaux_left_out to be set.
void replay(explanation& e) {
  const size_t columns = static_cast<size_t>(e.columns);
  std::vector<int32_t> tableau = e.initial;
  // By cell, the index of the write that last set it; -1 while it still holds its initial symbol.
  std::vector<int64_t> last_write(tableau.size(), -1);
  // Write k's needs are needs[needs_begin[k]] up to needs[needs_begin[k + 1]], with one entry more
  // than there are writes to close the last range. This layout relies on the writes being visited
  // in ascending index order.
  std::vector<size_t> needs_begin(e.writes.size() + 1, 0);
  std::vector<int64_t> needs;
  auto index = [&](int32_t row, int32_t column) {
    return static_cast<size_t>(row) * columns + static_cast<size_t>(column);
  };
  auto run = [&](size_t first, size_t end) {
    // Takes the writes one step at a time: i .. j - 1 share a step number.
    for (size_t i = first; i < end;) {
      size_t j = i;
      while (j < end && e.writes[j].step == e.writes[i].step) ++j;
      // The needs of the whole step are collected before any of its writes is applied, since the
      // justification speaks of the tableau before the step. In one loop, the step's second write
      // could come to rest on its first.
      for (size_t k = i; k < j; ++k) {
        const explained_write& w = e.writes[k];
        needs_begin[k] = needs.size();
        auto need = [&](int32_t row, int32_t column) {
          const int64_t by = last_write[index(row, column)];
          // A cell never written is given by the input and needs no proof.
          if (by >= 0) needs.push_back(by);
        };
        // The dependency applies because u and v agree on its left columns, so whatever made those
        // cells equal belongs to the proof.
        for (int32_t c : e.dependencies[w.dependency].left_columns) {
          need(w.u, c);
          need(w.v, c);
        }
        need(w.u, w.column);
        need(w.v, w.column);
        need(w.row, w.column);
        // Only this write's tail of the list is sorted and cleared of duplicates. Duplicates are
        // usual: in a pass u is the written row itself, so its cell is asked for twice.
        std::sort(needs.begin() + static_cast<std::ptrdiff_t>(needs_begin[k]), needs.end());
        needs.erase(
            std::unique(needs.begin() + static_cast<std::ptrdiff_t>(needs_begin[k]), needs.end()),
            needs.end());
      }
      for (size_t k = i; k < j; ++k) {
        const explained_write& w = e.writes[k];
        tableau[index(w.row, w.column)] = w.to;
        last_write[index(w.row, w.column)] = static_cast<int64_t>(k);
      }
      i = j;
    }
  };
  for (size_t p = 0; p < e.passes.size(); ++p) {
    explained_pass& pass = e.passes[p];
    run(pass.first_write, pass.end_write);
    if (!e.tableaux_left_out) pass.tableau = tableau;
    // The renaming follows the pass that repeats an earlier tableau. It runs after that pass's
    // tableau was kept, so the kept one shows the state before the renaming.
    if (static_cast<int64_t>(p + 1) == e.repeat_pass) {
      run(e.finish_first_write, e.writes.size());
    }
  }
  needs_begin[e.writes.size()] = needs.size();
  e.final_tableau = std::move(tableau);

  // Stops at the first row that is "a" throughout, so the lowest such row is reported.
  for (int32_t r = 0; r < e.rows && e.all_a_row < 0; ++r) {
    bool all_a = true;
    for (int32_t c = 0; c < e.columns && all_a; ++c) {
      all_a = e.cell(e.final_tableau, r, c) == 0;
    }
    if (all_a) e.all_a_row = r;
  }
  // Without such a row there is nothing to prove, and the proof stays empty.
  if (e.all_a_row < 0) return;
  std::vector<char> needed(e.writes.size(), 0);
  for (int32_t c = 0; c < e.columns; ++c) {
    // The proof starts from the writes that gave this row its "a"s; those it had from its schema
    // add none.
    const int64_t by = last_write[index(e.all_a_row, c)];
    if (by >= 0) needed[static_cast<size_t>(by)] = 1;
  }
  // A write needs only writes of lower index, so one descending sweep finds them all: if 7 needs 3
  // and 3 needs 1, then 3 is marked at 7 and 1 at 3.
  for (size_t k = e.writes.size(); k-- > 0;) {
    if (!needed[k]) continue;
    for (size_t n = needs_begin[k]; n < needs_begin[k + 1]; ++n) {
      needed[static_cast<size_t>(needs[n])] = 1;
    }
  }
  for (size_t k = 0; k < e.writes.size(); ++k) {
    if (needed[k]) e.proof.push_back(k);
  }
}

// Appends to relation_rows and projections, so both must be empty on entry. The final tableau must
// be in place.
void build_counterexample(explanation& e) {
  auto row_of = [&](int32_t r, const std::vector<int32_t>& columns) {
    std::vector<int32_t> tuple;
    tuple.reserve(columns.size());
    for (int32_t c : columns) tuple.push_back(e.cell(e.final_tableau, r, c));
    return tuple;
  };
  std::vector<int32_t> all_columns(static_cast<size_t>(e.columns));
  for (int32_t c = 0; c < e.columns; ++c) all_columns[c] = c;
  std::map<std::vector<int32_t>, int32_t> seen;
  // Every row of the final tableau: the chase with MVDs and JDs adds some.
  const auto rows = static_cast<int32_t>(e.columns ? e.final_tableau.size() / e.columns : 0);
  for (int32_t r = 0; r < rows; ++r) {
    // The insertion succeeds only for the first row with these symbols: if rows 0 and 2 are equal,
    // only row 0 is kept.
    if (seen.emplace(row_of(r, all_columns), r).second) e.relation_rows.push_back(r);
  }
  for (const auto& columns : e.schema_columns) {
    std::map<std::vector<int32_t>, int32_t> tuples;
    std::vector<std::vector<int32_t>> projection;
    for (int32_t r : e.relation_rows) {
      std::vector<int32_t> tuple = row_of(r, columns);
      // Different rows may agree on a schema's columns; the projection holds such a tuple once,
      // where it first appeared.
      if (tuples.emplace(tuple, r).second) projection.push_back(std::move(tuple));
    }
    e.projections.push_back(std::move(projection));
  }
}

void build_join_and_values(explanation& e, size_t join_tuples) {
  const size_t columns = static_cast<size_t>(e.columns);
  // The join starts from one tuple with no column set. The first schema shares no column with it,
  // so every key is empty and each tuple of the first projection extends it.
  e.join.assign(1, std::vector<int32_t>(columns, -1));
  e.join_extra.clear();
  e.join_left_out = false;
  std::vector<char> joined(columns, 0);
  for (size_t s = 0; s < e.projections.size() && !e.join_left_out; ++s) {
    const std::vector<int32_t>& schema = e.schema_columns[s];
    std::vector<size_t> shared;  // places in the schema of columns joined before
    for (size_t k = 0; k < schema.size(); ++k) {
      if (joined[static_cast<size_t>(schema[k])]) shared.push_back(k);
    }
    // Tuples are indexed by their symbols in the shared columns. With no shared column all fall
    // under the empty key, and the step is a cross product.
    std::map<std::vector<int32_t>, std::vector<size_t>> by_shared;
    for (size_t t = 0; t < e.projections[s].size(); ++t) {
      std::vector<int32_t> key;
      key.reserve(shared.size());
      for (size_t k : shared) key.push_back(e.projections[s][t][k]);
      by_shared[key].push_back(t);
    }
    std::vector<std::vector<int32_t>> next;
    for (const std::vector<int32_t>& partial : e.join) {
      std::vector<int32_t> key;
      key.reserve(shared.size());
      for (size_t k : shared) key.push_back(partial[static_cast<size_t>(schema[k])]);
      const auto found = by_shared.find(key);
      if (found == by_shared.end()) continue;
      for (size_t t : found->second) {
        // Tested before adding, so a join of exactly join_tuples tuples is kept and one more
        // leaves it out, even if a later schema would have shrunk it.
        if (next.size() == join_tuples) {
          e.join_left_out = true;
          break;
        }
        next.push_back(partial);
        // Shared columns are written again with the same symbols, as the keys matched.
        for (size_t k = 0; k < schema.size(); ++k) {
          next.back()[static_cast<size_t>(schema[k])] = e.projections[s][t][k];
        }
      }
      if (e.join_left_out) break;
    }
    for (int32_t c : schema) joined[static_cast<size_t>(c)] = 1;
    e.join = std::move(next);
  }
  if (e.join_left_out) {
    e.join.clear();
  } else {
    std::sort(e.join.begin(), e.join.end());
    std::set<std::vector<int32_t>> relation;
    for (int32_t r : e.relation_rows) {
      relation.emplace(e.final_tableau.begin() + static_cast<ptrdiff_t>(r) * e.columns,
                       e.final_tableau.begin() + static_cast<ptrdiff_t>(r + 1) * e.columns);
    }
    // Filled after the sort, so that each mark stands at the index of its tuple.
    for (const auto& tuple : e.join) e.join_extra.push_back(relation.count(tuple) == 0);
  }
  e.values.assign(columns, std::vector<int32_t>(static_cast<size_t>(e.rows) + 1, 0));
  for (size_t c = 0; c < columns; ++c) {
    std::vector<int32_t>& value = e.values[c];
    value[0] = 1;  // every column holds "a": the chase never writes it over
    int32_t next_value = 2;
    for (int32_t r : e.relation_rows) {
      const auto code = static_cast<size_t>(e.cell(e.final_tableau, r, static_cast<int32_t>(c)));
      // Only a symbol's first appearance gets a number: a column that reads 3, 0, 3, 2 down the
      // relation gives symbol 3 the value 2, "a" the value 1 and symbol 2 the value 3.
      if (value[code] == 0) value[code] = next_value++;
    }
  }
}

void order_columns_as_written(explanation& e) {
  // at[c]: the new place of column c.
  const size_t columns = static_cast<size_t>(e.columns);
  std::vector<int32_t> at(columns, -1);
  std::vector<std::string> attributes;
  attributes.reserve(columns);
  for (const auto& names : e.written_schemas) {
    for (const std::string& name : names) {
      // The binary search needs the attributes in ascending order. They are put in written order
      // below, so this must not run twice on one explanation.
      const auto found = std::lower_bound(e.attributes.begin(), e.attributes.end(), name);
      const auto c = static_cast<size_t>(found - e.attributes.begin());
      if (found == e.attributes.end() || *found != name || at[c] >= 0) continue;
      // For attributes A, B, C and schemas written as C A and A B, the new order is C, A, B and at
      // becomes 1, 2, 0.
      at[c] = static_cast<int32_t>(attributes.size());
      attributes.push_back(name);
    }
  }
  // A column without a new place would still have -1 here and be used as an index below, so
  // nothing is changed then.
  if (attributes.size() != columns) return;  // every name is in a schema line
  auto renumber = [&](std::vector<int32_t>& list) {
    for (int32_t& c : list) c = at[static_cast<size_t>(c)];
    std::sort(list.begin(), list.end());
  };
  auto move_cells = [&](std::vector<int32_t>& tableau) {
    if (tableau.empty()) return;
    std::vector<int32_t> moved(tableau.size());
    for (size_t r = 0; r < static_cast<size_t>(e.rows); ++r) {
      for (size_t c = 0; c < columns; ++c) {
        moved[r * columns + static_cast<size_t>(at[c])] = tableau[r * columns + c];
      }
    }
    tableau = std::move(moved);
  };
  for (size_t s = 0; s < e.schemas.size(); ++s) {
    // A projection's tuples follow its schema's columns: reorder them alike.
    std::vector<size_t> order(e.schema_columns[s].size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts places in the schema, not columns, so one order serves both names and tuples. With at
    // 1, 2, 0, a schema on columns 0 and 2 gets the order 1, 0, and each of its tuples is swapped.
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
      return at[static_cast<size_t>(e.schema_columns[s][x])] <
             at[static_cast<size_t>(e.schema_columns[s][y])];
    });
    std::vector<std::string> names;
    names.reserve(order.size());
    for (size_t k : order) names.push_back(e.schemas[s][k]);
    e.schemas[s] = std::move(names);
    if (s < e.projections.size()) {
      for (auto& tuple : e.projections[s]) {
        std::vector<int32_t> moved;
        moved.reserve(order.size());
        for (size_t k : order) moved.push_back(tuple[k]);
        tuple = std::move(moved);
      }
    }
    // Comes last for the schema, because the order above is worked out from the old column
    // numbers.
    renumber(e.schema_columns[s]);
  }
  for (input_dependency& d : e.dependencies) {
    renumber(d.left_columns);
    renumber(d.right_columns);
  }
  for (explained_write& w : e.writes) w.column = at[static_cast<size_t>(w.column)];
  move_cells(e.initial);
  for (explained_pass& pass : e.passes) move_cells(pass.tableau);
  move_cells(e.final_tableau);
  e.attributes = std::move(attributes);
  if (e.tuple_chased) {
    for (input_tuple_dependency& d : e.tuple_dependencies) {
      renumber(d.left_columns);
      renumber(d.right_columns);
      for (auto& component : d.component_columns) renumber(component);
    }
    // The chase again in the new columns, under the limits it ran under.
    explain_limits limits;
    limits.tuple_chase.rows = e.tuple_chase.row_limit;
    limits.tuple_chase.work = e.tuple_chase.work_limit;
    limits.join_tuples = e.join_tuple_limit;
    explain_tuple_chase(e, limits);
    return;
  }
  // The join is sorted by its tuples' symbols from the first column on, and the values are indexed
  // by column, so both depend on the order. The relation's rows keep their numbers and need no
  // rebuilding.
  if (!e.lossless && e.dropped.empty()) build_join_and_values(e, e.join_tuple_limit);
}
