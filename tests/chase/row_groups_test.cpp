// Grouping rows by their signatures against grouping them by their symbols:
// the same classes wherever signatures separate what differs, and a refusal
// (-1) wherever two rows share a signature but not their symbols, so that
// the chase falls back to the plain grouping.
#include "row_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using classes = std::vector<std::vector<int32_t>>;

classes classes_of(row_groups& groups) {
  classes out;
  for (int32_t head : groups.heads()) {
    std::vector<int32_t> rows;
    for (int32_t r = head; r >= 0; r = groups.next_row()[static_cast<size_t>(r)]) rows.push_back(r);
    out.push_back(rows);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(RowGroups, SignaturesGroupAsSymbolsDoOrRefuse) {
  // Six rows on four left columns (a side too long to pack): rows 0, 2 and
  // 5 agree, rows 1 and 4 agree, row 3 stands alone.
  const std::vector<std::vector<int32_t>> symbols = {
      {0, 1, 0, 2, 1, 0}, {0, 3, 0, 0, 3, 0}, {4, 1, 4, 4, 1, 4}, {0, 0, 0, 5, 0, 0}};
  const std::vector<int32_t> left = {0, 1, 2, 3};
  const int32_t rows = 6;
  row_groups plain;
  plain.group(symbols, left, rows);
  const classes expected = classes_of(plain);
  ASSERT_EQ(expected, (classes{{0, 2, 5}, {1, 4}}));

  struct signature_case {
    const char* what;
    std::vector<uint64_t> signature;
    bool refused;
  };
  const signature_case cases[] = {
      {"one signature per distinct row", {7, 8, 7, 9, 8, 7}, false},
      {"equal rows only share", {1, 2, 1, 3, 2, 1}, false},
      {"rows 3 and 4 collide", {7, 8, 7, 8, 8, 7}, true},
      {"every row collides", {5, 5, 5, 5, 5, 5}, true},
      {"a later row collides with a class's head", {7, 8, 7, 9, 8, 9}, true},
  };
  for (const signature_case& c : cases) {
    SCOPED_TRACE(c.what);
    row_groups by_signature;
    const int64_t compared = by_signature.group_by_signature(symbols, left, rows, c.signature);
    if (c.refused) {
      EXPECT_EQ(compared, -1);
      continue;
    }
    EXPECT_GE(compared, 0);
    EXPECT_EQ(classes_of(by_signature), expected);
  }
}

}  // namespace
