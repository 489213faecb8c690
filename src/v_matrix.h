// The lossless-join test of a decomposition: the record of one test, its
// input reader, the tableau and the chase.
#ifndef LOSSLESS_V_MATRIX_H_
#define LOSSLESS_V_MATRIX_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// What keeps an input from being chased: the first fault met.
enum class fault_kind {
  none,
  no_arrow,       // a dependency line without "->"; `text` is the line
  unknown_name,   // a dependency names no attribute; `text` is the name
  unreadable,     // reading failed (not the end of the input); no `text`
  out_of_memory,  // a line, or the input, is more than the memory to be had
};

struct input_fault_info {
  fault_kind kind = fault_kind::none;
  // Line of the input file, from 1; 0 when none. For unreadable and
  // out_of_memory, the line being read, which is not echoed.
  int64_t line = 0;
  std::string text;  // the line or name as read, unquoted, unescaped
};

// The chase as it runs, for explanations: recorded by `algoritmus` when
// v_matrix::trace points to one. Symbols are coded as in the chase: 0 for
// "a", k + 1 for the initial symbol of row k (in the step's column).
struct chase_trace {
  // One step: one group and one right column of a pass, or one renaming of
  // the finishing chase. Rows u and v agree on every left column of the
  // dependency; as the tableau stood before the step, v held `after` in
  // `column`. Every written cell held what u held there (a renaming), or
  // u is the written row itself (a pass: then each write has its own
  // `before`, and v is the first row of the group holding "a", or else the
  // group's first row).
  struct write {
    int32_t row;
    int32_t before;
  };
  struct step {
    int32_t call;  // the algoritmus call, from 1
    bool renaming;
    int32_t dependency;  // index into fds
    int32_t column;
    int32_t group;  // index into `groups`
    int32_t u;      // pass: -1, each write's own row
    int32_t v;
    int32_t after;
    std::vector<write> writes;  // in the order written
  };
  std::vector<step> steps;
  // Rows that agree on a dependency's left columns, ascending; a pass step's
  // group, a renaming step's class.
  std::vector<std::vector<int32_t>> groups;
  // Past this many rows in `groups`, no more groups are recorded: steps get
  // group -1, `groups_left_out` is set, and the passes take the shortcuts
  // of a plain run (which never list whole groups).
  size_t group_row_limit = SIZE_MAX;
  size_t group_row_count = 0;
  bool groups_left_out = false;
  // Recording stops, with `truncated` set, past this many writes.
  size_t write_limit = SIZE_MAX;
  size_t write_count = 0;
  bool truncated = false;
  // The call after which the tableau was found to be one it had after an
  // earlier call (both from 1), and the finishing chase began; 0 if none.
  int64_t repeat_call = 0;
  int64_t repeat_of_call = 0;
};

// The distinguished symbol of the tableau.
inline constexpr char distinguished_symbol[] = "a";

// Decimal text of n, with "-" before a negative value.
std::string IntToString(int32_t n);

// Input text as the console quotes it: control bytes (below 32, and 127)
// written as \xNN so that none reaches a terminal, and cut after 200 bytes
// (not inside a UTF-8 character) with "...".
std::string console_quote(const std::string& text);

// The text with control bytes (below 32, and 127) written as \xNN.
std::string escape_control_bytes(const std::string& text);

