// The properties computed on an explanation, past their limits: the
// answers stay those of a run without the limit, only what is shown of
// them is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "explain.h"
#include "explain_properties.h"
#include "random_input.h"
#include "theory_checker.h"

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
  properties_limits unlimited;
  unlimited.shown_preservation = SIZE_MAX;
  const explained_properties all = explain_properties(e, parts, unlimited);
  properties_limits limits;
  limits.shown_preservation = 5000;
  const explained_properties cut = explain_properties(e, parts, limits);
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
  const explained_properties all = explain_properties(e, parts);
  ASSERT_TRUE(all.relation.has_value());
  EXPECT_TRUE(all.relation->keys.complete);
  EXPECT_EQ(all.relation->keys.keys.size(), 1024u);

  properties_limits limits;
  limits.total_key_name_bytes = 100000;
  const explained_properties cut = explain_properties(e, parts, limits);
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

// A --closure name must be an attribute, the empty name too: an attribute
// named "" exists only where a schema line holds an empty name. A name
// that is no attribute leaves every part uncomputed; in the order written
// (--columns input) every attribute is still found.
TEST(ExplainProperties, ClosureNamesMustBeAttributes) {
  struct closure_case {
    const char* input;
    bool columns_as_written;
    const char* names;
    std::optional<std::string> unknown;
    std::vector<std::string> closure;  // by name, in column order
  };
  const char* floors = "Name,Dept\nDept,Floor\n\nDept->Floor\n";
  const char* empty_name = "A,\nB\n\nA->B\n";
  const closure_case cases[] = {
      {floors, false, "", std::string(), {}},
      {floors, true, "", std::string(), {}},
      {floors, false, "Dept,", std::string(), {}},
      {floors, false, ",Dept", std::string(), {}},
      {floors, false, "Dept,Room", std::string("Room"), {}},
      {floors, false, "Dept", std::nullopt, {"Dept", "Floor"}},
      {floors, true, "Dept", std::nullopt, {"Dept", "Floor"}},
      {floors, true, "Name", std::nullopt, {"Name"}},
      {floors, true, "Floor,Name", std::nullopt, {"Name", "Floor"}},
      {empty_name, false, "", std::nullopt, {""}},
      {empty_name, true, "A,", std::nullopt, {"A", "", "B"}},
  };
  for (const closure_case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " --closure \"" + c.names + "\"" +
                 (c.columns_as_written ? " --columns input" : ""));
    explanation e = explain(c.input);
    ASSERT_FALSE(e.refused());
    if (c.columns_as_written) order_columns_as_written(e);
    explain_parts parts;
    parts.preservation = parts.normal_forms = parts.keys = parts.cover = true;
    parts.closures = {c.names};
    const explained_properties p = explain_properties(e, parts);
    EXPECT_EQ(p.unknown_closure, c.unknown);
    if (p.unknown_closure) {
      EXPECT_TRUE(p.closures.empty() && !p.cover && !p.relation && p.schemas.empty() &&
                  p.preservation.empty());
      continue;
    }
    ASSERT_EQ(p.closures.size(), 1u);
    std::vector<std::string> closure;
    for (int32_t a : p.closures[0].closure) closure.push_back(e.attributes[static_cast<size_t>(a)]);
    EXPECT_EQ(closure, c.closure);
    EXPECT_TRUE(p.relation.has_value());
    EXPECT_EQ(p.preservation.size(), e.dependencies.size());
  }
}

