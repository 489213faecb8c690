// The front end: an input read as `lossless` reads it, with the warnings
// of what its writer most likely meant and the hints of a refusal.
#include "read_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "v_matrix.h"

namespace {

input_reading read(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream echo;
  const v_matrix m(in, echo);
  input_reading r;
  read_input(in, m, echo.str(), r);
  return r;
}

TEST(ReadInput, WarningsAndHints) {
  struct mistake_case {
    std::string title, input;
    std::vector<int64_t> warning_lines;
    std::string fault_hint;  // a piece of the one hint expected; empty: none
  };
  const mistake_case cases[] = {
      {"a sound input", "A,B\nB,C\n\nB->C\n", {}, ""},
      {"no empty line before the dependencies", "A,B\nB,C\nB->C\n", {3, 3}, ""},
      {"an empty dependency section", "\n\nA,B\nB,C\n\n", {4}, ""},
      {"unread lines after CR LF empty lines", "A,B\r\n\r\nA->B\r\n\r\n\r\n  \r\n", {6}, ""},
      {"a last unread line without its line end", "A,B\n\nA->B\n\nB", {5}, ""},
      {"only empty lines after the dependencies", "A,B\n\nA->B\n\n\r\n\n", {}, ""},
      {"a blank around a name", "A, B\n\nA->B\n", {}, "\" B\" differs from it only by blanks"},
      {"another case", "Ab,C\n\nAB->C\n", {}, "\"Ab\" differs from it only by case"},
      {"names written together, fewest names", "A,B,AB2,C\n\nAB2C->A\n", {}, "\"AB2,C\" written"},
      {"a name in parentheses", "R(A,B)\n\nA->B\n", {}, "\"R(A\": a schema is written"},
      {"a textbook arrow",
       "A,B\n\nA\xE2\x86\x92"
       "B\n",
       {},
       "the arrow of a dependency is"},
      {"nothing points to the unknown name", "A,B\n\nA->Q\n", {}, ""},
  };
  for (const mistake_case& c : cases) {
    SCOPED_TRACE(c.title);
    const input_reading e = read(c.input);
    std::vector<int64_t> lines;
    for (const input_warning& w : e.warnings) lines.push_back(w.line);
    EXPECT_EQ(lines, c.warning_lines);
    if (c.fault_hint.empty()) {
      EXPECT_TRUE(e.fault_hints.empty());
    } else {
      ASSERT_EQ(e.fault_hints.size(), 1u);
      EXPECT_NE(e.fault_hints[0].find(c.fault_hint), std::string::npos) << e.fault_hints[0];
    }
  }
}

}  // namespace
