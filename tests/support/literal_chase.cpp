/*
 * Runs one chase pass directly on the tableau's strings, dependency by dependency and head row by
 * head row, with each write visible to the groups formed after it.
 */
#include "literal_chase.h"

#include <string>
#include <vector>

bool literal_algoritmus(v_matrix& m) {
  bool result = false;
  for (size_t d = 0; d < m.fds.size(); ++d) {
    std::vector<int32_t> left, right;
    for (const std::string& name : m.fds[d].first) left.push_back(m.indexof(name));
    for (const std::string& name : m.fds[d].second) right.push_back(m.indexof(name));
    // Reads the matrix anew on each call, so a row changed under an earlier head is grouped by its
    // new symbols. An empty left side would put all later rows in the head's group.
    auto projection = [&](int32_t row) {
      std::vector<std::string> cells;
      for (int32_t c : left) cells.push_back(m.matrix[row][c]);
      return cells;
    };
    for (int32_t j = 0; j < m.row_count; ++j) {
      const std::vector<std::string> head = projection(j);
      std::vector<int32_t> group{j};
      for (int32_t k = j + 1; k < m.row_count; ++k) {
        if (projection(k) == head) group.push_back(k);
      }
      if (group.size() == 1) continue;
      for (int32_t c : right) {
        bool found = false;
        for (int32_t r : group) {
          if (m.matrix[r][c] == "a") {
            found = true;
            break;
          }
        }
        const std::string target = found ? "a" : m.matrix[j][c];
        for (int32_t r : group) {
          if (m.matrix[r][c] != target) {
            m.matrix[r][c] = target;
            result = true;
          }
        }
      }
    }
  }
  return result;
}
