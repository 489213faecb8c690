// The log of writes: which cells a dependency's columns had written since
// the dependency last ran, and so whether it may change anything (it is
// stale) and which rows it has not yet seen.
//
// Per column, the rows written in it, in order, kept from the start of the
// previous sweep on: a dependency's classes can only have changed where a
// row of one of its columns was written since it ran. Positions count from
// the column's first write ever. Dependencies of one shape (the same left
// and the same right columns) act alike and share their entry here: the
// application at which the shape last ran and, in the order of its columns,
// the log ends it had seen then.
#ifndef LOSSLESS_WRITE_LOG_H_
#define LOSSLESS_WRITE_LOG_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class write_log {
 public:
  // A log with no writes, for `cols` columns of `rows` rows.
  void start(int32_t cols, int32_t rows);
  // Entries for `shapes` shapes, none of which has run.
  void start_shapes(size_t shapes);

  // Row `row` of column `col` is written by application `application`.
  void note(int32_t row, int32_t col, int64_t application) {
    if (column_sweep_[col] != sweep_) {
      column_sweep_[col] = sweep_;
      sweep_columns_.push_back(col);
    }
    last_write_[col] = application;
    // A long log is dropped: the dependencies that have not read it group
    // all rows instead.
    auto& rows = rows_[col];
    if (rows.size() >= max_length_) {
      base_[col] += static_cast<int64_t>(rows.size());
      rows.clear();
    }
    rows.push_back(row);
  }

  // The application of the latest write in `col` (0: none yet).
  int64_t last_write(int32_t col) const { return last_write_[col]; }

  // The columns written in the sweep under way, each once.
  const std::vector<int32_t>& columns_written_in_sweep() const { return sweep_columns_; }

  bool has_run(int32_t shape) const { return ran_at_[shape] >= 0; }

  // Whether a dependency of the shape may change something: the shape has
  // not run yet, or a cell of one of its `columns` was written since.
  // Applying a dependency twice changes nothing the second time.
  bool is_stale(int32_t shape, const std::vector<int32_t>& columns) const {
    const int64_t ran = ran_at_[shape];
    if (ran < 0) return true;
    for (int32_t c : columns) {
      if (last_write_[c] > ran) return true;
    }
    return false;
  }

  // The shape, with these `columns`, ran at `application`.
  void note_ran(int32_t shape, const std::vector<int32_t>& columns, int64_t application);

  // The rows written in `col`, the shape's `k`th column, since the shape
  // last ran, as [*begin, *end); false when that part of the log was dropped.
  bool unseen_rows(int32_t shape, size_t k, int32_t col, const int32_t** begin,
                   const int32_t** end) const {
    const auto& rows = rows_[col];
    const int64_t seen = seen_[shape][k];
    if (seen < base_[col]) return false;
    *begin = rows.data() + (seen - base_[col]);
    *end = rows.data() + rows.size();
    return true;
  }

  // Ends a sweep. Every dependency that a write of the previous sweep made
  // stale has run since: the rows logged before this sweep began are needed
  // no more.
  void end_sweep();

 private:
  std::vector<std::vector<int32_t>> rows_;  // per column
  std::vector<int64_t> base_;               // position of rows_[c][0]
  std::vector<int64_t> sweep_start_;        // log end when this sweep began
  size_t max_length_ = 0;
  std::vector<int64_t> last_write_;         // per column: its latest write's application
  std::vector<int64_t> ran_at_;             // per shape: its latest application, or -1
  std::vector<std::vector<int64_t>> seen_;  // per shape
  // The columns written in this sweep and in the one before: only their
  // logs change at the end of a sweep.
  std::vector<int32_t> sweep_columns_, last_sweep_columns_;
  std::vector<int64_t> column_sweep_;  // the sweep that listed the column
  int64_t sweep_ = 0;
};

#endif  // LOSSLESS_WRITE_LOG_H_
