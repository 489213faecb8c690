// The dependencies compiled to columns, once, before the first pass: each
// side as column indices, whether the dependency can ever write, and its
// shape (the left and the right columns as sets), which dependencies that
// act alike share.
#ifndef LOSSLESS_DEPENDENCY_COLUMNS_H_
#define LOSSLESS_DEPENDENCY_COLUMNS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct dependency_columns {
  // Compiles `fds` with `column_of` (an attribute's column, or -1).
  // `holds_no_symbol_twice(c)` tells whether no two rows share a symbol in
  // column c, as the tableau stands.
  void compile(
      const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>& fds,
      int32_t col_count, const std::function<int32_t(const std::string&)>& column_of,
      const std::function<bool(int32_t)>& holds_no_symbol_twice);

  size_t size() const { return shape.size(); }

  // Per dependency: its left columns, ascending and distinct; its right
  // columns, distinct, in the order written, none of them on the left.
  std::vector<std::vector<int32_t>> left, right;
  // All names of the dependency are attributes, and it can write: its
  // right side names a column outside its left side, and none of its left
  // columns is one that nothing writes and no two rows share a symbol in.
  std::vector<char> usable;
  // Per dependency: its shape's index; -1 for one that is never applied.
  std::vector<int32_t> shape;
  // Per shape: its left columns then its right columns, each sorted.
  std::vector<std::vector<int32_t>> shape_columns;
};

#endif  // LOSSLESS_DEPENDENCY_COLUMNS_H_
