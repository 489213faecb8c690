// Each answer of the dependency theory against its work budget: given
// fewer steps than it needs, it stops within one step of them and says it
// stopped, whatever it spends its steps on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "dependency_theory.h"

namespace {

// 100 schemas of two attributes each, none shared, and 2,000 random
// dependencies over the 200 attributes: most of F acts on every schema.
// Each answer, given a budget smaller than what it needs, stops within one
// step of it (one attribute's dependencies for a closure, one closure for
// the answers made of closures) and says it stopped: its work is counted in
// steps, whatever it spends them on.
TEST(DependencyTheory, EveryAnswerStopsAtItsBudget) {
  std::mt19937 rng(7);
  const int32_t width = 200;
  std::vector<dependency> fds;
  for (int k = 0; k < 2000; ++k) {
    dependency d;
    const auto left = 1 + rng() % 3;
    for (unsigned i = 0; i < left; ++i) d.left.push_back(static_cast<int32_t>(rng() % width));
    d.right.push_back(static_cast<int32_t>(rng() % width));
    fds.push_back(std::move(d));
  }
  std::vector<attribute_set> schemas;
  for (int32_t a = 0; a < width; a += 2) schemas.push_back({a, a + 1});
  const dependency_set f(width, fds);
  attribute_set all;
  for (int32_t a = 0; a < width; ++a) all.push_back(a);
  // A closure of R touches each attribute and each dependency's sides once;
  // the steps of one attribute reached are its dependencies and what they add.
  uint64_t closure_steps = static_cast<uint64_t>(width), one_attribute = 0;
  for (const dependency& d : f.dependencies()) closure_steps += d.left.size() + d.right.size();
  for (int32_t a = 0; a < width; ++a) {
    uint64_t steps = 0;
    for (int32_t d : f.dependencies_using(a)) steps += 1 + f.dependencies()[d].right.size();
    one_attribute = std::max(one_attribute, steps);
  }
  // The dependency whose preservation takes the most steps, of the first 20.
  dependency costliest;
  uint64_t most = 0;
  for (size_t d = 0; d < 20; ++d) {
    const uint64_t before = f.work();
    preserves(f, schemas, f.dependencies()[d]);
    if (f.work() - before > most) {
      most = f.work() - before;
      costliest = f.dependencies()[d];
    }
  }
  struct answer {
    const char* name;
    uint64_t slack;  // steps past the budget before it stops
    std::function<bool(const theory_limits&)> decided;
  };
  const answer answers[] = {
      {"closure", one_attribute,
       [&](const theory_limits& l) { return f.bounded_closure({0}, l.work).has_value(); }},
      {"projection", closure_steps,
       [&](const theory_limits& l) { return project(f, schemas[0], l).complete; }},
      {"normal form", closure_steps,
       [&](const theory_limits& l) { return analyse_schema(f, schemas[1], l).decided; }},
      {"keys of R", closure_steps,
       [&](const theory_limits& l) {
         return candidate_keys(f, all, f.dependencies(), l).complete;
       }},
      {"cover", closure_steps,
       [&](const theory_limits& l) { return minimal_cover(f, l).complete; }},
      {"preservation", closure_steps,
       [&](const theory_limits& l) { return preserves(f, schemas, costliest, l).decided; }},
      {"preservation, a cache", closure_steps,
       [&](const theory_limits& l) {
         preservation_cache cache;
         return preserves(f, schemas, costliest, l, &cache).decided;
       }},
  };
  for (const answer& a : answers) {
    SCOPED_TRACE(a.name);
    theory_limits ample;
    ample.work = 1000000;
    uint64_t before = f.work();
    a.decided(ample);
    const uint64_t needs = f.work() - before;
    for (const uint64_t budget : {uint64_t{0}, needs / 8, needs / 2}) {
      SCOPED_TRACE(budget);
      theory_limits limits;
      limits.work = budget;
      before = f.work();
      const bool decided = a.decided(limits);
      EXPECT_LE(f.work() - before, budget + a.slack);
      if (budget + a.slack < needs) {
        EXPECT_FALSE(decided);
      }
    }
  }
}

}  // namespace
