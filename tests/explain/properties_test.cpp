// The properties computed on an explanation, past their limits: the
// answers stay those of a run without the limit, only what is shown of
// them is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "explain.h"
#include "explain_properties.h"
#include "random_input.h"

namespace {

// The schemas {Ai, Ai+1}, i < 30, with Ai->Ai+1 and A0->A30 written 200
// times: each of those reaches 31 attributes in 30 steps, each step shown
// with its schema of two. Past the limit of attributes shown, the answers stay those of a run
// without the limit, and only the details are left out, from the first dependency that passes it
// on.
TEST(ExplainProperties, PreservationDetailsLeftOutPastTheLimit) {
  const explanation e = explain(chain_with_repeats_input(30, 200));
  explain_parts parts;
  parts.chase = false;
  parts.preservation = true;
  std::string unknown;
  properties_limits unlimited;
  unlimited.shown_preservation = SIZE_MAX;
  const explained_properties all = explain_properties(e, parts, unknown, unlimited);
  properties_limits limits;
  limits.shown_preservation = 5000;
  const explained_properties cut = explain_properties(e, parts, unknown, limits);
  ASSERT_EQ(all.preservation.size(), 230u);
  ASSERT_EQ(cut.preservation.size(), 230u);
  size_t shown = 0, left_out = 0;
  for (size_t d = 0; d < cut.preservation.size(); ++d) {
    SCOPED_TRACE(d);
    const preservation_result& a = all.preservation[d];
    const preservation_result& c = cut.preservation[d];
    EXPECT_TRUE(a.decided && a.preserved);
    EXPECT_FALSE(a.details_left_out);
    EXPECT_EQ(c.decided, a.decided);
    EXPECT_EQ(c.preserved, a.preserved);
    EXPECT_EQ(c.missing, a.missing);
    if (c.details_left_out) {
      ++left_out;
      EXPECT_TRUE(c.reached.empty() && c.steps.empty());
      continue;
    }
    EXPECT_EQ(left_out, 0u) << "details shown after some were left out";
    EXPECT_EQ(c.reached, a.reached);
    ASSERT_EQ(c.steps.size(), a.steps.size());
    for (size_t s = 0; s < c.steps.size(); ++s) {
      EXPECT_EQ(c.steps[s].schema, a.steps[s].schema);
      EXPECT_EQ(c.steps[s].added, a.steps[s].added);
    }
    shown += c.reached.size();
    for (const preservation_step& s : c.steps) shown += s.added.size() + 2;
  }
  EXPECT_LE(shown, limits.shown_preservation);
  // 30 chain dependencies of 5 attributes each (a step, its schema of 2 and
  // Z), then 121 a repeat: 40 fit.
  EXPECT_EQ(left_out, 230u - 30u - 40u);
}

// Ten pairs Ai <-> Bi of 100-byte names: R has 2^10 keys of ten names each,
// about a megabyte of names to write. Past the bytes of names allowed, the
// list stops, incomplete, within the budget, and what it holds are keys.
TEST(ExplainProperties, KeysStopAtTheBytesOfTheirNames) {
  const std::string pad(98, 'x');
  std::string schemas, dependencies;
  for (int i = 0; i < 10; ++i) {
    const std::string a = "A" + std::to_string(i) + pad, b = "B" + std::to_string(i) + pad;
    schemas += (i ? "," : "") + a + "," + b;
    dependencies += a + "->" + b + "\n" + b + "->" + a + "\n";
  }
  const explanation e = explain(schemas + "\n\n" + dependencies);
  explain_parts parts;
  parts.chase = false;
  parts.keys = true;
  std::string unknown;
  const explained_properties all = explain_properties(e, parts, unknown);
  ASSERT_TRUE(all.relation.has_value());
  EXPECT_TRUE(all.relation->keys.complete);
  EXPECT_EQ(all.relation->keys.keys.size(), 1024u);

  properties_limits limits;
  limits.total_key_name_bytes = 100000;
  const explained_properties cut = explain_properties(e, parts, unknown, limits);
  ASSERT_TRUE(cut.relation.has_value());
  EXPECT_FALSE(cut.relation->keys.complete);
  EXPECT_FALSE(cut.relation->keys.keys.empty());
  size_t bytes = 0;
  for (const attribute_set& k : cut.relation->keys.keys) {
    EXPECT_NE(std::find(all.relation->keys.keys.begin(), all.relation->keys.keys.end(), k),
              all.relation->keys.keys.end());
    for (int32_t c : k) bytes += e.attributes[static_cast<size_t>(c)].size() + 1;
  }
  EXPECT_LE(bytes, limits.total_key_name_bytes);
}

}  // namespace