// The names of a schema line or of a side of a dependency: the text split at
// every comma (a text without a comma, the empty text included, is one name).
std::vector<std::string> split_names(const std::string& text);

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
  // A UTF-8 byte order mark that starts the input is dropped. A read error,
  // or a line or input larger than the memory to be had, ends the reading
  // with that fault.
  v_matrix(std::istream& in, std::ostream& out);
  v_matrix(const v_matrix&) = delete;
  v_matrix& operator=(const v_matrix&) = delete;

  // Builds the initial tableau; call once, while `matrix` is empty. Throws
  // std::bad_alloc, before building anything, unless tableau_fits_in_memory.
  void kezd_feltolt();

  // Whether the tableau and the chase's working data fit in the memory the
  // process can obtain.
  bool tableau_fits_in_memory() const;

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
  // The console message for the first fault: a dependency line that the
  // chase cannot apply (no "->", or a name that is no attribute; the text
  // quoted with control bytes as \xNN, cut after 200 bytes), a read error,
  // or a line or input too large for memory; empty if none.
  std::string input_fault;
  // The same fault, for other faces of the tool.
  input_fault_info fault;
  // The line of the input file, from 1, of each entry of `fds`.
  std::vector<int64_t> fd_lines;
  // Where algoritmus records its steps; null for a plain run.
  chase_trace* trace = nullptr;

 private:
  // Working data of the chase, kept between passes. A symbol is coded as an
  // integer in the column it belongs to: 0 for "a", k + 1 for the initial
  // symbol of row k.
  struct chase_state {
    std::vector<std::vector<int32_t>> symbols;   // by column, then row
    std::vector<std::vector<int32_t>> fd_left;   // per dependency, distinct
    std::vector<std::vector<int32_t>> fd_right;  // distinct, none on the left
    // All names of the dependency are attributes, and it can write: its
    // right side names a column outside its left side, and none of its left
    // columns is one that nothing writes and no two rows share a symbol in.
    std::vector<char> fd_usable;
    // Dependencies with the same left columns and the same right columns
    // act alike: they share one record of when they last ran (its index;
    // -1 for a dependency that is never applied).
    std::vector<int32_t> fd_record;
    std::vector<std::vector<int32_t>> record_columns;  // left, right; sorted
    // A dependency stays satisfied until a cell of one of its columns is
    // written; steps number the applications of dependencies.
    std::vector<int64_t> column_written;  // step of the latest write
    std::vector<int64_t> fd_applied;      // per record: latest step, or -1
    int64_t step = 0;
    // The rows written in each column, in order, kept from the start of the
    // previous round (a pass, or a round of the renaming chase) on: a
    // dependency's classes can only have changed where a row of one of its
    // columns was written since it ran. Positions count from the column's
    // first write ever; `fd_seen` holds the log ends, in the order of the
    // record's columns, after the dependency last ran.
    std::vector<std::vector<int32_t>> written_rows;
    std::vector<int64_t> log_base;              // position of written_rows[c][0]
    std::vector<int64_t> round_start;           // log end when this round began
    std::vector<std::vector<int64_t>> fd_seen;  // per record
    // The columns written in this round and in the one before: only their
    // logs change at the end of a round.
    std::vector<int32_t> round_columns, last_round_columns;
    std::vector<int64_t> column_round;  // round that listed the column
    int64_t round = 0;
    // Per column and symbol (column by column): how many rows hold it; per
    // column, a row that no row holding "a" comes before.
    std::vector<int32_t> holders;
    std::vector<int32_t> first_a_row;
    // Repeat detection: a hash of the tableau kept up to date at every
    // write, the latest call that left each hash, and a tableau saved to be
    // compared whole at call `repeat_check_at` (0: none pending).
    uint64_t tableau_hash = 0;
    int64_t calls = 0;
    std::unordered_map<uint64_t, int64_t> call_of_hash;
    int64_t repeat_check_at = 0;
    int64_t repeat_of = 0;  // the call that left `checkpoint`
    uint64_t checkpoint_hash = 0;
    std::vector<std::vector<int32_t>> checkpoint;
    // Scratch for grouping rows by projection.
    std::vector<int32_t> next_row, class_tail, heads, slots;
    std::vector<uint64_t> slot_keys;
    // Scratch for grouping only the rows written since a dependency ran.
    std::vector<int32_t> dirty, dirty_next, dirty_first, reps, rep_next;
    std::vector<int32_t> class_head, class_clean, symbol_rep, first_count;
    std::vector<int32_t> symbol_open, symbol_unseen;
    std::vector<int64_t> row_stamp, symbol_stamp;
    // The cells written since the strings of `matrix` were last brought up
    // to date, a bit each, row by row, and the same bits in the order set.
    std::vector<uint64_t> written_cells;
    // Steps recorded by the shortcut, keyed by the first row of their group
    // and the rank of their column, to be put in the order of a pass.
    std::vector<std::pair<std::pair<int32_t, size_t>, chase_trace::step>> pending_steps;
    std::vector<size_t> written_list;
  };

  int32_t* holders_of(int32_t col) {
    return &chase.holders[static_cast<size_t>(col) * (static_cast<size_t>(row_count) + 1)];
  }
  void start_chase();
  void load_columns();
  bool is_stale(size_t fd) const;
  void group_rows(const std::vector<int32_t>& left);
  template <bool traced>
  int apply_to_dirty_rows(size_t fd);
  void note_applied(size_t fd);
  void end_round();
  void write_cell(int32_t row, int32_t col, int32_t symbol);
  void write_strings();
  bool apply_pass(size_t fd);
  bool apply_pass_traced(size_t fd);
  bool found_repeat();
  bool tracing() const;
  int32_t trace_group(int32_t head);
  void flush_traced_steps();
  chase_trace::step& trace_step(bool renaming, size_t fd, int32_t col, int32_t group, int32_t u,
                                int32_t v, int32_t after);
  bool apply_renaming(size_t fd, std::vector<std::vector<int32_t>>& parent);
  void finish_by_renaming();

  chase_state chase;
};

#endif  // LOSSLESS_V_MATRIX_H_
