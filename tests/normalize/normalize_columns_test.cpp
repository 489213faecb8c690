// The normalisation with the columns as the schema lines first name them:
// on generated inputs, the answer of the columns in byte order of names,
// renamed; and the candidate keys of R asked for, against the checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "normalize.h"
#include "random_input.h"
#include "theory_checker.h"

namespace {

normalization normalized(const std::string& input, normal_form target) {
  normalize_request request;
  request.target = target;
  request.keys = true;
  std::istringstream in(input);
  return normalize(in, read_options{}, request);
}

// Each set of the normalisation by names, in the order listed.
std::vector<std::vector<std::string>> named_sets(const normalization& n) {
  std::vector<std::vector<std::string>> out;
  auto add = [&](const attribute_set& s) {
    std::vector<std::string> names;
    for (int32_t a : s) names.push_back(n.attributes[static_cast<size_t>(a)]);
    std::sort(names.begin(), names.end());
    out.push_back(std::move(names));
  };
  for (const normalized_schema& s : n.schemas) add(s.columns);
  for (const dependency& d : n.cover) {
    add(d.left);
    add(d.right);
  }
  for (const synthesis_group& g : n.groups) add(g.schema);
  for (const bcnf_split& s : n.splits) {
    add(s.first);
    add(s.second);
    add(s.found.closure);
  }
  for (const attribute_set& k : n.relation_keys) add(k);
  return out;
}

TEST(NormalizeColumns, WrittenOrderRenamesTheSortedAnswer) {
  std::mt19937 rng(5);
  const random_input_shape shape{4, 8, 7, 5, 3, false};
  for (int k = 0; k < 1500; ++k) {
    const std::string input = random_input(rng, shape);
    for (normal_form target : {normal_form::third, normal_form::boyce_codd}) {
      SCOPED_TRACE(input);
      const normalization sorted = normalized(input, target);
      normalization written = normalized(input, target);
      ASSERT_FALSE(sorted.refused());
      order_columns_as_written(written);
      EXPECT_EQ(named_sets(written), named_sets(sorted));
      // Every set ascending in the new column order, which follows the
      // schema lines.
      std::vector<std::string> first_seen;
      for (const auto& line : written.written_schemas) {
        for (const std::string& name : line) {
          if (std::find(first_seen.begin(), first_seen.end(), name) == first_seen.end()) {
            first_seen.push_back(name);
          }
        }
      }
      EXPECT_EQ(written.attributes, first_seen);
      for (const normalized_schema& s : written.schemas) {
        EXPECT_TRUE(std::is_sorted(s.columns.begin(), s.columns.end()));
      }
      // The keys of R by the definitions.
      std::vector<checker::fd> f;
      for (const input_dependency& d : sorted.dependencies) {
        f.push_back({checker::to_mask(d.left_columns), checker::to_mask(d.right_columns)});
      }
      const checker::mask all = (checker::mask{1} << sorted.attributes.size()) - 1;
      std::vector<checker::mask> keys;
      for (const attribute_set& key : sorted.relation_keys) keys.push_back(checker::to_mask(key));
      std::sort(keys.begin(), keys.end());
      EXPECT_TRUE(sorted.relation_keys_complete);
      EXPECT_EQ(keys, checker::keys(f, all));
      if (HasFailure()) return;
    }
  }
}

}  // namespace
