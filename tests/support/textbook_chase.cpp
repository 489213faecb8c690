/*
 * Chases a tableau of integers in which the smaller symbol wins. Names are turned into column
 * numbers once, each row gets 0 in its schema's columns and its own number elsewhere, and the
 * dependencies are applied to pairs of rows until a whole round changes nothing. A row of zeros
 * then means lossless.
 */
#include "textbook_chase.h"

#include <algorithm>
#include <map>

textbook_result textbook_chase(
    const std::vector<std::set<std::string>>& schemas,
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>& fds) {
  std::map<std::string, int> column;
  for (const auto& schema : schemas) {
    for (const std::string& name : schema) column.emplace(name, 0);
  }
  int columns = 0;
  for (auto& entry : column) entry.second = columns++;

  textbook_result result;
  const int rows = static_cast<int>(schemas.size());
  for (int r = 0; r < rows; ++r) {
    std::vector<int> row(columns, r + 1);
    for (const std::string& name : schemas[r]) row[column[name]] = 0;
    result.cells.push_back(row);
  }
  auto& t = result.cells;

  std::vector<std::pair<std::vector<int>, std::vector<int>>> resolved;
  for (const auto& fd : fds) {
    std::pair<std::vector<int>, std::vector<int>> columns_of;
    bool known = true;
    for (const std::string& name : fd.first) {
      // Once a name is missing, known stays false and column[name] is not reached, so the map
      // gains no new entry.
      known = known && column.count(name) > 0;
      if (known) columns_of.first.push_back(column[name]);
    }
    for (const std::string& name : fd.second) {
      known = known && column.count(name) > 0;
      if (known) columns_of.second.push_back(column[name]);
    }
    if (known) resolved.push_back(columns_of);
  }

  bool changed = true;
  while (changed) {
    changed = false;
    for (const auto& fd : resolved) {
      for (int i = 0; i < rows; ++i) {
        for (int k = i + 1; k < rows; ++k) {
          bool agree = true;
          for (int c : fd.first) agree = agree && t[i][c] == t[k][c];
          if (!agree) continue;
          for (int c : fd.second) {
            if (t[i][c] == t[k][c]) continue;
            // With 0 in row i and 2 in row k, every 2 of the column becomes 0, even in rows that
            // do not agree on the left side. Each such step removes a symbol from the column, so
            // the loop ends.
            const int keep = std::min(t[i][c], t[k][c]);
            const int drop = std::max(t[i][c], t[k][c]);
            for (int r = 0; r < rows; ++r) {
              if (t[r][c] == drop) t[r][c] = keep;
            }
            changed = true;
          }
        }
      }
    }
  }
  for (const auto& row : t) {
    if (std::all_of(row.begin(), row.end(), [](int s) { return s == 0; })) {
      result.lossless = true;
    }
  }
  return result;
}
