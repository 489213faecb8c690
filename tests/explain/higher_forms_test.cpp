// 4NF and 5NF as lossless-explain's normal forms give them, from inputs
// with FDs alone (where BCNF stands for 4NF and single-attribute keys for
// 5NF) and with MVDs and JDs (where the FDs they imply count), against the
// literal chase of the reference; --implies and --basis on the same inputs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "explain.h"
#include "explain_properties.h"
#include "tuple_chase_checker.h"

namespace {

using tuple_checker::mask;

// Names A, B, ... one letter each; the columns are then in that order.
std::string names(mask m) {
  std::string text;
  for (int c = 0; c < 8; ++c) {
    if ((m >> c) & 1u) text += std::string(text.empty() ? "" : ",") + static_cast<char>('A' + c);
  }
  return text;
}

struct generated {
  std::string text;
  int width = 0;
  std::vector<tuple_checker::dependency> deps;
  std::vector<mask> schemas;
};

generated random_input(std::mt19937& rng, bool with_tuple_dependencies) {
  generated g;
  g.width = 3 + static_cast<int>(rng() % 3);
  const mask all = (1u << g.width) - 1;
  // Schemas that cover every attribute, each of 2 to 5.
  mask covered = 0;
  const int n = 1 + static_cast<int>(rng() % 3);
  for (int k = 0; k < n; ++k) {
    mask s = (rng() & all) | (k + 1 == n ? all & ~covered : 0);
    if (__builtin_popcount(s) < 2) s |= 3;
    g.schemas.push_back(s);
    covered |= s;
    g.text += names(s) + "\n";
  }
  g.text += "\n";
  const int count = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < count; ++k) {
    tuple_checker::dependency d;
    const unsigned kind = with_tuple_dependencies ? rng() % 4 : 0;
    if (kind == 3) {
      d.kind = tuple_checker::dependency::jd;
      const mask first = (rng() & all) | 1u;
      d.components = {first, static_cast<mask>((all & ~first) | (first & rng()) | 1u)};
      if ((d.components[1] | d.components[0]) != all) d.components[1] = all;
      g.text += "*(" + names(d.components[0]) + ";" + names(d.components[1]) + ")\n";
    } else {
      d.kind = kind == 2 ? tuple_checker::dependency::mvd : tuple_checker::dependency::fd;
      d.left = (rng() & all & rng()) | (1u << (rng() % g.width));
      d.right = (1u << (rng() % g.width)) | (rng() & all & rng());
      g.text += names(d.left) + (kind == 2 ? "->>" : "->") + names(d.right) + "\n";
    }
    g.deps.push_back(d);
  }
  return g;
}

void check_higher_forms(bool with_tuple_dependencies, uint32_t seed) {
  std::mt19937 rng(seed);
  int fourth = 0, not_fourth = 0;
  for (int round = 0; round < 150; ++round) {
    const generated g = random_input(rng, with_tuple_dependencies);
    SCOPED_TRACE(g.text);
    const explanation e = explain(g.text);
    ASSERT_FALSE(e.refused()) << e.fault_message;
    explain_parts parts;
    parts.normal_forms = true;
    const explained_properties p = explain_properties(e, parts);
    ASSERT_EQ(p.schemas.size(), g.schemas.size());
    std::vector<std::pair<mask, const schema_report*>> reports{{(1u << g.width) - 1, &*p.relation}};
    for (size_t s = 0; s < g.schemas.size(); ++s) reports.emplace_back(g.schemas[s], &p.schemas[s]);
    for (const auto& [s, r] : reports) {
      ASSERT_TRUE(r->decided);
      ASSERT_TRUE(r->higher.decided);
      const bool expected = tuple_checker::fourth_normal_form(g.width, g.deps, s);
      ASSERT_EQ(r->higher.fourth, expected) << "schema " << names(s);
      (expected ? fourth : not_fourth) += 1;
      // 4NF holds only where BCNF does, the FDs that MVDs and JDs imply
      // counting.
      if (!expected) continue;
      EXPECT_EQ(r->form, normal_form::boyce_codd) << names(s);
      ASSERT_TRUE(r->higher.fifth_decided);
      ASSERT_EQ(r->higher.fifth, tuple_checker::fifth_normal_form(g.width, g.deps, s))
          << "schema " << names(s);
    }
    // The verdict is the chase's with every dependency.
    ASSERT_EQ(e.lossless, tuple_checker::lossless(g.width, g.deps, g.schemas));
  }
  EXPECT_GT(fourth, 50);
  EXPECT_GT(not_fourth, 50);
}

TEST(HigherForms, WithFdsAloneAgreeWithTheReference) { check_higher_forms(false, 21); }

TEST(HigherForms, WithMvdsAndJdsAgreeWithTheReference) { check_higher_forms(true, 22); }

TEST(HigherForms, ImpliesAndBasisAgreeWithTheReference) {
  std::mt19937 rng(23);
  int asked_count = 0;
  for (int round = 0; round < 900; ++round) {
    const generated g = random_input(rng, true);
    const generated asked = random_input(rng, true);
    SCOPED_TRACE(g.text);
    const explanation e = explain(g.text);
    ASSERT_FALSE(e.refused()) << e.fault_message;
    // The first dependency of another input over as many attributes (a
    // JD covers them); its text as --implies takes it.
    if (asked.width != g.width) continue;
    const tuple_checker::dependency& d = asked.deps.front();
    const std::string line = asked.text.substr(asked.text.rfind("\n\n") + 2);
    const std::string text = line.substr(0, line.find('\n'));
    explain_parts parts;
    parts.chase = false;
    parts.implications = {text};
    parts.bases = {names(d.kind == tuple_checker::dependency::jd ? 1u : d.left)};
    const explained_properties p = explain_properties(e, parts);
    ASSERT_FALSE(p.wrong_dependency) << *p.wrong_dependency;
    ++asked_count;
    ASSERT_EQ(p.implications.size(), 1u);
    ASSERT_TRUE(p.implications[0].result.decided);
    EXPECT_EQ(p.implications[0].result.implied,
              tuple_checker::implies(g.width, g.deps, d, (1u << g.width) - 1))
        << text;
    ASSERT_EQ(p.bases.size(), 1u);
    ASSERT_TRUE(p.bases[0].result.decided);
    // Each block W: X ->> W holds, and no proper nonempty part of it does.
    const mask x = d.kind == tuple_checker::dependency::jd ? 1u : d.left;
    for (const attribute_set& block : p.bases[0].result.blocks) {
      mask w = 0;
      for (int32_t c : block) w |= 1u << c;
      tuple_checker::dependency mvd;
      mvd.kind = tuple_checker::dependency::mvd;
      mvd.left = x;
      mvd.right = w;
      EXPECT_TRUE(tuple_checker::implies(g.width, g.deps, mvd, (1u << g.width) - 1));
      for (mask part = (w - 1) & w; part != 0; part = (part - 1) & w) {
        mvd.right = part;
        EXPECT_FALSE(tuple_checker::implies(g.width, g.deps, mvd, (1u << g.width) - 1))
            << "a part of a block";
      }
    }
  }
  EXPECT_GT(asked_count, 200);
}

}  // namespace
