// The dependency theory: a closure, the minimal cover and preservation on R
// of 200 attributes with 1,000 dependencies; the keys of independent pairs
// A_i->B_i, B_i->A_i (2^pairs keys), up to the key limit; every part of
// lossless-explain on the textbook input and on a large random one; a
// summary's parts on many schemas; implication, equivalence and the
// projection on a 10-attribute schema, on 200 attributes with 1,000
// dependencies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dependency_theory.h"
#include "explain.h"
#include "explain_properties.h"

namespace {

// `deps` dependencies over `width` attributes, 1 to 3 on the left and 1 to
// 2 on the right.
std::vector<dependency> random_dependencies(int32_t width, int deps, uint32_t seed) {
  // The same seed gives the same list on every run of one build. std::uniform_int_distribution may
  // map the engine's numbers differently in another standard library, so counters are comparable
  // only within one.
  std::mt19937 rng(seed);
  auto below = [&](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(rng); };
  std::vector<dependency> fds;
  for (int i = 0; i < deps; ++i) {
    dependency d;
    // The draw is the highest index: below(3) == 2 runs k = 2, 1, 0 and adds three attributes, and
    // 0 still adds one, so no side is empty. Draws are independent, so a side can repeat an
    // attribute or share one with the other side.
    for (int k = below(3); k >= 0; --k) d.left.push_back(below(width));
    for (int k = below(2); k >= 0; --k) d.right.push_back(below(width));
    fds.push_back(std::move(d));
  }
  return fds;
}

void BM_closure_200_by_1000(benchmark::State& state) {
  const dependency_set f(200, random_dependencies(200, 1000, 1));
  std::mt19937 rng(2);
  // The 64 starting sets are built before the timed loop, so only the closures are measured.
  std::vector<attribute_set> xs;
  for (int i = 0; i < 64; ++i) {
    attribute_set x{static_cast<int32_t>(rng() % 200), static_cast<int32_t>(rng() % 200)};
    // Sorting first lets unique drop a repeated draw: {7, 7} becomes {7}.
    std::sort(x.begin(), x.end());
    x.erase(std::unique(x.begin(), x.end()), x.end());
    xs.push_back(x);
  }
  size_t i = 0, reached = 0;
  for (auto _ : state) {
    std::vector<closure_step> steps;
    // The index wraps after 64 sets, averaging over different starts. The steps vector is new each
    // time, so recording the derivation is part of the measured cost.
    const attribute_set plus = f.closure(xs[i++ % xs.size()], &steps);
    reached += plus.size();
    benchmark::DoNotOptimize(plus.data());
  }
  state.counters["attributes_reached"] =
      static_cast<double>(reached) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_closure_200_by_1000);

void BM_minimal_cover_200_by_1000(benchmark::State& state) {
  const dependency_set f(200, random_dependencies(200, 1000, 1));
  size_t size = 0;
  for (auto _ : state) {
    const cover_result c = minimal_cover(f);
    if (!c.complete) state.SkipWithError("cover not complete");
    size = c.minimal.size();
  }
  state.counters["cover_size"] = static_cast<double>(size);
}
BENCHMARK(BM_minimal_cover_200_by_1000)->Unit(benchmark::kMillisecond);

// Every dependency's preservation over 50 schemas of 4 to 20 attributes.
void BM_preservation_50_schemas(benchmark::State& state) {
  const dependency_set f(200, random_dependencies(200, 1000, 1));
  std::mt19937 rng(3);
  std::vector<attribute_set> schemas;
  for (int s = 0; s < 50; ++s) {
    attribute_set schema;
    // This makes 4 + 0..16 draws. Repeats are removed below, so a schema can end up with fewer
    // attributes than were drawn.
    for (int k = 4 + static_cast<int>(rng() % 17); k > 0; --k) {
      schema.push_back(static_cast<int32_t>(rng() % 200));
    }
    std::sort(schema.begin(), schema.end());
    schema.erase(std::unique(schema.begin(), schema.end()), schema.end());
    schemas.push_back(std::move(schema));
  }
  size_t lost = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter shows the losses of one pass and not a sum over
    // iterations.
    lost = 0;
    // One cache serves all dependencies of a pass but starts empty on the next, so every iteration
    // pays for filling it.
    preservation_cache cache;
    for (const dependency& d : f.dependencies())
      lost += !preserves(f, schemas, d, {}, &cache).preserved;
  }
  state.counters["lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_preservation_50_schemas)->Unit(benchmark::kMillisecond);

void BM_keys_of_pairs(benchmark::State& state) {
  const auto pairs = static_cast<int32_t>(state.range(0));
  std::vector<dependency> fds;
  for (int32_t i = 0; i < pairs; ++i) {
    // Pair i owns attributes 2i and 2i + 1: i = 3 gives 6->7 and 7->6. A key needs exactly one of
    // each pair, hence 1,024 keys for 10 pairs.
    fds.push_back({{2 * i}, {2 * i + 1}});
    fds.push_back({{2 * i + 1}, {2 * i}});
  }
  const dependency_set f(2 * pairs, fds);
  attribute_set all;
  for (int32_t a = 0; a < 2 * pairs; ++a) all.push_back(a);
  key_result keys;
  for (auto _ : state) keys = candidate_keys(f, all, f.dependencies());
  state.counters["keys"] = static_cast<double>(keys.keys.size());
  // Stored as 1 or 0; at 0 the keys counter is not the full number.
  state.counters["complete"] = keys.complete;
}
BENCHMARK(BM_keys_of_pairs)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void all_parts(benchmark::State& state, const std::string& input) {
  const explanation e = explain(input);
  if (e.refused()) state.SkipWithError(e.fault_message.c_str());
  explain_parts parts;
  parts.preservation = parts.normal_forms = parts.keys = parts.cover = true;
  parts.closures.push_back(e.attributes.empty() ? "" : e.attributes[0]);
  for (auto _ : state) {
    const explained_properties p = explain_properties(e, parts);
    benchmark::DoNotOptimize(p.schemas.data());
  }
}

void BM_all_parts_textbook(benchmark::State& state) {
  all_parts(state, "A,D\nA,B\nB,E\nC,D,E\nA,E\n\nA->C\nB->C\nC->D\nD,E->C\nC,E->A\n");
}
BENCHMARK(BM_all_parts_textbook)->Unit(benchmark::kMicrosecond);

// 50 schemas of 40 of 2,000 attributes and 4,000 dependencies among them:
// about 100 KB of input.
void BM_all_parts_large(benchmark::State& state) {
  std::mt19937 rng(4);
  std::string input;
  for (int s = 0; s < 50; ++s) {
    // Schemas are disjoint blocks, X0 to X39 up to X1960 to X1999, so every name drawn for a
    // dependency below occurs in a schema.
    for (int k = 0; k < 40; ++k) input += (k ? ",X" : "X") + std::to_string(s * 40 + k);
    input += '\n';
  }
  input += '\n';
  for (int d = 0; d < 4000; ++d) {
    input += "X" + std::to_string(rng() % 2000) + ",X" + std::to_string(rng() % 2000) + "->X" +
             std::to_string(rng() % 2000) + '\n';
  }
  all_parts(state, input);
}
// Fixed at one iteration, so the library does not repeat this large case to choose a count.
BENCHMARK(BM_all_parts_large)->Unit(benchmark::kMillisecond)->Iterations(1);

// The parts of a summary (keys, normal forms, preservation) of 2,000
// schemas of two attributes each, none shared, and 44,000 random
// dependencies over the 4,000 attributes (about 800 KB, as gen_input.py's
// hostile `schemas`): every projection meets most of F, and the run's
// budget bounds them all.
void BM_summary_parts_many_schemas(benchmark::State& state) {
  std::mt19937 rng(1);
  std::string input;
  for (int a = 0; a < 4000; a += 2) {
    input += "X" + std::to_string(a) + ",X" + std::to_string(a + 1) + "\n";
  }
  input += '\n';
  for (int d = 0; d < 44000; ++d) {
    const auto left = 1 + rng() % 3;
    for (unsigned k = 0; k < left; ++k) input += (k ? ",X" : "X") + std::to_string(rng() % 4000);
    input += "->X" + std::to_string(rng() % 4000) + '\n';
  }
  const explanation e = explain(input);
  if (e.refused()) state.SkipWithError(e.fault_message.c_str());
  explain_parts parts;
  parts.preservation = parts.normal_forms = parts.keys = true;
  explained_properties p;
  for (auto _ : state) {
    p = explain_properties(e, parts);
    benchmark::DoNotOptimize(p.schemas.data());
  }
  state.counters["steps"] = static_cast<double>(p.work);
  state.counters["schemas_decided"] = static_cast<double>(std::count_if(
      p.schemas.begin(), p.schemas.end(), [](const schema_report& r) { return r.decided; }));
  state.counters["dependencies_decided"] =
      static_cast<double>(std::count_if(p.preservation.begin(), p.preservation.end(),
                                        [](const preservation_result& r) { return r.decided; }));
}
BENCHMARK(BM_summary_parts_many_schemas)->Unit(benchmark::kMillisecond)->Iterations(1);

// Whether F implies X -> Y, with the closure's steps: X of two random
// attributes, Y of two others.
void BM_implication_200_by_1000(benchmark::State& state) {
  const dependency_set f(200, random_dependencies(200, 1000, 1));
  const std::vector<dependency> asked = random_dependencies(200, 64, 3);
  size_t i = 0, implied = 0;
  for (auto _ : state) {
    const fd_implication r = implication(f, asked[i++ % asked.size()]);
    implied += r.implied;
    benchmark::DoNotOptimize(r.closure.data());
  }
  state.counters["implied"] =
      static_cast<double>(implied) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_implication_200_by_1000)->Unit(benchmark::kMicrosecond);

// F against its minimal cover (equivalent: every dependency of each is
// checked), and against another random set (not equivalent: it stops at the
// first witness).
void BM_equivalence_200_by_1000(benchmark::State& state) {
  const dependency_set f(200, random_dependencies(200, 1000, 1));
  const bool same = state.range(0) == 1;
  const dependency_set g(200, same ? minimal_cover(f).minimal : random_dependencies(200, 1000, 4));
  bool equivalent = false;
  for (auto _ : state) {
    const equivalence_result r = equivalence(f, g);
    equivalent = r.equivalent;
    benchmark::DoNotOptimize(r.witness);
  }
  if (equivalent != same) state.SkipWithError("unexpected answer");
}
BENCHMARK(BM_equivalence_200_by_1000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// F projected on 10 random attributes of the 200.
void BM_projection_10_of_200_by_1000(benchmark::State& state) {
  const dependency_set f(200, random_dependencies(200, 1000, 1));
  std::mt19937 rng(5);
  std::vector<attribute_set> schemas;
  for (int k = 0; k < 8; ++k) {
    attribute_set s;
    while (s.size() < 10) {
      s.push_back(static_cast<int32_t>(rng() % 200));
      std::sort(s.begin(), s.end());
      s.erase(std::unique(s.begin(), s.end()), s.end());
    }
    schemas.push_back(s);
  }
  size_t i = 0, size = 0;
  for (auto _ : state) {
    const projection_result p = project(f, schemas[i++ % schemas.size()]);
    if (!p.complete) state.SkipWithError("projection not complete");
    size += p.cover.size();
  }
  state.counters["cover_size"] =
      static_cast<double>(size) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_projection_10_of_200_by_1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
