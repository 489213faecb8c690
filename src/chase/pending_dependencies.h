// The dependencies that may be stale, as a work list in dependency order:
// a sweep visits only these, so it costs what was written since the last,
// not the number of dependencies. A dependency is pending from the end of
// any application that wrote one of its columns (left or right) until a
// sweep visits it; a pending dependency is still checked for staleness when
// visited, so the list may hold more than the stale ones, never fewer.
//
// The list is kept only while it pays: after a sweep that wrote in columns
// held by many dependencies (a quarter of them, counted with repeats), the
// next sweep visits every dependency instead, and nothing is marked during
// it; after one that wrote in few, the dependencies on its written columns
// are the list.
#ifndef LOSSLESS_PENDING_DEPENDENCIES_H_
#define LOSSLESS_PENDING_DEPENDENCIES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dependency_columns.h"

// Index of the lowest set bit of a nonzero word.
inline unsigned lowest_bit(uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(bits));
#else
  unsigned n = 0;
  for (; (bits & 1) == 0; bits >>= 1) ++n;
  return n;
#endif
}

class pending_dependencies {
 public:
  // For each of the `cols` columns, the usable dependencies of
  // `dependencies` that hold it; the list not in use, so that the first
  // sweep visits every dependency.
  void start(const dependency_columns& dependencies, int32_t cols);

  // Whether the sweep under way visits only the pending dependencies.
  bool in_use() const { return in_use_; }

  // At the end of a sweep that wrote in `written` columns: whether the next
  // one uses the list, which then holds at least the dependencies on them.
  void plan_next_sweep(const std::vector<int32_t>& written);

  // The first pending dependency at `from` or after it, or the number of
  // dependencies if there is none.
  size_t next(size_t from) const {
    size_t word = from / 64;
    if (word >= words_.size()) return count_;
    const uint64_t bits = words_[word] & (~uint64_t{0} << (from % 64));
    if (bits != 0) return word * 64 + lowest_bit(bits);
    return next_in_later_words(word + 1);
  }

  // The pass visits `fd`: it is no longer pending.
  void visit(size_t fd) {
    uint64_t& word = words_[fd / 64];
    word &= ~(uint64_t{1} << (fd % 64));
    if (word == 0) summary_[fd / 4096] &= ~(uint64_t{1} << (fd / 64 % 64));
  }

  // Column `col` was written (while the list is in use): the dependencies
  // holding it are pending.
  void note_written(int32_t col) {
    for (int32_t k = column_start_[col]; k < column_start_[col + 1]; ++k) {
      mark(static_cast<size_t>(column_dependencies_[k]));
    }
  }

 private:
  void mark(size_t fd) {
    words_[fd / 64] |= uint64_t{1} << (fd % 64);
    summary_[fd / 4096] |= uint64_t{1} << (fd / 64 % 64);
  }
  size_t next_in_later_words(size_t word) const;

  size_t count_ = 0;
  bool in_use_ = false;
  std::vector<uint64_t> words_;    // a bit per dependency
  std::vector<uint64_t> summary_;  // a bit per nonzero word of words_
  // Per column, the dependencies holding it: column_dependencies_ from
  // column_start_[c] to column_start_[c + 1].
  std::vector<int32_t> column_start_, column_dependencies_;
};

#endif  // LOSSLESS_PENDING_DEPENDENCIES_H_
