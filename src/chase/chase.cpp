// The chase engine: the passes of `algoritmus` on a coded tableau, exact
// call by call against the literal pass, and the renaming finish for
// passes that would never settle.
//
// How a pass runs. The dependencies that may be stale are visited in
// input order (all of them, or after a pass that wrote in few columns only
// the pending ones, pending_dependencies.h), and each stale one is applied
// once: its rows are sorted into classes by their left-side symbols, and in
// each right column every row of a class gets "a" when a row of the class
// holds it, or else the head's symbol. Where the shape has run before and
// few rows were written in its columns since, only the classes of those
// dirty rows are visited (the shortcut, chase_shortcut.cpp); else all rows
// are grouped (row_groups.cpp): on a long left side by the rows' signatures
// (left_signatures.h), once for all the dependencies on that side while
// nothing is written in its columns. Each write goes through write_cell,
// which keeps the symbol counts, the tableau's hash, the signatures, the
// write log and the list of cells whose strings are stale up to date. At
// the end of the pass the strings of `matrix` are brought up to date and
// the write log is trimmed. A pass that wrote asks the repeat detector
// whether the tableau is one an earlier pass left; if so, the passes would
// cycle forever, and the chase is finished by renaming symbols column-wide
// (the textbook chase), so that the next pass writes nothing.
//
// Words used in the engine, one meaning each:
//   record       the v_matrix of the test; its `matrix` is kept up to date.
//   trace        the steps that a pass records for explanations (chase_trace.h).
//   pass         one call of algoritmus: every dependency once, in order.
//   call         the number of a pass, from 1.
//   sweep        a pass, or one round of the renaming finish.
//   application  one dependency applied within a sweep; numbered from 1
//                over the whole chase, so that a write and a run can be
//                told apart in time.
//   step         (the trace only) one group and one right column of a pass,
//                or one renaming.
//   shape        a dependency's left columns and right columns, as sets;
//                dependencies of one shape act alike and share when they
//                last ran.
//   stale        a dependency whose shape has not run, or one of whose
//                columns was written since.
//   pending      a dependency on the work list: never visited, or one of
//                its columns was written since its last visit; every stale
//                dependency is pending.
//   signed side  a left side of more than three columns, whose rows have a
//                signature of their symbols there, kept at every write.
//   visit        a sweep taking a pending dependency off the list and
//                checking whether it is stale.
//   class        the rows that agree on a dependency's left columns.
//   head         a class's first row.
//   group        a class of two or more rows, as a pass writes them.
//   dirty row    a row written in one of the dependency's columns since its
//                shape last ran; the other rows of its class are clean.
//   key row      the first dirty row met of a class; it stands for the class.
//   holders      per column and symbol, the number of rows holding it.
//   first a row  per column, a row before which no row holds "a".
//   met          the application in which the shortcut last met a row or a
//                symbol.
//   searching    a class whose clean row the shortcut has not found yet.
//   checkpoint   a tableau saved when its hash came back, to be compared
//                whole one period later (repeat_detector.h).
#include <algorithm>
#include <charconv>
#include <string>

#include "chase_engine.h"
#include "v_matrix.h"

