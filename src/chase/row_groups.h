// Grouping rows by their left-side symbols: the classes of rows that agree
// on a dependency's left columns.
#ifndef LOSSLESS_ROW_GROUPS_H_
#define LOSSLESS_ROW_GROUPS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

// A hash table from the packed left-side symbols of a row to an int32_t
// (open addressing, linear probing). Up to three symbols of at most 2^21
// values pack into one exact key, so keys are compared, never rows.
class packed_key_table {
 public:
  // Whether `columns` symbols of a tableau of `rows` rows pack into a key.
  static bool fits(size_t columns, int32_t rows) { return columns <= 3 && rows < (1 << 21); }

  // The key of `row`'s symbols in the `left` columns of `symbols` (by
  // column, then row); `radix` is the number of symbols of a column.
  static uint64_t key_of(const std::vector<std::vector<int32_t>>& symbols,
                         const std::vector<int32_t>& left, int32_t row, uint64_t radix) {
    uint64_t key = 0;
    for (int32_t c : left) key = key * radix + static_cast<uint64_t>(symbols[c][row]);
    return key;
  }

  // Empties the table, with room for `entries` keys.
  void reset(size_t entries) {
    size_ = 2;
    shift_ = 63;
    while (size_ < 2 * entries) {
      size_ *= 2;
      --shift_;
    }
    values_.assign(size_, -1);
    keys_.resize(size_);
  }

  // The value of `key`: -1 for a key not met before, which is then kept.
  int32_t& at(uint64_t key) {
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    while (values_[slot] >= 0 && keys_[slot] != key) slot = (slot + 1) & (size_ - 1);
    keys_[slot] = key;
    return values_[slot];
  }

 private:
  std::vector<int32_t> values_;  // -1: an empty slot
  std::vector<uint64_t> keys_;
  size_t size_ = 0;  // a power of two
  int shift_ = 63;
};

// The classes of all rows on some left columns.
class row_groups {
 public:
  // Sorts the `rows` rows of `symbols` into classes of equal symbols in the
  // `left` columns. Leaves in heads() the first row of every class of two
  // or more rows, and chains the rows of each such class in ascending order
  // through next_row() (-1 ends).
  void group(const std::vector<std::vector<int32_t>>& symbols, const std::vector<int32_t>& left,
             int32_t rows);

  // As group, on a left side whose rows have `signature`s (equal symbols,
  // equal signatures); a row is compared whole with the head of the class
  // it joins. Returns the left cells read beyond one signature per row, or
  // -1 (the classes then unusable) where two rows share a signature but
  // not their symbols.
  int64_t group_by_signature(const std::vector<std::vector<int32_t>>& symbols,
                             const std::vector<int32_t>& left, int32_t rows,
                             const std::vector<uint64_t>& signature);

  std::vector<int32_t>& heads() { return heads_; }
  const std::vector<int32_t>& next_row() const { return next_row_; }

 private:
  void join(int32_t head, int32_t row);

  std::vector<int32_t> next_row_, tail_, heads_;
  // Per symbol of the first left column: its first row (one left column),
  // or how many rows hold it (more).
  std::vector<int32_t> per_symbol_;
  packed_key_table packed_;
  std::vector<int32_t> wide_slots_;  // rows, for keys that do not pack
};

#endif  // LOSSLESS_ROW_GROUPS_H_
