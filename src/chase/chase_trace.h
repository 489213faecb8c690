// The chase as it runs, for explanations: what `algoritmus` records when
// v_matrix::trace points to a chase_trace, and the recorders that write it.
#ifndef LOSSLESS_CHASE_TRACE_H_
#define LOSSLESS_CHASE_TRACE_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Symbols are coded as in the chase: 0 for "a", k + 1 for the initial
// symbol of row k (in the step's column).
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

// Whether `trace` is there and still recording.
inline bool is_tracing(const chase_trace* trace) { return trace != nullptr && !trace->truncated; }

// Appends a step with no writes yet and returns it.
chase_trace::step& trace_step(chase_trace& trace, int64_t call, bool renaming, size_t fd,
                              int32_t col, int32_t group, int32_t u, int32_t v, int32_t after);

// Adds the write of `row`, which held `before`, to `step`.
inline void trace_write(chase_trace& trace, chase_trace::step& step, int32_t row, int32_t before) {
  if (++trace.write_count > trace.write_limit) trace.truncated = true;
  step.writes.push_back({row, before});
}

// Records the group whose rows are chained from `head` through `next_row`
// (-1 ends) and returns its index, or -1 once groups are left out.
int32_t trace_group(chase_trace& trace, int32_t head, const std::vector<int32_t>& next_row);

// Steps that the shortcut records class by class, held back to be put in
// the order of a pass: by the first row of their group, then by the rank of
// their column among the dependency's right columns.
class pass_order_steps {
 public:
  chase_trace::step& add(int32_t head, size_t rank, chase_trace::step step);
  // Moves the held steps into `trace` in that order, each step's writes by
  // row. They touch distinct cells, so the order changes nothing.
  void flush(chase_trace& trace);

 private:
  std::vector<std::pair<std::pair<int32_t, size_t>, chase_trace::step>> held_;
};

#endif  // LOSSLESS_CHASE_TRACE_H_
