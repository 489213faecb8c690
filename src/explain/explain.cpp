// The explanation of one test, collected: the input read through the front
// end, the chase run as `lossless` runs it with its trace on, and the
// trace's steps as writes; then the evidence (explain_evidence.cpp).
#include "explain.h"

#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chase_trace.h"
#include "explain_evidence.h"
#include "explain_tuple_chase.h"
#include "messages.h"
#include "read_input.h"
#include "v_matrix.h"

namespace {

// The trace's steps as writes: the passes' in pass order, then the renaming.
void collect_writes(chase_trace& trace, int64_t calls, explanation& e) {
  // One list per pass, then one for the renaming, so that the writes can be laid out in pass order
  // wherever the renaming steps stand in the trace. Pass numbers in the trace start at 1, so pass
  // 1 goes to list 0.
  std::vector<std::vector<explained_write>> by_pass(static_cast<size_t>(calls));
  std::vector<explained_write> finish;
  int64_t step = 0;
  for (const chase_trace::step& s : trace.steps) {
    // A step that wrote nothing takes no number, so the numbers in use have no gaps.
    if (s.writes.empty()) continue;
    auto& list = s.renaming ? finish : by_pass.at(static_cast<size_t>(s.call - 1));
    for (const chase_trace::write& w : s.writes) {
      // A renaming has one row u for all its writes; in a pass each written row is its own u, as
      // it held the old symbol itself.
      list.push_back({step, s.dependency, s.column, w.row, w.before, s.after,
                      s.renaming ? s.u : w.row, s.v, e.groups_left_out ? -1 : s.group, s.renaming});
    }
    ++step;
  }
  e.passes.resize(static_cast<size_t>(calls));
  for (size_t p = 0; p < by_pass.size(); ++p) {
    // The range is half open: a pass without writes has first_write equal to end_write.
    e.passes[p].first_write = e.writes.size();
    e.writes.insert(e.writes.end(), by_pass[p].begin(), by_pass[p].end());
    e.passes[p].end_write = e.writes.size();
  }
  e.finish_first_write = e.writes.size();
  e.writes.insert(e.writes.end(), finish.begin(), finish.end());
  if (!e.groups_left_out) e.groups = std::move(trace.groups);
}

}  // namespace

explanation explain(std::string_view input, const explain_limits& limits) {
  std::istringstream in{std::string(input)};
  return explain(in, read_options{}, limits);
}

explanation explain(std::istream& in, const explain_limits& limits) {
  return explain(in, read_options{}, limits);
}

explanation explain(std::istream& in, const read_options& reading, const explain_limits& limits) {
  explanation e;
  e.pass_tableau_cells = limits.pass_tableau_cells;
  // The matrix is filled by the reading, so it may be dereferenced only once a refusal has been
  // ruled out.
  std::optional<v_matrix> read;
  const int64_t schema_line = read_input(in, reading, read, e);
  if (e.refused()) return e;
  v_matrix& m = *read;
  if (e.has_tuple_dependencies()) {
    explain_tuple_chase(e, limits);
    return e;
  }
  // Both factors are widened first: the product of two 32-bit counts can overflow 32 bits.
  const uint64_t cells = static_cast<uint64_t>(e.rows) * static_cast<uint64_t>(e.columns);
  // The size is checked before the tableau is filled, so a refused one costs no memory here.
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
  // Row r starts with its own symbol r + 1 everywhere, then gets "a" in its schema's columns. With
  // four columns and the schema on columns 0 and 2, row 1 becomes 0 2 0 2.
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
  // The matrix holds a pointer to a local here, so it is reset as soon as the passes end.
  m.trace = &trace;
  int64_t calls = 0;
  bool changed = true;
  while (changed) {
    // The last call, which changes nothing, is counted too, so there is at least one pass.
    changed = m.algoritmus();
    ++calls;
  }
  m.trace = nullptr;
  // Groups are shown for all writes or for none.
  e.groups_left_out = trace.groups_left_out;
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  if (e.groups_left_out) std::vector<std::vector<int32_t>>().swap(trace.groups);
  // The verdict is taken before the truncation test because that refusal still reports it.
  e.lossless = m.check();
  if (trace.truncated) {
    e.fault_line = schema_line;
    e.verdict_known = true;
    e.fault_message = explain_write_refusal(limits.writes, e.lossless);
    return e;
  }
  e.repeat_pass = trace.repeat_call;
  e.same_as_pass = trace.repeat_of_call;
  e.tableaux_left_out = static_cast<long double>(cells) * static_cast<long double>(calls) >
                        static_cast<long double>(limits.pass_tableau_cells);
  // The replay reads the writes, the pass ranges, repeat_pass and tableaux_left_out, so all of
  // these must be set before it.
  collect_writes(trace, calls, e);
  std::vector<chase_trace::step>().swap(trace.steps);
  replay(e);
  e.join_tuple_limit = limits.join_tuples;
  // A decomposition that drops an attribute of R has no counterexample to
  // build: the join of its projections lacks the column altogether.
  if (!e.lossless && e.dropped.empty()) {
    build_counterexample(e);
    build_join_and_values(e, limits.join_tuples);
  }
  return e;
}
