// The repeat detector on sequences of tableaux, one per pass: the pass at
// which it reports a repeat, and the pass that left the tableau found again.
#include "repeat_detector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tableau = std::vector<std::vector<int32_t>>;  // by column, then row

// A distinct 2 x 2 tableau for each letter.
tableau state(char letter) {
  const int32_t k = letter - 'A';
  return {{k % 3, k / 3}, {0, 1}};
}

// Writes the cells in which `to` differs from `now`, as the chase does.
void write(repeat_detector& detector, tableau& now, const tableau& to) {
  for (size_t c = 0; c < now.size(); ++c) {
    for (size_t r = 0; r < now[c].size(); ++r) {
      if (now[c][r] == to[c][r]) continue;
      detector.note_write(static_cast<int32_t>(r), static_cast<int32_t>(c), now[c][r], to[c][r]);
      now[c][r] = to[c][r];
    }
  }
}

TEST(RepeatDetector, ReportsACycleOnePeriodAfterItsTableauCameBack) {
  struct repeat_case {
    const char* title;
    std::string passes;  // the tableau after each pass, from pass 1
    int64_t found_at;    // 0: never
    int64_t repeat_of;
  };
  const repeat_case cases[] = {
      {"no tableau comes back", "ABCDEFG", 0, 0},
      {"period 1", "AAA", 3, 2},
      {"period 2 from pass 1", "ABABAB", 5, 3},
      {"period 3 after a lead-in", "DEABCABCABC", 9, 6},
      // A comes back once at pass 3; at pass 5 the tableau is another one,
      // so the checkpoint goes; the cycle of C and D is caught later.
      {"a tableau met again once, then a cycle", "ABACDCDCD", 8, 6},
      {"met again once, never a cycle", "ABACDEFGH", 0, 0},
  };
  for (const repeat_case& c : cases) {
    SCOPED_TRACE(c.title);
    repeat_detector detector;
    tableau now = state('I');  // the initial tableau, before pass 1
    int64_t found_at = 0;
    for (size_t i = 0; i < c.passes.size() && found_at == 0; ++i) {
      write(detector, now, state(c.passes[i]));
      const auto call = static_cast<int64_t>(i + 1);
      if (detector.after_pass(call, now)) found_at = call;
    }
    EXPECT_EQ(found_at, c.found_at);
    if (found_at != 0) {
      EXPECT_EQ(detector.repeat_of(), c.repeat_of);
    }
  }
}

TEST(RepeatDetector, TheHashDependsOnTheCellsOnly) {
  repeat_detector direct, roundabout;
  tableau a = state('A'), b = state('A');
  write(direct, a, state('E'));
  write(roundabout, b, state('B'));
  write(roundabout, b, state('H'));
  write(roundabout, b, state('E'));
  EXPECT_EQ(direct.hash(), roundabout.hash());
  write(roundabout, b, state('F'));
  EXPECT_NE(direct.hash(), roundabout.hash());
}

}  // namespace
