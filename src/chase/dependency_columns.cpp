// The dependencies compiled to columns.
#include "dependency_columns.h"

#include <algorithm>
#include <map>

void dependency_columns::compile(
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>& fds,
    int32_t col_count, const std::function<int32_t(const std::string&)>& column_of,
    const std::function<bool(int32_t)>& holds_no_symbol_twice) {
  auto resolve = [&](const std::vector<std::string>& names, std::vector<int32_t>& columns) {
    bool all_known = true;
    for (const std::string& name : names) {
      const int32_t column = column_of(name);
      all_known = all_known && column >= 0;
      columns.push_back(column);
    }
    return all_known;
  };
  const size_t count = fds.size();
  left.assign(count, {});
  right.assign(count, {});
  usable.assign(count, 0);
  shape.assign(count, 0);
  shape_columns.clear();
  std::map<std::pair<std::vector<int32_t>, std::vector<int32_t>>, int32_t> shape_of;
  for (size_t d = 0; d < count; ++d) {
    auto& l = left[d];
    auto& r = right[d];
    bool known = resolve(fds[d].first, l);
    known = resolve(fds[d].second, r) && known;
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
    // Each right column once, in the order written, as a pass meets them;
    // none of the left: a group already agrees there, so they never change.
    std::vector<int32_t> kept;
    for (int32_t c : r) {
      if (!std::binary_search(l.begin(), l.end(), c) &&
          std::find(kept.begin(), kept.end(), c) == kept.end()) {
        kept.push_back(c);
      }
    }
    r = std::move(kept);
    // Nothing to write: such a dependency never changes a cell.
    usable[d] = known && !r.empty();
    if (!usable[d]) {
      shape[d] = -1;
      continue;
    }
    std::vector<int32_t> right_set = r;
    std::sort(right_set.begin(), right_set.end());
    const auto [it, is_new] =
        shape_of.emplace(std::make_pair(l, right_set), static_cast<int32_t>(shape_columns.size()));
    if (is_new) {
      auto& columns = shape_columns.emplace_back(l);
      columns.insert(columns.end(), right_set.begin(), right_set.end());
    }
    shape[d] = it->second;
  }
  // A left column that no dependency writes, holding no symbol twice, keeps
  // every class to one row: a dependency on it never writes.
  std::vector<char> written(static_cast<size_t>(col_count), 0);
  for (size_t d = 0; d < count; ++d) {
    if (!usable[d]) continue;
    for (int32_t c : right[d]) written[c] = 1;
  }
  std::vector<signed char> all_distinct(static_cast<size_t>(col_count), -1);
  auto distinct = [&](int32_t c) {
    if (all_distinct[c] < 0) all_distinct[c] = holds_no_symbol_twice(c);
    return all_distinct[c] == 1;
  };
  for (size_t d = 0; d < count; ++d) {
    if (!usable[d]) continue;
    for (int32_t c : left[d]) {
      if (!written[c] && distinct(c)) {
        usable[d] = 0;
        break;
      }
    }
  }
}
