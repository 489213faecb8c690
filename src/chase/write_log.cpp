// The log of writes.
#include "write_log.h"

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void write_log::start(int32_t cols, int32_t rows) {
  const auto columns = static_cast<size_t>(cols);
  rows_.assign(columns, {});
  base_.assign(columns, 0);
  sweep_start_.assign(columns, 0);
  max_length_ = std::max<size_t>(256, static_cast<size_t>(rows) / 4);
  last_write_.assign(columns, 0);
  column_sweep_.assign(columns, -1);
}

void write_log::start_shapes(size_t shapes) {
  ran_at_.assign(shapes, -1);
  seen_.assign(shapes, {});
}

void write_log::note_ran(int32_t shape, const std::vector<int32_t>& columns, int64_t application) {
  ran_at_[shape] = application;
  auto& seen = seen_[shape];
  seen.clear();
  for (int32_t c : columns) seen.push_back(base_[c] + static_cast<int64_t>(rows_[c].size()));
}

void write_log::end_sweep() {
  auto move_on = [&](int32_t c) {
    auto& rows = rows_[c];
    const int64_t drop = sweep_start_[c] - base_[c];
    if (drop > 0) {
      rows.erase(rows.begin(), rows.begin() + drop);
      base_[c] = sweep_start_[c];
    }
    sweep_start_[c] = base_[c] + static_cast<int64_t>(rows.size());
  };
  // A column whose log neither grew in this sweep nor in the one before
  // holds no row logged before this sweep began.
  for (int32_t c : last_sweep_columns_) {
    if (column_sweep_[c] != sweep_) move_on(c);
  }
  for (int32_t c : sweep_columns_) move_on(c);
  last_sweep_columns_.swap(sweep_columns_);
  sweep_columns_.clear();
  ++sweep_;
}