namespace {

int32_t find_root(std::vector<int32_t>& parent, int32_t x) {
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

}  // namespace

void chase_engine::start(v_matrix& record) {
  record_ = &record;
  const int32_t rows = record.row_count, cols = record.col_count;
  tableau_.rows = rows;
  tableau_.cols = cols;
  // "a" as 0, the initial symbol of row i as i + 1.
  tableau_.symbols.assign(static_cast<size_t>(cols),
                          std::vector<int32_t>(static_cast<size_t>(rows)));
  for (auto& column : tableau_.symbols) {
    for (int32_t i = 0; i < rows; ++i) column[i] = i + 1;
  }
  for (int32_t i = 0; i < rows; ++i) {
    for (const std::string& name : record.schemas[i]) tableau_.symbols[record.indexof(name)][i] = 0;
  }
  // Initially "a" is held by the rows whose schema has the column, and the
  // initial symbol of every other row by that row alone.
  const size_t symbol_count = static_cast<size_t>(rows) + 1;
  tableau_.holders.assign(static_cast<size_t>(cols) * symbol_count, 1);
  tableau_.first_a_row.assign(static_cast<size_t>(cols), rows);
  for (int32_t c = 0; c < cols; ++c) tableau_.holders_of(c)[0] = 0;
  for (int32_t i = 0; i < rows; ++i) {
    for (const std::string& name : record.schemas[i]) {
      const int32_t c = record.indexof(name);
      int32_t* count = tableau_.holders_of(c);
      ++count[0];
      count[i + 1] = 0;
      tableau_.first_a_row[c] = std::min(tableau_.first_a_row[c], i);
    }
  }
  log_.start(cols, rows);
  signatures_.start(cols);
  shortcut_.symbol_searching.assign(symbol_count, 0);
  shortcut_.symbol_rows_left.assign(symbol_count, 0);
  shortcut_.row_met.assign(static_cast<size_t>(rows), -1);
  shortcut_.symbol_met.assign(symbol_count, -1);
  shortcut_.symbol_class.assign(symbol_count, -1);
  written_cells_.assign((static_cast<size_t>(rows) * static_cast<size_t>(cols) + 63) / 64, 0);
}

bool chase_engine::pass() {
  v_matrix& m = *record_;
  if (dependencies_.size() != m.fds.size()) {
    dependencies_.compile(
        m.fds, tableau_.cols, [&](const std::string& name) { return m.indexof(name); },
        [&](int32_t c) {
          const int32_t* count = tableau_.holders_of(c);
          return std::all_of(count, count + tableau_.rows + 1, [](int32_t n) { return n < 2; });
        });
    log_.start_shapes(dependencies_.shape_columns.size());
    pending_.start(dependencies_, tableau_.cols);
    signatures_.sign(dependencies_, tableau_.symbols, tableau_.rows);
  }
  trace_ = m.trace;
  ++calls_;
  const bool result = sweep([&](size_t d) { return apply_pass(d); });
  if (!result) return false;
  if (repeats_.after_pass(calls_, tableau_.symbols)) {
    // Back at an earlier tableau: the passes would cycle forever.
    if (trace_ != nullptr) {
      trace_->repeat_call = calls_;
      trace_->repeat_of_call = repeats_.repeat_of();
    }
    finish_by_renaming();
  }
  return true;
}

bool chase_engine::is_stale(size_t fd) const {
  const int32_t shape = dependencies_.shape[fd];
  return log_.is_stale(shape, dependencies_.shape_columns[shape]);
}

// One sweep: each dependency that may be stale, in order, applied with
// `apply` (true if it wrote) where it is. Where the sweep before wrote in
// columns that few dependencies hold, only the pending ones are visited;
// else every one is, and the work list is not kept up to date, which costs
// a pass that writes much nothing (chain, wide).
template <typename apply_function>
bool chase_engine::sweep(apply_function&& apply) {
  bool changed = false;
  const size_t count = dependencies_.size();
  if (!pending_.in_use()) {
    for (size_t d = 0; d < count; ++d) {
      if (!dependencies_.usable[d]) continue;
      ++work_.visits;
      if (!is_stale(d)) continue;
      ++applications_;
      changed = apply(d) || changed;
      note_ran(d);
    }
  } else {
    for (size_t d = pending_.next(0); d < count; d = pending_.next(d + 1)) {
      pending_.visit(d);
      ++work_.visits;
      if (!is_stale(d)) continue;
      ++applications_;
      if (apply(d)) {
        changed = true;
        note_written(d);
      }
      note_ran(d);
    }
  }
  pending_.plan_next_sweep(log_.columns_written_in_sweep());
  end_sweep();
  return changed;
}

// The dependencies holding a column that the application of `fd` wrote are
// pending: it wrote only in its right columns.
void chase_engine::note_written(size_t fd) {
  for (int32_t c : dependencies_.right[fd]) {
    if (log_.last_write(c) == applications_) pending_.note_written(c);
  }
}

void chase_engine::note_ran(size_t fd) {
  const int32_t shape = dependencies_.shape[fd];
  log_.note_ran(shape, dependencies_.shape_columns[shape], applications_);
}

void chase_engine::end_sweep() {
  write_strings();
  log_.end_sweep();
}

// Gives the strings of `matrix` the symbols written since the last time:
// where many cells were written, in row order, sweeping the bitmap; where
// few were (as many as a sixteenth of its words), one by one, as listed.
void chase_engine::write_strings() {
  auto& matrix = record_->matrix;
  const size_t columns = static_cast<size_t>(tableau_.cols);
  char text[32] = {'b'};
  auto write_string = [&](size_t bit) {
    const size_t row = bit / columns, col = bit % columns;
    const int32_t symbol = tableau_.symbols[col][row];
    if (symbol == 0) {
      matrix[row][col] = distinguished_symbol;
      return;
    }
    char* end = std::to_chars(text + 1, text + 16, symbol - 1).ptr;
    end = std::to_chars(end, text + sizeof text, static_cast<int32_t>(col)).ptr;
    matrix[row][col].assign(text, end);
  };
  auto& list = written_list_;
  auto& words = written_cells_;
  if (list.size() * 16 <= words.size()) {
    for (size_t bit : list) {
      write_string(bit);
      words[bit / 64] = 0;
    }
  } else {
    for (size_t w = 0; w < words.size(); ++w) {
      for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
        write_string(w * 64 + lowest_bit(bits));
      }
      words[w] = 0;
    }
  }
  list.clear();
}

