// A 64-bit key for a symbol standing in a cell, for hashes kept up to date
// by xor at every write: the tableau's hash (repeat_detector.h) and the
// rows' signatures of long left sides (left_signatures.h).
#ifndef LOSSLESS_CELL_KEY_H_
#define LOSSLESS_CELL_KEY_H_

#include <cstdint>

// The coordinates spread by odd constants, then the finaliser of
// SplitMix64, so that keys of nearby cells share no bit pattern.
inline uint64_t cell_key(int32_t row, int32_t col, int32_t symbol) {
  uint64_t x = static_cast<uint64_t>(static_cast<uint32_t>(row)) * 0x9E3779B97F4A7C15ULL ^
               static_cast<uint64_t>(static_cast<uint32_t>(col)) * 0xC2B2AE3D27D4EB4FULL ^
               static_cast<uint64_t>(static_cast<uint32_t>(symbol)) * 0x165667B19E3779F9ULL;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

#endif  // LOSSLESS_CELL_KEY_H_
