// The repeat detector: finds the pass after which the chase's tableau is one
// that an earlier pass left, so that passes that would cycle forever end.
//
// A 64-bit hash of the tableau is kept up to date at every write (Zobrist
// hashing: the xor of a key per cell and symbol). After every pass its hash
// is looked up among the hashes of the earlier passes; when one comes back,
// the tableau is saved as a checkpoint and, if the passes really cycle, it
// comes back after as many passes again, when it is compared whole. So a
// cycle is caught within two of its periods from where it starts, and a
// hash collision costs one comparison, never a wrong answer.
#ifndef LOSSLESS_REPEAT_DETECTOR_H_
#define LOSSLESS_REPEAT_DETECTOR_H_

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cell_key.h"

class repeat_detector {
 public:
  // The cell (row, col) goes from `before` to `after`.
  void note_write(int32_t row, int32_t col, int32_t before, int32_t after) {
    hash_ ^= cell_key(row, col, before) ^ cell_key(row, col, after);
  }

  // Call after every pass that wrote, numbered from 1, with the tableau as
  // it now stands (by column, then row): whether it is one that an earlier
  // pass left.
  bool after_pass(int64_t call, const std::vector<std::vector<int32_t>>& symbols);

  // The pass that left the tableau found again (valid once after_pass said
  // true).
  int64_t repeat_of() const { return repeat_of_; }

  // Frees the checkpoint, which the finishing chase no longer needs.
  void drop_checkpoint() { std::vector<std::vector<int32_t>>().swap(checkpoint_); }

  uint64_t hash() const { return hash_; }

 private:
  uint64_t hash_ = 0;
  std::unordered_map<uint64_t, int64_t> call_of_hash_;  // the latest pass that left it
  int64_t check_at_ = 0;                                // 0: no comparison pending
  int64_t repeat_of_ = 0;                               // the pass that left `checkpoint_`
  uint64_t checkpoint_hash_ = 0;
  std::vector<std::vector<int32_t>> checkpoint_;
};

#endif  // LOSSLESS_REPEAT_DETECTOR_H_