// Sorts all rows into classes on the dependency's left columns: on a signed
// side by the signatures, once for as long as nothing is written in its
// columns; else by the symbols.
void chase_engine::group_all_rows(size_t fd) {
  const auto& left = dependencies_.left[fd];
  const int32_t side = signatures_.side_of(fd);
  if (side >= 0) {
    if (side == grouped_side_ && !signatures_.written(side)) return;
    signatures_.clear_written(side);
    const int64_t compared = groups_.group_by_signature(tableau_.symbols, left, tableau_.rows,
                                                        signatures_.signatures(side));
    if (compared >= 0) {
      work_.cells_grouped += tableau_.rows + compared;
      grouped_side_ = side;
      return;
    }
  }
  grouped_side_ = -1;
  groups_.group(tableau_.symbols, left, tableau_.rows);
  work_.cells_grouped += static_cast<int64_t>(tableau_.rows) * static_cast<int64_t>(left.size());
}

// Applies one dependency as a pass does: within each class, every row gets
// "a" when some row of the class holds it, or else the head's symbol. Rows
// of other classes keep the symbols being replaced.
bool chase_engine::apply_pass(size_t fd) {
  const bool tracing = is_tracing(trace_);
  // While whole groups are recorded, every pass groups all rows.
  if (tracing && !trace_->groups_left_out) return apply_pass_traced(fd);
  const int shortcut = tracing ? apply_to_dirty_rows<true>(fd) : apply_to_dirty_rows<false>(fd);
  if (shortcut >= 0) return shortcut == 1;
  if (tracing) return apply_pass_traced(fd);
  group_all_rows(fd);
  const auto& next_row = groups_.next_row();
  bool changed = false;
  for (int32_t head : groups_.heads()) {
    for (int32_t c : dependencies_.right[fd]) {
      const auto& column = tableau_.symbols[c];
      int32_t target = column[head];
      for (int32_t r = head; r >= 0 && target != 0; r = next_row[r]) {
        if (column[r] == 0) target = 0;
      }
      for (int32_t r = head; r >= 0; r = next_row[r]) {
        if (column[r] != target) {
          write_cell(r, c, target);
          changed = true;
        }
      }
    }
  }
  return changed;
}

