// An independent textbook chase: equating two symbols renames one of them
// everywhere in its column. Used to check the tool's verdicts.
#ifndef LOSSLESS_TESTS_TEXTBOOK_CHASE_H_
#define LOSSLESS_TESTS_TEXTBOOK_CHASE_H_

#include <set>
#include <string>
#include <utility>
#include <vector>

struct textbook_result {
  bool lossless = false;
  // The final tableau by row: 0 for "a", k + 1 for the initial symbol of row
  // k in that column. Of two equated symbols "a" wins, else the lower row.
  std::vector<std::vector<int>> cells;
};

// Chases the tableau of `schemas` (columns: the sorted union of their names)
// with `fds` until nothing changes. Dependencies naming a non-attribute are
// passed over.
textbook_result textbook_chase(
    const std::vector<std::set<std::string>>& schemas,
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>& fds);

#endif  // LOSSLESS_TESTS_TEXTBOOK_CHASE_H_