// 100 schemas of two attributes each and 2,000 random dependencies over
// them: each schema's normal form alone could take all of a small total.
// Whatever the total, the whole run stays within about twice it (an answer
// may pass its share by one closure, which its share paid for once), plus a
// few closures of R; what it decides is what a run with room decides; and
// it allocates no more than about one allocation per step of the total
// beyond what reading F costs: a measure of work that the steps counted do
// not give themselves.
TEST(ExplainProperties, TheRunStaysWithinItsBudget) {
  std::mt19937 rng(3);
  const explanation e = explain(many_schemas_input(rng, 100, 2000));
  ASSERT_FALSE(e.refused());
  uint64_t input_size = static_cast<uint64_t>(e.columns) + e.schema_columns.size();
  for (const input_dependency& d : e.dependencies) {
    input_size += d.left_columns.size() + d.right_columns.size();
  }
  explain_parts parts;
  parts.preservation = parts.normal_forms = parts.keys = parts.cover = true;
  parts.closures = {"X0"};
  properties_limits room;
  room.each.work = 300000;
  room.total_work = UINT64_MAX / 2;
  const explained_properties reference = explain_properties(e, parts, room);
  ASSERT_EQ(reference.schemas.size(), 100u);
  for (const uint64_t total : {uint64_t{0}, uint64_t{200000}, uint64_t{2000000}}) {
    SCOPED_TRACE(total);
    ASSERT_GT(reference.work, 4 * total) << "the total is to bind";
    properties_limits limits = room;
    limits.total_work = total;
    const uint64_t allocations = allocations_made();
    const explained_properties p = explain_properties(e, parts, limits);
    EXPECT_LE(p.work, 2 * total + 4 * input_size);
    EXPECT_LE(allocations_made() - allocations, 4 * total + 30 * input_size);
    ASSERT_EQ(p.schemas.size(), reference.schemas.size());
    for (size_t s = 0; s < p.schemas.size(); ++s) {
      SCOPED_TRACE(s);
      const schema_report& r = p.schemas[s];
      if (!r.decided) continue;
      EXPECT_TRUE(reference.schemas[s].decided);
      EXPECT_EQ(r.form, reference.schemas[s].form);
      EXPECT_EQ(r.keys.keys, reference.schemas[s].keys.keys);
    }
    ASSERT_EQ(p.preservation.size(), reference.preservation.size());
    for (size_t d = 0; d < p.preservation.size(); ++d) {
      if (!p.preservation[d].decided) continue;
      EXPECT_TRUE(reference.preservation[d].decided);
      EXPECT_EQ(p.preservation[d].preserved, reference.preservation[d].preserved) << d;
    }
    ASSERT_TRUE(p.cover.has_value());
    if (p.cover->complete) {
      EXPECT_EQ(p.cover->minimal, reference.cover->minimal);
    }
  }
}

}  // namespace

namespace {

std::vector<std::string> named(const explanation& e, const attribute_set& s) {
  std::vector<std::string> out;
  for (int32_t a : s) out.push_back(e.attributes[static_cast<size_t>(a)]);
  return out;
}

}  // namespace

// --implies (an FD: by the chase, and by the closure of its left side) and
// --equivalent by names: answered in column order whatever the order of
// the columns; a name that is no attribute refuses, and then nothing is
// computed.
TEST(ExplainProperties, ImpliesAndEquivalentByName) {
  struct asked_case {
    const char* implies;  // nullptr: not asked
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> g;
    bool columns_as_written;
    const char* refusal;
    bool implied;
    std::vector<std::string> closure;
    bool equivalent;
    bool witness_in_f;
  };
  const char* floors = "Name,Dept\nDept,Floor,Room\n\nDept->Floor\nFloor->Room\n";
  const asked_case cases[] = {
      {"Dept->Room", {}, false, "", true, {"Dept", "Floor", "Room"}, false, false},
      {"Dept->Room", {}, true, "", true, {"Dept", "Floor", "Room"}, false, false},
      {"Room->Dept", {}, false, "", false, {"Room"}, false, false},
      {"Dept,Name->Room", {}, true, "", true, {"Name", "Dept", "Floor", "Room"}, false, false},
      {"Dept->Attic", {}, false, "", false, {}, false, false},
      {nullptr,
       {{{"Dept"}, {"Floor", "Room"}}, {{"Floor"}, {"Room"}}},
       false,
       "",
       false,
       {},
       true,
       false},
      {nullptr, {{{"Dept"}, {"Floor", "Room"}}}, false, "", false, {}, false, true},
      {nullptr,
       {{{"Dept"}, {"Floor"}}, {{"Floor"}, {"Room", "Dept"}}},
       true,
       "",
       false,
       {},
       false,
       false},
      {nullptr,
       {{{"Dept"}, {"Cellar"}}},
       false,
       "--equivalent g.txt:3 names \"Cellar\", which is no attribute",
       false,
       {},
       false,
       false},
  };
  for (const asked_case& c : cases) {
    SCOPED_TRACE(std::string(c.implies ? c.implies : "equivalence") +
                 (c.columns_as_written ? " --columns input" : ""));
    explanation e = explain(floors);
    ASSERT_FALSE(e.refused());
    if (c.columns_as_written) order_columns_as_written(e);
    explain_parts parts;
    parts.keys = true;
    if (c.implies) {
      parts.implications.emplace_back(c.implies);
    } else {
      parts.equivalent.emplace();
      parts.equivalent->file = "g.txt";
      for (const auto& d : c.g) {
        input_dependency dependency;
        dependency.left = d.first;
        dependency.right = d.second;
        dependency.line = 3;
        parts.equivalent->dependencies.push_back(dependency);
      }
    }
    const explained_properties p = explain_properties(e, parts);
    EXPECT_EQ(p.refusal, c.refusal);
    if (c.implies && c.closure.empty()) {
      // A name that is no attribute: refused, nothing computed.
      EXPECT_TRUE(p.wrong_dependency.has_value());
      EXPECT_TRUE(p.implications.empty() && !p.relation);
      continue;
    }
    if (!p.refusal.empty()) {
      EXPECT_TRUE(!p.equivalence && !p.relation);
      continue;
    }
    if (c.implies) {
      ASSERT_EQ(p.implications.size(), 1u);
      const explained_implication& x = p.implications[0];
      // The chase and the closure agree.
      EXPECT_EQ(x.result.implied, c.implied);
      ASSERT_TRUE(x.closure.has_value());
      EXPECT_EQ(named(e, *x.closure), c.closure);
    } else {
      ASSERT_TRUE(p.equivalence.has_value());
      EXPECT_EQ(p.equivalence->equivalent, c.equivalent);
      if (!c.equivalent) {
        EXPECT_EQ(p.equivalence->in_f, c.witness_in_f);
      }
    }
  }
}