// apply_pass, recording its steps in the order of the pass written out:
// groups by head, then the right columns as written.
bool chase_engine::apply_pass_traced(size_t fd) {
  group_all_rows(fd);
  std::sort(groups_.heads().begin(), groups_.heads().end());
  const auto& next_row = groups_.next_row();
  bool changed = false;
  for (int32_t head : groups_.heads()) {
    int32_t group = -1;
    for (int32_t c : dependencies_.right[fd]) {
      const auto& column = tableau_.symbols[c];
      int32_t source = head;
      for (int32_t r = head; r >= 0; r = next_row[r]) {
        if (column[r] == 0) {
          source = r;
          break;
        }
      }
      const int32_t target = column[source];
      chase_trace::step* step = nullptr;
      for (int32_t r = head; r >= 0; r = next_row[r]) {
        if (column[r] == target) continue;
        if (step == nullptr) {
          if (group < 0) group = trace_group(*trace_, head, next_row);
          step = &trace_step(*trace_, calls_, false, fd, c, group, -1, source, target);
        }
        trace_write(*trace_, *step, r, column[r]);
        write_cell(r, c, target);
        changed = true;
      }
    }
  }
  return changed;
}

// Applies one dependency as the textbook chase does: the symbols that a
// class holds in a right column become one, "a" winning, else the symbol of
// the lowest row of origin, and they are renamed throughout the column.
bool chase_engine::apply_renaming(size_t fd, std::vector<std::vector<int32_t>>& parent) {
  group_all_rows(fd);
  const auto& next_row = groups_.next_row();
  const int32_t rows = tableau_.rows;
  bool changed = false;
  if (is_tracing(trace_)) {
    // Renamed one pair of symbols at a time, so that every step can be
    // shown on the tableau as it stands; the end result is the same.
    std::sort(groups_.heads().begin(), groups_.heads().end());
    for (int32_t c : dependencies_.right[fd]) {
      auto& column = tableau_.symbols[c];
      for (int32_t head : groups_.heads()) {
        int32_t group = -1;
        // The class's symbols all become its least: "a" (0), else the
        // initial symbol of the lowest row.
        int32_t v = head;
        for (int32_t r = head; r >= 0; r = next_row[r]) {
          if (column[r] < column[v]) v = r;
        }
        for (int32_t u = head; u >= 0; u = next_row[u]) {
          const int32_t before = column[u], after = column[v];
          if (before == after) continue;
          if (group < 0) group = trace_group(*trace_, head, next_row);
          chase_trace::step& step = trace_step(*trace_, calls_, true, fd, c, group, u, v, after);
          for (int32_t r = 0; r < rows; ++r) {
            if (column[r] != before) continue;
            trace_write(*trace_, step, r, before);
            write_cell(r, c, after);
          }
          changed = true;
        }
      }
    }
    return changed;
  }
  for (int32_t c : dependencies_.right[fd]) {
    auto& roots = parent[c];
    const auto& column = tableau_.symbols[c];
    bool merged = false;
    for (int32_t head : groups_.heads()) {
      int32_t winner = find_root(roots, column[head]);
      for (int32_t r = next_row[head]; r >= 0; r = next_row[r]) {
        winner = std::min(winner, find_root(roots, column[r]));
      }
      for (int32_t r = head; r >= 0; r = next_row[r]) {
        const int32_t root = find_root(roots, column[r]);
        if (root != winner) {
          roots[root] = winner;
          merged = true;
        }
      }
    }
    if (!merged) continue;
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t root = find_root(roots, column[r]);
      if (root == column[r]) continue;
      write_cell(r, c, root);
    }
    changed = true;
  }
  return changed;
}

// Chases the tableau as it stands to the end, renaming symbols column-wide.
// The verdict is the textbook one: every write of the passes so far equated
// symbols that the textbook chase equates too.
void chase_engine::finish_by_renaming() {
  repeats_.drop_checkpoint();
  const int32_t rows = tableau_.rows;
  std::vector<std::vector<int32_t>> parent(static_cast<size_t>(tableau_.cols));
  for (auto& roots : parent) {
    roots.resize(static_cast<size_t>(rows) + 1);
    for (int32_t s = 0; s <= rows; ++s) roots[s] = s;
  }
  bool changed = true;
  while (changed) {
    changed = sweep([&](size_t d) { return apply_renaming(d, parent); });
  }
}
