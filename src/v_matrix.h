// The lossless-join test of a decomposition: the record of one test, its
// input reader, the tableau and the chase.
#ifndef LOSSLESS_V_MATRIX_H_
#define LOSSLESS_V_MATRIX_H_

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The distinguished symbol of the tableau.
inline constexpr char distinguished_symbol[] = "a";

// Decimal text of n, with "-" before a negative value.
std::string IntToString(int32_t n);

// One test: the schemas and dependencies read from the input, the attribute
// list that gives the tableau its columns, and the tableau itself.
//
// A tableau cell holds "a", the distinguished symbol, or "b<row><column>",
// the symbol that the cell of that row started with. Symbols are distinct
// only within their column; the chase only ever copies a symbol within its
// column, so every cell holds "a" or the initial symbol of some row.
class v_matrix {
 public:
  // Reads the whole test from `in`, echoing every line read to `out` (LF
  // line ends, flushed line by line). Keeps no reference to either stream.
  v_matrix(std::istream& in, std::ostream& out);
  v_matrix(const v_matrix&) = delete;
  v_matrix& operator=(const v_matrix&) = delete;

  // Builds the initial tableau; call once, while `matrix` is empty. Throws
  // std::bad_alloc when the tableau cannot fit in the machine's memory.
  void kezd_feltolt();

  // One chase pass: applies every dependency of `fds` once, in order, and
  // returns whether any cell changed. Requires kezd_feltolt and leaves the
  // cells of `matrix` to this function alone. When the passes come back to
  // a tableau they already had, they would never settle: the call then
  // finishes the chase by renaming symbols column-wide, so the next call
  // returns false. Dependencies that name a non-attribute are passed over.
  bool algoritmus();

  // Whether some row is all "a", that is, the decomposition is lossless.
  bool check() const;

  // Column of an attribute name, or -1. Relies on `attributes` being sorted
  // and free of repeats, as the reader leaves it.
  int32_t indexof(std::string name) const;

  std::vector<std::vector<std::string>> matrix;
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> fds;
  std::vector<std::set<std::string>> schemas;
  std::vector<std::string> attributes;
  int32_t row_count = 0;
  int32_t col_count = 0;
  // The console message for the first dependency line that the chase
  // cannot apply (no "->", or a name that is no attribute); empty if none.
  std::string input_fault;

 private:
  // Working data of the chase, kept between passes. A symbol is coded as an
  // integer in the column it belongs to: 0 for "a", k + 1 for the initial
  // symbol of row k.
  struct chase_state {
    std::vector<std::vector<int32_t>> symbols;  // by column, then row
    std::vector<std::vector<int32_t>> fd_left;  // per dependency, distinct
    std::vector<std::vector<int32_t>> fd_right;  // distinct, none on the left
    std::vector<char> fd_usable;  // all names of the dependency are attributes
    // A dependency stays satisfied until a cell of one of its columns is
    // written; steps number the applications of dependencies.
    std::vector<int64_t> column_written;  // step of the latest write
    std::vector<int64_t> fd_applied;  // step of the latest application, or -1
    int64_t step = 0;
    // The rows written in each column, in order, kept from the start of the
    // previous round (a pass, or a round of the renaming chase) on: a
    // dependency's classes can only have changed where a row of one of its
    // columns was written since it ran. Positions count from the column's
    // first write ever; `fd_seen` holds the log ends, left columns then
    // right, after the dependency last ran.
    std::vector<std::vector<int32_t>> written_rows;
    std::vector<int64_t> log_base;  // position of written_rows[c][0]
    std::vector<int64_t> round_start;  // log end when this round began
    std::vector<std::vector<int64_t>> fd_seen;
    // Repeat detection: a hash of the tableau kept up to date at every write,
    // and a checkpoint saved after calls 1, 2, 4, 8, ... (Brent's method).
    uint64_t tableau_hash = 0;
    int64_t calls = 0;
    int64_t next_checkpoint = 1;
    uint64_t checkpoint_hash = 0;
    std::vector<std::vector<int32_t>> checkpoint;
    // Scratch for grouping rows by projection.
    std::vector<int32_t> next_row, class_tail, heads, slots;
    std::vector<uint64_t> slot_keys;
    // Scratch for grouping only the rows written since a dependency ran.
    std::vector<int32_t> dirty, dirty_next, dirty_first, reps, rep_next;
    std::vector<int32_t> class_head, class_clean, symbol_rep, first_count;
    std::vector<int64_t> row_stamp, symbol_stamp;
    // The cells written since the strings of `matrix` were last brought up
    // to date, a bit each, row by row.
    std::vector<uint64_t> written_cells;
  };

  void start_chase();
  void load_columns();
  bool is_stale(size_t fd) const;
  void group_rows(const std::vector<int32_t>& left);
  int apply_to_dirty_rows(size_t fd);
  void note_applied(size_t fd);
  void end_round();
  void write_cell(int32_t row, int32_t col, int32_t symbol);
  void write_strings();
  bool apply_pass(size_t fd);
  bool apply_renaming(size_t fd, std::vector<std::vector<int32_t>>& parent);
  void finish_by_renaming();

  chase_state chase;
};

#endif  // LOSSLESS_V_MATRIX_H_
