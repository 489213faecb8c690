// The normalisation renamed to the columns as the schema lines first name
// them (lossless-normalize --columns input): every set renumbered, each
// ascending again, every list in its order.
#include <algorithm>
#include <string>
#include <vector>

#include "normalize.h"

void order_columns_as_written(normalization& n) {
  // at[c]: the new place of column c.
  const size_t columns = n.attributes.size();
  std::vector<int32_t> at(columns, -1);
  std::vector<std::string> attributes;
  attributes.reserve(columns);
  for (const auto& names : n.written_schemas) {
    for (const std::string& name : names) {
      const auto found = std::lower_bound(n.attributes.begin(), n.attributes.end(), name);
      const auto c = static_cast<size_t>(found - n.attributes.begin());
      if (found == n.attributes.end() || *found != name || at[c] >= 0) continue;
      at[c] = static_cast<int32_t>(attributes.size());
      attributes.push_back(name);
    }
  }
  if (attributes.size() != columns) return;  // R declared with names no schema holds
  auto set = [&](attribute_set& s) {
    for (int32_t& c : s) c = at[static_cast<size_t>(c)];
    std::sort(s.begin(), s.end());
  };
  auto fd = [&](dependency& d) {
    set(d.left);
    set(d.right);
  };
  auto one = [&](int32_t& c) {
    if (c >= 0) c = at[static_cast<size_t>(c)];
  };
  for (input_dependency& d : n.dependencies) {
    set(d.left_columns);
    set(d.right_columns);
  }
  for (dependency& d : n.cover) fd(d);
  for (synthesis_group& g : n.groups) {
    set(g.left);
    set(g.schema);
    for (attribute_set& left : g.merged) set(left);
  }
  set(n.key);
  for (dependency& d : n.transitive) fd(d);
  for (bcnf_split& s : n.splits) {
    set(s.schema);
    set(s.found.left);
    one(s.found.right);
    set(s.found.closure);
    set(s.first);
    set(s.second);
  }
  for (normalized_schema& s : n.schemas) {
    set(s.columns);
    if (s.bcnf_violation) {
      set(s.bcnf_violation->left);
      one(s.bcnf_violation->right);
      set(s.bcnf_violation->closure);
    }
  }
  for (attribute_set& k : n.relation_keys) set(k);
  n.attributes = std::move(attributes);
}
