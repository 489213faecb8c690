// The explanation of one test: the input read and its mistakes found, the
// traced chase collected and replayed, the proof and the counterexample, the
// columns put in the order written; then the sentence helpers the renderers
// share. Longer than the other rooms because each stage fills the same
// explanation record, in this order.
#include "explain.h"

#include <algorithm>
#include <map>
#include <new>
#include <numeric>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "explain_mistakes.h"
#include "explain_render.h"
#include "messages.h"
#include "v_matrix.h"

// Code 0 is the distinguished symbol; code n above 0 names the row n - 1 that held it at the
// start, as explain() fills e.initial with r + 1. With number_from 1, code 3 in column 1 gives
// "b3,2"; with number_from 0 it gives "b2,1".
std::string symbol_text(int32_t code, int32_t column, int32_t number_from) {
  if (code == 0) return distinguished_symbol;
  return "b" + IntToString(code - 1 + number_from) + "," + IntToString(column + number_from);
}

namespace {

// The line of the first schema in the echo (the lines as read, each ended by
// LF): the reader skips the empty lines before it.
int64_t first_schema_line(std::string_view echo) {
  // Counted from 1. For "\n\r\nA,B\n" the answer is 3. When all lines are empty the result is one
  // more than their number, so callers must check it against the lines there are.
  int64_t line = 1;
  size_t start = 0;
  for (size_t end; (end = echo.find('\n', start)) != std::string_view::npos;
       start = end + 1, ++line) {
    const size_t length = end - start;
    // A line holding just a CR is an empty line with a CR LF ending, so it is skipped too.
    if (length > 1 || (length == 1 && echo[start] != '\r')) break;
  }
  return line;
}

// The lines of the reader's echo, each without its LF.
std::vector<std::string_view> echo_lines(std::string_view echo) {
  // The views point into `echo`, which must outlive them. explain_input keeps them in a local
  // layout, gone before the echoed string is.
  std::vector<std::string_view> lines;
  for (size_t start = 0, end; (end = echo.find('\n', start)) != std::string_view::npos;
       start = end + 1) {
    lines.push_back(echo.substr(start, end - start));
  }
  return lines;
}

// Looks past the empty line that ended the dependency section, where the
// reader stops, for a line holding something: a line is empty as the reader
// takes it (a CR before its LF dropped). Only the next 16 MiB are looked at.
void find_unread_line(std::istream& in, read_layout& layout) {
  constexpr size_t scan_bytes = 1 << 24;
  constexpr size_t text_bytes = 256;
  int64_t line = layout.end_line + 1;
  std::string text;
  size_t length = 0;
  char piece[1 << 16];
  for (size_t scanned = 0; scanned < scan_bytes && in.good();) {
    in.read(piece, sizeof piece);
    const auto got = static_cast<size_t>(in.gcount());
    scanned += got;
    for (size_t i = 0; i < got; ++i) {
      if (piece[i] != '\n') {
        // The text is cut at 256 bytes, but `length` goes on counting, so a long line costs no
        // memory and is still known to be longer than its text.
        if (text.size() < text_bytes) text += piece[i];
        ++length;
        continue;
      }
      if (length > 1 || (length == 1 && text[0] != '\r')) {
        // The CR is dropped when the whole line is in `text`. In a longer line, a CR that happens
        // to be the last byte kept stands in the middle of the line and stays.
        if (!text.empty() && text.back() == '\r' && length <= text_bytes) text.pop_back();
        layout.unread_line = line;
        layout.unread_text = std::move(text);
        return;
      }
      ++line;
      text.clear();
      length = 0;
    }
  }
  // A last line without its LF is taken at the end of the stream. A scan that stopped at its byte
  // limit may have cut a line in two, so nothing is reported then.
  if (length > 0 && in.eof()) {
    layout.unread_line = line;
    layout.unread_text = std::move(text);
  }
}

// A name written twice in one side gives one column. The result is ordered by column, so its
// places no longer match those of `names`.
std::vector<int32_t> distinct_columns(const v_matrix& m, const std::vector<std::string>& names) {
  std::vector<int32_t> columns;
  columns.reserve(names.size());
  for (const std::string& name : names) columns.push_back(m.indexof(name));
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

explained_dependency explain_dependency(const v_matrix& m, size_t d) {
  explained_dependency dependency;
  dependency.left = m.fds[d].first;
  dependency.right = m.fds[d].second;
  dependency.line = d < m.fd_lines.size() ? m.fd_lines[d] : 0;
  dependency.left_columns = distinct_columns(m, dependency.left);
  dependency.right_columns = distinct_columns(m, dependency.right);
  return dependency;
}

void read_input(const v_matrix& m, explanation& e) {
  e.attributes = m.attributes;
  e.rows = m.row_count;
  e.columns = m.col_count;
  for (const auto& schema : m.schemas) {
    // A schema's names are ordered as the columns are.
    e.schemas.emplace_back(schema.begin(), schema.end());
    // schemas[s][k] and schema_columns[s][k] stay a pair: order_columns_as_written sorts the names
    // by the columns at the same places.
    std::vector<int32_t> columns;
    columns.reserve(schema.size());
    for (const std::string& name : schema) columns.push_back(m.indexof(name));
    e.schema_columns.push_back(std::move(columns));
  }
  for (size_t d = 0; d < m.fds.size(); ++d) {
    e.dependencies.push_back(explain_dependency(m, d));
  }
}

// The trace's steps as writes: the passes' in pass order, then the renaming.
void collect_writes(chase_trace& trace, int64_t calls, explanation& e) {
  std::vector<std::vector<explained_write>> by_pass(static_cast<size_t>(calls));
  std::vector<explained_write> finish;
  // Steps without writes take no number, so the numbers shown have no gaps in trace order. Writes
  // of one step share its number, which is how replay() finds them again.
  int64_t step = 0;
  for (const chase_trace::step& s : trace.steps) {
    if (s.writes.empty()) continue;
    // Calls count from 1 and passes from 0. Renaming writes are held back whatever their call, to
    // come after those of all passes.
    auto& list = s.renaming ? finish : by_pass.at(static_cast<size_t>(s.call - 1));
    for (const chase_trace::write& w : s.writes) {
      // In a renaming, u and v are the two rows whose symbols were found to differ. Otherwise u is
      // the written row itself and v the row it takes the symbol from. The group is -1 when groups
      // are left out, since an index into e.groups would then point at nothing.
      list.push_back({step, s.dependency, s.column, w.row, w.before, s.after,
                      s.renaming ? s.u : w.row, s.v, e.groups_left_out ? -1 : s.group, s.renaming});
    }
    ++step;
  }
  e.passes.resize(static_cast<size_t>(calls));
  for (size_t p = 0; p < by_pass.size(); ++p) {
    // Each pass owns the half-open range first_write .. end_write of e.writes. Passes with 3, 0
    // and 2 writes get [0,3), [3,3) and [3,5), and the renaming starts at 5.
    e.passes[p].first_write = e.writes.size();
    e.writes.insert(e.writes.end(), by_pass[p].begin(), by_pass[p].end());
    e.passes[p].end_write = e.writes.size();
  }
  e.finish_first_write = e.writes.size();
  e.writes.insert(e.writes.end(), finish.begin(), finish.end());
  if (!e.groups_left_out) e.groups = std::move(trace.groups);
}

// Replays the writes from the initial tableau, keeping the tableau after
// every pass (unless left out) and, for every write, the writes that last
// set the cells its justification reads; then traces the proof back from
// the all-"a" row.
void replay(explanation& e) {
  const size_t columns = static_cast<size_t>(e.columns);
  std::vector<int32_t> tableau = e.initial;
  // Per cell, the index of the write that last set it; -1 while it still holds its initial symbol.
  std::vector<int64_t> last_write(tableau.size(), -1);
  // The needs of write k are needs[needs_begin[k]] up to needs[needs_begin[k + 1]]: one flat array
  // instead of a vector per write. The extra last entry closes the range of the last write.
  std::vector<size_t> needs_begin(e.writes.size() + 1, 0);
  std::vector<int64_t> needs;
  auto index = [&](int32_t row, int32_t column) {
    return static_cast<size_t>(row) * columns + static_cast<size_t>(column);
  };
  auto run = [&](size_t first, size_t end) {
    // Each turn takes the writes i .. j - 1 of one step. Their needs are all collected before the
    // first of them is applied: they happen together, so none may count another of the same step
    // as its reason.
    for (size_t i = first; i < end;) {
      size_t j = i;
      while (j < end && e.writes[j].step == e.writes[i].step) ++j;
      for (size_t k = i; k < j; ++k) {
        const explained_write& w = e.writes[k];
        needs_begin[k] = needs.size();
        auto need = [&](int32_t row, int32_t column) {
          // A cell never written is part of the initial tableau and needs no proof.
          const int64_t by = last_write[index(row, column)];
          if (by >= 0) needs.push_back(by);
        };
        // A write rests on rows u and v agreeing on the left side, so whatever made those cells
        // equal belongs to its justification.
        for (int32_t c : e.dependencies[w.dependency].left_columns) {
          need(w.u, c);
          need(w.v, c);
        }
        // The symbols met in the written column matter too, and so does the old symbol of the
        // written row. These cells often coincide (u is the row itself outside a renaming), hence
        // the removal of duplicates below.
        need(w.u, w.column);
        need(w.v, w.column);
        need(w.row, w.column);
        // Sorting and erasing start at needs_begin[k], so the needs of earlier writes keep their
        // places.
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
    // repeat_pass counts from 1, p from 0. The renaming is replayed after this pass's tableau has
    // been kept, so that copy shows the state before it.
    if (static_cast<int64_t>(p + 1) == e.repeat_pass) {
      run(e.finish_first_write, e.writes.size());
    }
  }
  needs_begin[e.writes.size()] = needs.size();
  e.final_tableau = std::move(tableau);

  // The first row with code 0 in every column is taken; later ones are ignored, and the proof is
  // for that row alone.
  for (int32_t r = 0; r < e.rows && e.all_a_row < 0; ++r) {
    bool all_a = true;
    for (int32_t c = 0; c < e.columns && all_a; ++c) {
      all_a = e.cell(e.final_tableau, r, c) == 0;
    }
    if (all_a) e.all_a_row = r;
  }
  // Without an all-"a" row there is nothing to prove, and e.proof stays empty.
  if (e.all_a_row < 0) return;
  std::vector<char> needed(e.writes.size(), 0);
  for (int32_t c = 0; c < e.columns; ++c) {
    const int64_t by = last_write[index(e.all_a_row, c)];
    if (by >= 0) needed[static_cast<size_t>(by)] = 1;
  }
  // One walk from the last write to the first is enough, as a write needs just writes replayed
  // before it. If 7 is needed and needs 2 and 5, and 5 needs 1, then 7 marks 2 and 5, 5 marks 1,
  // and the proof is 1, 2, 5, 7.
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

// The final tableau as a relation, and its projection on every schema.
void build_counterexample(explanation& e) {
  auto row_of = [&](int32_t r, const std::vector<int32_t>& columns) {
    std::vector<int32_t> tuple;
    tuple.reserve(columns.size());
    for (int32_t c : columns) tuple.push_back(e.cell(e.final_tableau, r, c));
    return tuple;
  };
  std::vector<int32_t> all_columns(static_cast<size_t>(e.columns));
  for (int32_t c = 0; c < e.columns; ++c) all_columns[c] = c;
  // A relation is a set: of rows that ended up equal, the first is kept, and relation_rows holds
  // its row number in the tableau.
  std::map<std::vector<int32_t>, int32_t> seen;
  for (int32_t r = 0; r < e.rows; ++r) {
    if (seen.emplace(row_of(r, all_columns), r).second) e.relation_rows.push_back(r);
  }
  for (const auto& columns : e.schema_columns) {
    std::map<std::vector<int32_t>, int32_t> tuples;
    std::vector<std::vector<int32_t>> projection;
    for (int32_t r : e.relation_rows) {
      std::vector<int32_t> tuple = row_of(r, columns);
      // The map gets a copy of the tuple, so moving it into the projection afterwards is fine.
      // Tuples stay in the order of the rows they were first met in.
      if (tuples.emplace(tuple, r).second) projection.push_back(std::move(tuple));
    }
    e.projections.push_back(std::move(projection));
  }
}

// The natural join of the projections, schema by schema, each projection
// found by its symbols in the columns joined so far; and the values of the
// relation's symbols. Kept apart from build_counterexample: a new column
// order builds them again.
void build_join_and_values(explanation& e, size_t join_tuples) {
  const size_t columns = static_cast<size_t>(e.columns);
  // The join starts from one tuple with no column set (-1). The first schema shares no column with
  // it, so its key is empty and all tuples of that projection match.
  e.join.assign(1, std::vector<int32_t>(columns, -1));
  e.join_extra.clear();
  e.join_left_out = false;
  std::vector<char> joined(columns, 0);
  for (size_t s = 0; s < e.projections.size() && !e.join_left_out; ++s) {
    const std::vector<int32_t>& schema = e.schema_columns[s];
    // Example: joining columns {1, 2} when 0 and 1 are joined gives shared = {0}, the place of
    // column 1. The partial tuple (0, 2, -1) has the key (2), and a projection tuple (2, 5)
    // extends it to (0, 2, 5).
    std::vector<size_t> shared;  // places in the schema of columns joined before
    for (size_t k = 0; k < schema.size(); ++k) {
      if (joined[static_cast<size_t>(schema[k])]) shared.push_back(k);
    }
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
        // The limit holds for the join after each schema, not just for the last one: a large
        // intermediate join is given up even if later schemas would shrink it. Exactly join_tuples
        // tuples are still allowed.
        if (next.size() == join_tuples) {
          e.join_left_out = true;
          break;
        }
        next.push_back(partial);
        for (size_t k = 0; k < schema.size(); ++k) {
          next.back()[static_cast<size_t>(schema[k])] = e.projections[s][t][k];
        }
      }
      // The break above leaves the loop over matching tuples; this one leaves the loop over
      // partial tuples, and the condition of the outer loop ends the rest.
      if (e.join_left_out) break;
    }
    // Marked after the schema's tuples are joined, so that `shared` above means columns of earlier
    // schemas and not the schema's own.
    for (int32_t c : schema) joined[static_cast<size_t>(c)] = 1;
    e.join = std::move(next);
  }
  if (e.join_left_out) {
    // A join cut short would mislead, so none is given; join_extra was emptied at the start and
    // stays so.
    e.join.clear();
  } else {
    std::sort(e.join.begin(), e.join.end());
    std::set<std::vector<int32_t>> relation;
    for (int32_t r : e.relation_rows) {
      relation.emplace(e.final_tableau.begin() + static_cast<ptrdiff_t>(r) * e.columns,
                       e.final_tableau.begin() + static_cast<ptrdiff_t>(r + 1) * e.columns);
    }
    // join_extra runs parallel to the sorted join: true marks a tuple that the relation lacks, one
    // the join adds.
    for (const auto& tuple : e.join) e.join_extra.push_back(relation.count(tuple) == 0);
  }
  // Indexed by symbol code, 0 .. rows, hence rows + 1 places per column. Value 0 means the symbol
  // does not occur in the relation.
  e.values.assign(columns, std::vector<int32_t>(static_cast<size_t>(e.rows) + 1, 0));
  for (size_t c = 0; c < columns; ++c) {
    std::vector<int32_t>& value = e.values[c];
    value[0] = 1;  // every column holds "a": the chase never writes it over
    int32_t next_value = 2;
    for (int32_t r : e.relation_rows) {
      const auto code = static_cast<size_t>(e.cell(e.final_tableau, r, static_cast<int32_t>(c)));
      // Values are given from 2 up in the order the symbols are met. A column holding the codes 3,
      // 0, 3, 2 is shown as 2, 1, 2, 3.
      if (value[code] == 0) value[code] = next_value++;
    }
  }
}

}  // namespace

explanation explain(std::string_view input, const explain_limits& limits) {
  std::istringstream in{std::string(input)};
  return explain(in, limits);
}

int64_t explain_input(std::istream& in, const v_matrix& m, const std::string& echoed,
                      explanation& e) {
  read_layout layout;
  layout.lines = echo_lines(echoed);
  layout.schema_line = first_schema_line(echoed);
  const int64_t schema_line = layout.schema_line;
  read_input(m, e);
  for (int32_t r = 0; r < e.rows; ++r) {
    // Row r is the schema on line schema_line + r, at index schema_line - 1 + r of the lines: with
    // schema_line 3, row 0 is lines[2]. Past the last line, the names as the reader ordered them
    // are used.
    const size_t line = static_cast<size_t>(schema_line - 1 + r);
    e.written_schemas.push_back(line < layout.lines.size()
                                    ? split_names(std::string(layout.lines[line]))
                                    : e.schemas[static_cast<size_t>(r)]);
  }
  // find_unread_line numbers lines on from the echo and reads on from where the reader left the
  // stream, so it runs just for the outcomes named here; after other faults end_line is not set.
  const bool read_whole = m.fault.kind == fault_kind::none ||
                          m.fault.kind == fault_kind::no_arrow ||
                          m.fault.kind == fault_kind::unknown_name;
  if (read_whole && in.good()) {
    layout.end_line = static_cast<int64_t>(layout.lines.size());
    find_unread_line(in, layout);
  }
  if (m.fault.kind != fault_kind::none) {
    e.fault_line = m.fault.line;
    e.fault_message = input_fault_message(m.fault);
  }
  find_input_mistakes(layout, m.fault.kind == fault_kind::unknown_name ? &m.fault.text : nullptr,
                      e);
  return schema_line;
}

explanation explain(std::istream& in, const explain_limits& limits) {
  explanation e;
  e.pass_tableau_cells = limits.pass_tableau_cells;
  // The reader bounds what it holds by the memory to be had; the echo, the
  // lines as read, tells where the schemas begin.
  std::ostringstream echo;
  v_matrix m(in, echo);
  const int64_t schema_line = explain_input(in, m, echo.str(), e);
  if (e.refused()) return e;
  // Widened before multiplying, so that the product of two 32-bit counts does not overflow.
  const uint64_t cells = static_cast<uint64_t>(e.rows) * static_cast<uint64_t>(e.columns);
  // Checked before the tableau is filled and e.initial allocated, so a refused size costs neither.
  if (cells > limits.cells) {
    e.fault_line = schema_line;
    e.fault_message = explain_tableau_refusal(
        e.rows, e.columns, m.tableau_fits_in_memory() || m.has_row_of_all_attributes(),
        limits.cells);
    return e;
  }
  try {
    m.kezd_feltolt();
  } catch (const std::bad_alloc&) {
    e.fault_line = schema_line;
    e.fault_message = explain_tableau_refusal(e.rows, e.columns, false, limits.cells);
    return e;
  }
  // Each row starts with its own symbol, code r + 1, and "a" (code 0) in the columns of its
  // schema. Over three columns, row 1 with schema {0, 2} becomes 0, 2, 0. replay() starts from
  // this copy, so it must match the tableau the chase starts from.
  e.initial.assign(static_cast<size_t>(cells), 0);
  for (int32_t r = 0; r < e.rows; ++r) {
    for (int32_t c = 0; c < e.columns; ++c) {
      e.initial[static_cast<size_t>(r) * static_cast<size_t>(e.columns) + static_cast<size_t>(c)] =
          r + 1;
    }
    for (int32_t c : e.schema_columns[r]) {
      e.initial[static_cast<size_t>(r) * static_cast<size_t>(e.columns) + static_cast<size_t>(c)] =
          0;
    }
  }

  chase_trace trace;
  trace.write_limit = limits.writes;
  trace.group_row_limit = static_cast<size_t>(limits.group_rows);
  // `m` points at a local from here on; the pointer is taken back as soon as the chase is over.
  m.trace = &trace;
  int64_t calls = 0;
  bool changed = true;
  // The call that returns false is counted too, so there is at least one pass, and collect_writes
  // has a list for each call number.
  while (changed) {
    changed = m.algoritmus();
    ++calls;
  }
  m.trace = nullptr;
  // Groups are shown for all writes or for none.
  e.groups_left_out = trace.groups_left_out;
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  if (e.groups_left_out) std::vector<std::vector<int32_t>>().swap(trace.groups);
  e.lossless = m.check();
  // The chase still ran to its end, so the verdict stands. The steps recorded are not all of them,
  // though, and replaying them would give a wrong tableau, so the explanation stops here.
  if (trace.truncated) {
    e.fault_line = schema_line;
    e.verdict_known = true;
    e.fault_message = explain_write_refusal(limits.writes, e.lossless);
    return e;
  }
  e.repeat_pass = trace.repeat_call;
  e.same_as_pass = trace.repeat_of_call;
  // Reckoned in floating point because cells times passes may exceed 64 bits. A total equal to the
  // limit is still kept.
  e.tableaux_left_out = static_cast<long double>(cells) * static_cast<long double>(calls) >
                        static_cast<long double>(limits.pass_tableau_cells);
  collect_writes(trace, calls, e);
  // The steps now live on in e.writes; their memory is freed before replay() allocates its own.
  std::vector<chase_trace::step>().swap(trace.steps);
  replay(e);
  // Kept in the explanation because order_columns_as_written builds the join again under the same
  // limit.
  e.join_tuple_limit = limits.join_tuples;
  if (!e.lossless) {
    build_counterexample(e);
    build_join_and_values(e, limits.join_tuples);
  }
  return e;
}

void order_columns_as_written(explanation& e) {
  // at[c]: the new place of column c.
  const size_t columns = static_cast<size_t>(e.columns);
  std::vector<int32_t> at(columns, -1);
  std::vector<std::string> attributes;
  attributes.reserve(columns);
  for (const auto& names : e.written_schemas) {
    for (const std::string& name : names) {
      // The search needs e.attributes sorted by name. This function replaces that order at its
      // end, so it must be called on an explanation fresh from explain().
      const auto found = std::lower_bound(e.attributes.begin(), e.attributes.end(), name);
      const auto c = static_cast<size_t>(found - e.attributes.begin());
      // The end test comes first, since `c` is then out of range for at[]. A name met before keeps
      // its first place: for attributes A, B, C and the schema lines "C,A" and "B,C", `at` becomes
      // {1, 2, 0}.
      if (found == e.attributes.end() || *found != name || at[c] >= 0) continue;
      at[c] = static_cast<int32_t>(attributes.size());
      attributes.push_back(name);
    }
  }
  // Nothing in `e` has been changed up to here, so returning leaves it whole in its old order.
  if (attributes.size() != columns) return;  // every name is in a schema line
  auto renumber = [&](std::vector<int32_t>& list) {
    for (int32_t& c : list) c = at[static_cast<size_t>(c)];
    std::sort(list.begin(), list.end());
  };
  auto move_cells = [&](std::vector<int32_t>& tableau) {
    // A pass whose tableau was left out holds an empty one.
    if (tableau.empty()) return;
    std::vector<int32_t> moved(tableau.size());
    for (size_t r = 0; r < static_cast<size_t>(e.rows); ++r) {
      for (size_t c = 0; c < columns; ++c) {
        // With at = {1, 2, 0}, a row 5, 6, 7 becomes 7, 5, 6. A separate copy is needed, as moving
        // in place would overwrite cells not yet read.
        moved[r * columns + static_cast<size_t>(at[c])] = tableau[r * columns + c];
      }
    }
    tableau = std::move(moved);
  };
  for (size_t s = 0; s < e.schemas.size(); ++s) {
    // A projection's tuples follow its schema's columns: reorder them alike.
    std::vector<size_t> order(e.schema_columns[s].size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts places within the schema by new column number; names and tuples are then picked by the
    // same order and stay paired.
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
    // Comes last for the schema: the sort above still reads the old column numbers, which this
    // overwrites.
    renumber(e.schema_columns[s]);
  }
  for (explained_dependency& d : e.dependencies) {
    renumber(d.left_columns);
    renumber(d.right_columns);
  }
  // Just the column of a write changes. Rows, symbol codes and indices into e.writes stay as they
  // are, so the proof and the pass ranges remain valid.
  for (explained_write& w : e.writes) w.column = at[static_cast<size_t>(w.column)];
  move_cells(e.initial);
  for (explained_pass& pass : e.passes) move_cells(pass.tableau);
  move_cells(e.final_tableau);
  e.attributes = std::move(attributes);
  // The join is sorted by column order and the values are listed per column, so both are built
  // anew, after the tableau, schema columns and projections they read have been moved.
  if (!e.lossless) build_join_and_values(e, e.join_tuple_limit);
}

void render_explanation(const explanation& e, explain_format format, const render_options& options,
                        std::ostream& out) {
  switch (format) {
    case explain_format::text:
      render_text(e, options, out);
      break;
    case explain_format::markdown:
      render_markdown(e, options, out);
      break;
    case explain_format::latex:
      render_latex(e, options, out);
      break;
    case explain_format::json:
      out << render_json(e);
      break;
  }
}

std::string explain_json(std::string_view input) {
  try {
    return render_json(explain(input));
  } catch (const std::bad_alloc&) {
    // Written out by hand, since rendering may be what ran out of memory. The message goes in
    // unescaped, so it must hold nothing that JSON would need escaped.
    return std::string("{\"version\": 1, \"fault\": {\"line\": 0, \"message\": \"") +
           explain_input_too_large + "\"}}\n";
  }
}

std::string joined_names(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) text += ',';
    text += names[i];
  }
  return text;
}

std::string dependency_text(const explained_dependency& d) {
  return joined_names(d.left) + "->" + joined_names(d.right);
}

std::vector<char> written_cells(const explanation& e, size_t first, size_t end) {
  // One flag per cell, row by row like the tableaux, for the writes first .. end - 1. With 4
  // columns, a write to row 2, column 1 sets flag 9; a cell written twice is flagged once.
  std::vector<char> written(e.initial.size(), 0);
  for (size_t k = first; k < end; ++k) {
    written[static_cast<size_t>(e.writes[k].row) * static_cast<size_t>(e.columns) +
            static_cast<size_t>(e.writes[k].column)] = 1;
  }
  return written;
}

std::string joined(const std::vector<std::string>& names, const render_words& words) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i ? "," : "") + words.name(names[i]);
  }
  return text;
}

