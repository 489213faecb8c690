// Grouping rows by their left-side symbols.
#include "row_groups.h"

// A class must receive its head first, which sets the tail that later calls read, and then its
// other rows in ascending order.
inline void row_groups::join(int32_t head, int32_t row) {
  if (head == row) {
    tail_[row] = row;
    return;
  }
  // The tail equals the head only while the class has one row, so the head is listed once, when
  // the second row arrives.
  if (tail_[head] == head) heads_.push_back(head);
  next_row_[tail_[head]] = row;
  tail_[head] = row;
}

void row_groups::group(const std::vector<std::vector<int32_t>>& symbols,
                       const std::vector<int32_t>& left, int32_t rows) {
  next_row_.assign(static_cast<size_t>(rows), -1);
  tail_.resize(static_cast<size_t>(rows));
  heads_.clear();

  if (left.empty()) {
    // With no left columns all rows agree, so they form one class headed by row 0.
    for (int32_t r = 0; r < rows; ++r) join(0, r);
    return;
  }
  if (left.size() == 1) {
    // Symbols of a column are 0..rows: index the first row of each directly.
    auto& first = per_symbol_;
    first.assign(static_cast<size_t>(rows) + 1, -1);
    const auto& column = symbols[left[0]];
    for (int32_t r = 0; r < rows; ++r) {
      int32_t& head = first[column[r]];
      if (head < 0) head = r;
      join(head, r);
    }
    return;
  }
  // A row alone with its symbol in the first left column is a class of its
  // own: only the others are hashed.
  auto& count = per_symbol_;
  count.assign(static_cast<size_t>(rows) + 1, 0);
  const auto& first = symbols[left[0]];
  for (int32_t r = 0; r < rows; ++r) ++count[first[r]];
  size_t shared = 0;
  // Counts rows, not symbols, to bound the keys to be hashed: the column 1, 2, 1, 1 gives 3.
  for (int32_t r = 0; r < rows; ++r) shared += count[first[r]] > 1;

  if (packed_key_table::fits(left.size(), rows)) {
    packed_.reset(shared);
    // Symbols run from 0 to rows, so this radix keeps packed keys distinct: with 9 rows, symbols 3
    // and 4 give 34.
    const uint64_t radix = static_cast<uint64_t>(rows) + 1;
    for (int32_t r = 0; r < rows; ++r) {
      if (count[first[r]] < 2) {
        join(r, r);
        continue;
      }
      int32_t& head = packed_.at(packed_key_table::key_of(symbols, left, r, radix));
      // Storing the row also marks the slot as taken, since a negative value means empty.
      if (head < 0) head = r;
      join(head, r);
    }
    return;
  }
  // Keys that do not pack: a table of rows, compared on their symbols.
  size_t size = 2;
  while (size < 2 * shared) size *= 2;
  // At least twice as many slots as hashed rows leaves an empty one to end each probe, and a power
  // of two lets the mask wrap.
  wide_slots_.assign(size, -1);
  auto same_symbols = [&](int32_t a, int32_t b) {
    for (int32_t c : left) {
      if (symbols[c][a] != symbols[c][b]) return false;
    }
    return true;
  };
  for (int32_t r = 0; r < rows; ++r) {
    if (count[first[r]] < 2) {
      join(r, r);
      continue;
    }
    // The hash only picks where probing starts; same_symbols decides membership.
    uint64_t h = 0;
    for (int32_t c : left) {
      h = (h ^ static_cast<uint64_t>(symbols[c][r])) * 0x9E3779B97F4A7C15ULL;
      h ^= h >> 29;
    }
    size_t slot = h & (size - 1);
    while (wide_slots_[slot] >= 0 && !same_symbols(wide_slots_[slot], r)) {
      slot = (slot + 1) & (size - 1);
    }
    if (wide_slots_[slot] < 0) wide_slots_[slot] = r;
    join(wide_slots_[slot], r);
  }
}

int64_t row_groups::group_by_signature(const std::vector<std::vector<int32_t>>& symbols,
                                       const std::vector<int32_t>& left, int32_t rows,
                                       const std::vector<uint64_t>& signature) {
  next_row_.assign(static_cast<size_t>(rows), -1);
  tail_.resize(static_cast<size_t>(rows));
  heads_.clear();
  packed_.reset(static_cast<size_t>(rows));
  int64_t compared = 0;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t& head = packed_.at(signature[r]);
    if (head < 0) {
      head = r;
    } else {
      compared += static_cast<int64_t>(left.size());
      // Comparing with the head is enough, because the earlier rows of the class matched it too.
      for (int32_t c : left) {
        if (symbols[c][r] != symbols[c][head]) return -1;
      }
    }
    join(head, r);
  }
  return compared;
}
