// Signatures of long left sides.
#include "left_signatures.h"

#include <algorithm>
#include <map>

#include "row_groups.h"

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void left_signatures::note(int32_t row, int32_t col, int32_t before, int32_t after) {
  // Xor undoes itself: the old symbol's key cancels out of the signature and the new one enters,
  // without reading the row's other cells.
  const uint64_t change = symbol_key(col, before) ^ symbol_key(col, after);
  for (int32_t k = column_start_[col]; k < column_start_[col + 1]; ++k) {
    const int32_t side = column_sides_[k];
    signatures_[side][row] ^= change;
    written_[side] = 1;
  }
}

void left_signatures::start(int32_t cols) {
  side_of_.clear();
  signatures_.clear();
  written_.clear();
  signed_column_.assign(static_cast<size_t>(cols), 0);
  // All zero, with one slot more than the columns: `sign` counts into it, so this must run first.
  column_start_.assign(static_cast<size_t>(cols) + 1, 0);
  column_sides_.clear();
}

void left_signatures::sign(const dependency_columns& dependencies,
                           const std::vector<std::vector<int32_t>>& symbols, int32_t rows) {
  const auto cols = static_cast<int32_t>(signed_column_.size());
  // 8 bytes a row per side against 4 a cell for the symbols: at most half.
  const size_t most_sides = std::min<size_t>(64, static_cast<size_t>(cols) / 4);
  side_of_.assign(dependencies.size(), -1);
  std::map<std::vector<int32_t>, int32_t> side_of_left;
  std::vector<const std::vector<int32_t>*> sides;
  for (size_t d = 0; d < dependencies.size(); ++d) {
    const auto& left = dependencies.left[d];
    if (!dependencies.usable[d] || packed_key_table::fits(left.size(), rows)) continue;
    auto it = side_of_left.find(left);
    if (it == side_of_left.end()) {
      // Goes on rather than stopping: a later dependency may still share a side already signed.
      // With 20 columns the bound is 5 sides, with 3 it is none.
      if (sides.size() == most_sides) continue;
      it = side_of_left.emplace(left, static_cast<int32_t>(sides.size())).first;
      // Map keys stay in place as others are inserted, so the pointer stays good.
      sides.push_back(&it->first);
    }
    side_of_[d] = it->second;
  }
  signatures_.assign(sides.size(), std::vector<uint64_t>(static_cast<size_t>(rows), 0));
  // Each side starts as written, so no grouping passes for current before one is made.
  written_.assign(sides.size(), 1);
  for (size_t s = 0; s < sides.size(); ++s) {
    auto& signature = signatures_[s];
    for (int32_t c : *sides[s]) {
      signed_column_[c] = 1;
      // Counted one slot up, so that the running sum gives starts: columns in 2 and 1 sides make
      // 0, 2, 1, then 0, 2, 3.
      ++column_start_[c + 1];
      const auto& column = symbols[c];
      for (int32_t r = 0; r < rows; ++r) signature[r] ^= symbol_key(c, column[r]);
    }
  }
  for (int32_t c = 0; c < cols; ++c) column_start_[c + 1] += column_start_[c];
  column_sides_.resize(static_cast<size_t>(column_start_[cols]));
  // The next free slot per column, on a copy because `note` needs the starts intact.
  std::vector<int32_t> filled(column_start_.begin(), column_start_.end() - 1);
  for (size_t s = 0; s < sides.size(); ++s) {
    for (int32_t c : *sides[s]) column_sides_[filled[c]++] = static_cast<int32_t>(s);
  }
}