namespace {

// A long group shows its first rows, its last and its size.
std::string rows_text(const std::vector<int32_t>& rows, const render_words& words) {
  // Up to 12 rows are listed in full. Of 13, the first three are shown, then "...", the last and
  // "(13 rows)".
  const size_t shown = rows.size() > 12 ? 3 : rows.size();
  std::string text;
  for (size_t i = 0; i < shown; ++i) {
    text += (i ? ", " : "") + words.number(rows[i]);
  }
  if (shown < rows.size()) {
    text += ", ..., " + words.number(rows.back()) + " (" + std::to_string(rows.size()) + " rows)";
  }
  return text;
}

}  // namespace

std::string step_sentence(const explanation& e, const explained_write& w,
                          const render_words& words) {
  const explained_dependency& d = e.dependencies[w.dependency];
  // Taken from the columns and not from d.left: each name once, in column order, even if the input
  // repeats it.
  std::vector<std::string> left;
  for (int32_t c : d.left_columns) left.push_back(e.attributes[c]);
  std::string text = "step " + words.number(w.step) + ": " + joined(d.left, words) + words.arrow +
                     joined(d.right, words) + " (dependency " + words.number(w.dependency) +
                     "), column " + words.name(e.attributes[w.column]);
  // Without a group (-1), a plain step describes its rows through row v instead; a renaming
  // without one says further down that its two rows agree.
  if (w.group >= 0) {
    text += "; rows " + rows_text(e.groups[w.group], words) + " agree on " + joined(left, words);
  } else if (!w.renaming) {
    text += "; the rows that agree with row " + words.number(w.v) + " on " + joined(left, words);
  }
  if (w.renaming) {
    const std::string from = words.symbol(w.from, w.column);
    const std::string to = words.symbol(w.to, w.column);
    text += "; rows " + words.number(w.u) + " and " + words.number(w.v) +
            (w.group >= 0 ? "" : " agree on " + joined(left, words) + " and") + " hold " + from +
            " and " + to + ": every " + from + " of the column becomes " + to;
  }
  return text;
}

std::string write_sentence(const explained_write& w, const render_words& words) {
  std::string text = "row " + words.number(w.row) + ": " + words.symbol(w.from, w.column) + " " +
                     words.arrow + " " + words.symbol(w.to, w.column);
  // A renaming changes a symbol throughout the column, so no single row can be named as the
  // source.
  if (!w.renaming) text += ", taken from row " + words.number(w.v);
  return text;
}
