// The generator's random numbers: xoshiro256** seeded by splitmix64, and
// draws below a bound by rejection, so that a seed gives the same numbers
// with every compiler and standard library (the distributions of <random>
// are free to differ between them).
#ifndef LOSSLESS_EXERCISE_RANDOM_H_
#define LOSSLESS_EXERCISE_RANDOM_H_

#include <cstdint>

class exercise_random {
 public:
  explicit exercise_random(uint64_t seed) {
    for (uint64_t& word : state_) word = splitmix64(seed);
  }

  uint64_t next() {
    const uint64_t result = rotate(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotate(state_[3], 45);
    return result;
  }

  // Uniform in 0 .. bound - 1 (bound at least 1): draws past the largest
  // multiple of the bound are drawn again, so no value is favoured.
  uint32_t below(uint32_t bound) {
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t x = next();
    while (x >= limit) x = next();
    return static_cast<uint32_t>(x % bound);
  }
  // Uniform in lo .. hi (lo <= hi).
  int32_t between(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(below(static_cast<uint32_t>(hi - lo + 1)));
  }
  // True with probability percent / 100.
  bool chance(uint32_t percent) { return below(100) < percent; }

  // The seed of the splitmix64 sequence that starts from `x`, stepped on.
  static uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  static uint64_t rotate(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t state_[4];
};

#endif  // LOSSLESS_EXERCISE_RANDOM_H_
