// Signatures of long left sides: for each left side of more than three
// columns (one that does not pack into a key), a 64-bit signature per row of
// its symbols there, kept up to date at every write. Rows are grouped on
// such a side by their signatures, a row compared whole only with the head
// of the class it joins, so a grouping reads about one value per row, not
// one per left cell; and the classes of a side stay valid while nothing is
// written in its columns, so dependencies on one side share one grouping.
#ifndef LOSSLESS_LEFT_SIGNATURES_H_
#define LOSSLESS_LEFT_SIGNATURES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cell_key.h"
#include "dependency_columns.h"

class left_signatures {
 public:
  // No side signed; `cols` columns.
  void start(int32_t cols);
  // Signs the long left sides of `dependencies`, up to a bound that keeps
  // the signatures within half the memory of the tableau's symbols, from
  // `symbols` (by column, then row) as they stand.
  void sign(const dependency_columns& dependencies,
            const std::vector<std::vector<int32_t>>& symbols, int32_t rows);

  // The signed side of a dependency's left columns, or -1.
  int32_t side_of(size_t fd) const { return fd < side_of_.size() ? side_of_[fd] : -1; }
  const std::vector<uint64_t>& signatures(int32_t side) const { return signatures_[side]; }

  // Whether some signed side holds `col`.
  bool is_signed(int32_t col) const { return signed_column_[col] != 0; }

  // The cell (row, col) of a signed column goes from `before` to `after`.
  // Out of line: the hot write only tests is_signed.
  void note(int32_t row, int32_t col, int32_t before, int32_t after);

  // Whether a cell of the side's columns was written since clear_written.
  bool written(int32_t side) const { return written_[side] != 0; }
  void clear_written(int32_t side) { written_[side] = 0; }

  // A signature is the xor of the keys of its row's symbols, the row taken
  // as 0: rows with the same symbols have the same signature.
  static uint64_t symbol_key(int32_t col, int32_t symbol) { return cell_key(0, col, symbol); }

 private:
  std::vector<int32_t> side_of_;                   // per dependency
  std::vector<std::vector<uint64_t>> signatures_;  // per side, per row
  std::vector<char> written_;                      // per side
  std::vector<char> signed_column_;                // per column
  // Per column, the sides holding it: column_sides_ from column_start_[c]
  // to column_start_[c + 1].
  std::vector<int32_t> column_start_, column_sides_;
};

#endif  // LOSSLESS_LEFT_SIGNATURES_H_
