// The chase's working state, kept between the passes of one v_matrix, and
// the engine that runs the passes on it. chase.cpp opens with how a
// pass runs and the words used here.
#ifndef LOSSLESS_CHASE_ENGINE_H_
#define LOSSLESS_CHASE_ENGINE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chase_trace.h"
#include "dependency_columns.h"
#include "left_signatures.h"
#include "pending_dependencies.h"
#include "repeat_detector.h"
#include "row_groups.h"
#include "write_log.h"

class v_matrix;

// The tableau as the chase works on it. A symbol is coded as an integer in
// the column it belongs to: 0 for "a", k + 1 for the initial symbol of row k.
struct coded_tableau {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<std::vector<int32_t>> symbols;  // by column, then row
  // Per column and symbol (column by column): how many rows hold it.
  std::vector<int32_t> holders;
  // Per column: a row before which no row holds "a".
  std::vector<int32_t> first_a_row;

  int32_t* holders_of(int32_t col) {
    return &holders[static_cast<size_t>(col) * (static_cast<size_t>(rows) + 1)];
  }
  const int32_t* holders_of(int32_t col) const {
    return &holders[static_cast<size_t>(col) * (static_cast<size_t>(rows) + 1)];
  }
};

// Scratch of the shortcut (chase_shortcut.cpp), which applies a dependency
// to the classes of its dirty rows only; used by nothing else.
struct shortcut_scratch {
  std::vector<int32_t> dirty;         // the dirty rows, each once
  std::vector<int32_t> dirty_next;    // per dirty row: the next of its class
  std::vector<int32_t> class_first;   // per class: its first dirty row, by position
  std::vector<int32_t> key_rows;      // per class: its key row
  std::vector<int32_t> key_row_next;  // per class: the next class of its first left symbol
  std::vector<int32_t> class_head, class_clean;  // per class: first row, a clean row or -1
  // Per symbol of the first left column, valid where symbol_met holds the
  // application: its latest class, its classes still searching for a clean
  // row, and its rows not yet met by the search.
  std::vector<int32_t> symbol_class, symbol_searching, symbol_rows_left;
  std::vector<int64_t> row_met, symbol_met;  // the application that met it
  packed_key_table classes_by_key;
  // The application under way.
  const std::vector<int32_t>* left = nullptr;
  bool packed = false;
  uint64_t radix = 0;
  int32_t search_from = 0;  // no row before it holds one of the classes' first left symbols
};

// What the chase has done so far, counted for tests of its cost.
struct chase_work {
  int64_t visits = 0;         // dependencies a sweep looked at
  int64_t applications = 0;   // dependencies applied
  int64_t cells_grouped = 0;  // left-side cells read grouping all rows
};

class chase_engine {
 public:
  // Codes the initial tableau of `record` (built by kezd_feltolt) and keeps
  // `record` to work on; call once.
  void start(v_matrix& record);
  // One algoritmus call.
  bool pass();

  chase_work work() const {
    chase_work done = work_;
    done.applications = applications_;
    return done;
  }

 private:
  void write_cell(int32_t row, int32_t col, int32_t symbol);
  void write_strings();
  void end_sweep();
  void note_ran(size_t fd);
  void note_written(size_t fd);
  template <typename apply_function>
  bool sweep(apply_function&& apply);
  bool is_stale(size_t fd) const;
  void group_all_rows(size_t fd);
  bool apply_pass(size_t fd);
  bool apply_pass_traced(size_t fd);
  bool apply_renaming(size_t fd, std::vector<std::vector<int32_t>>& parent);
  void finish_by_renaming();

  // The shortcut, by its phases (chase_shortcut.cpp).
  template <bool traced>
  int apply_to_dirty_rows(size_t fd);
  bool collect_dirty_rows(size_t fd);
  void find_classes(size_t fd);
  void find_heads(size_t fd);
  template <bool traced>
  bool write_classes(size_t fd);
  int32_t class_of(int32_t row);
  int32_t first_row_holding(int32_t col, int32_t symbol) const {
    return symbol == 0 ? tableau_.first_a_row[col] : symbol - 1;
  }

  v_matrix* record_ = nullptr;
  chase_trace* trace_ = nullptr;  // the record's, while tracing
  coded_tableau tableau_;
  dependency_columns dependencies_;
  write_log log_;
  pending_dependencies pending_;
  left_signatures signatures_;
  int32_t grouped_side_ = -1;  // the signed side that groups_ holds the classes of, or -1
  repeat_detector repeats_;
  row_groups groups_;
  shortcut_scratch shortcut_;
  pass_order_steps held_steps_;
  int64_t calls_ = 0;
  int64_t applications_ = 0;
  chase_work work_;
  // The cells written since the strings of the record's tableau were last
  // brought up to date, a bit each, row by row, and the same bits in the
  // order set, while they are few.
  std::vector<uint64_t> written_cells_;
  std::vector<size_t> written_list_;
};

// The hot write: every cell the chase changes goes through here.
inline void chase_engine::write_cell(int32_t row, int32_t col, int32_t symbol) {
  int32_t& cell = tableau_.symbols[col][row];
  repeats_.note_write(row, col, cell, symbol);
  if (signatures_.is_signed(col)) signatures_.note(row, col, cell, symbol);
  int32_t* count = tableau_.holders_of(col);
  --count[cell];
  ++count[symbol];
  if (symbol == 0) tableau_.first_a_row[col] = std::min(tableau_.first_a_row[col], row);
  cell = symbol;
  const size_t bit =
      static_cast<size_t>(row) * static_cast<size_t>(tableau_.cols) + static_cast<size_t>(col);
  uint64_t& word = written_cells_[bit / 64];
  const uint64_t mask = uint64_t{1} << (bit % 64);
  if ((word & mask) == 0) {
    word |= mask;
    // Past a sixteenth of the bitmap's words, the bitmap is swept instead.
    if (written_list_.size() * 16 <= written_cells_.size()) written_list_.push_back(bit);
  }
  log_.note(row, col, applications_);
}

#endif  // LOSSLESS_CHASE_ENGINE_H_