// Each key's proof on generated inputs, by the checker: K+ within S is S,
// and each K less one attribute falls short of it; the projections shown
// are those the normal forms used, in the order of sorted columns.
TEST(ExplainProperties, KeyProofsAndProjectionsAgainstTheChecker) {
  std::mt19937 rng(99);
  const random_input_shape shape{4, 7, 7, 5, 3, false};
  for (int k = 0; k < 1500; ++k) {
    const std::string input = random_input(rng, shape);
    SCOPED_TRACE(input);
    explanation e = explain(input);
    ASSERT_FALSE(e.refused());
    explain_parts parts;
    parts.keys = parts.normal_forms = parts.projections = true;
    const explained_properties p = explain_properties(e, parts);
    std::vector<checker::fd> f;
    for (const input_dependency& d : e.dependencies) {
      f.push_back({checker::to_mask(d.left_columns), checker::to_mask(d.right_columns)});
    }
    ASSERT_EQ(p.schema_key_proofs.size(), p.schemas.size());
    ASSERT_EQ(p.projections.size(), p.schemas.size());
    for (size_t s = 0; s < p.schemas.size(); ++s) {
      const checker::mask schema = checker::to_mask(p.schemas[s].schema);
      const std::vector<key_proof>& proofs = p.schema_key_proofs[s];
      ASSERT_EQ(proofs.size(), p.schemas[s].keys.keys.size());
      for (size_t i = 0; i < proofs.size(); ++i) {
        const attribute_set& key = p.schemas[s].keys.keys[i];
        EXPECT_EQ(checker::to_mask(proofs[i].closure), schema);
        ASSERT_EQ(proofs[i].smaller.size(), key.size());
        checker::mask without = 0;
        for (const key_proof::smaller_closure& c : proofs[i].smaller) {
          without |= checker::mask{1} << c.without;
          const checker::mask less = checker::to_mask(key) & ~(checker::mask{1} << c.without);
          EXPECT_EQ(checker::to_mask(c.closure), checker::closure(f, less) & schema);
          EXPECT_NE(checker::to_mask(c.closure), schema);
        }
        EXPECT_EQ(without, checker::to_mask(key)) << "an attribute of the key left untried";
      }
      const projection_result& r = p.projections[s];
      ASSERT_TRUE(r.complete);
      std::vector<checker::fd> cover;
      for (const dependency& d : r.cover) {
        cover.push_back({checker::to_mask(d.left), checker::to_mask(d.right)});
      }
      EXPECT_TRUE(std::is_sorted(r.cover.begin(), r.cover.end()));
      for (checker::mask x = 0; x <= schema; ++x) {
        if ((x & ~schema) != 0) continue;
        EXPECT_EQ(checker::closure(cover, x) & schema, checker::closure(f, x) & schema);
      }
    }
    if (HasFailure()) return;
  }
}
