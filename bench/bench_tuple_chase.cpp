// Google Benchmark: the chase with MVDs and JDs on 10 attributes and 20
// mixed dependencies (the lossless-join test traced, an implication, a
// dependency basis, 4NF and 5NF of R), and inputs built to blow the tableau
// up, which must end with the refusal of the row or work limit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "tuple_chase.h"

namespace {

constexpr int32_t width = 10;

attribute_set random_set(std::mt19937& rng, int32_t most) {
  attribute_set s;
  for (int32_t c = 0; c < width; ++c) {
    if (static_cast<int32_t>(rng() % width) < most) s.push_back(c);
  }
  if (s.empty()) s.push_back(static_cast<int32_t>(rng() % width));
  return s;
}

// 20 dependencies: 8 FDs, 8 MVDs, 4 JDs of 2 or 3 components covering R.
std::vector<general_dependency> mixed(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<general_dependency> deps;
  for (int k = 0; k < 8; ++k) {
    deps.push_back({dependency_kind::fd, random_set(rng, 2), random_set(rng, 1), {}});
  }
  for (int k = 0; k < 8; ++k) {
    deps.push_back({dependency_kind::mvd, random_set(rng, 2), random_set(rng, 3), {}});
  }
  for (int k = 0; k < 4; ++k) {
    general_dependency jd{dependency_kind::jd, {}, {}, {}};
    const int parts = 2 + static_cast<int>(rng() % 2);
    attribute_set covered;
    for (int p = 0; p < parts; ++p) {
      attribute_set c = random_set(rng, 5);
      if (p + 1 == parts) {
        for (int32_t a = 0; a < width; ++a) {
          if (!std::binary_search(covered.begin(), covered.end(), a)) c.push_back(a);
        }
        std::sort(c.begin(), c.end());
        c.erase(std::unique(c.begin(), c.end()), c.end());
      }
      covered = set_union(covered, c);
      jd.components.push_back(c);
    }
    deps.push_back(jd);
  }
  return deps;
}

std::vector<attribute_set> schemas(uint32_t seed) {
  std::mt19937 rng(seed + 1000);
  std::vector<attribute_set> rows;
  for (int k = 0; k < 4; ++k) rows.push_back(random_set(rng, 4));
  return rows;
}

void lossless_test(benchmark::State& state) {
  const auto seed = static_cast<uint32_t>(state.range(0));
  const auto deps = mixed(seed);
  const auto rows = schemas(seed);
  for (auto _ : state) {
    benchmark::DoNotOptimize(run_tuple_chase(width, rows, deps, chase_goal{}, {}, true));
  }
}
BENCHMARK(lossless_test)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void implication(benchmark::State& state) {
  const auto deps = mixed(static_cast<uint32_t>(state.range(0)));
  const general_dependency asked{dependency_kind::mvd, {0}, {1, 2}, {}};
  for (auto _ : state) benchmark::DoNotOptimize(implies(width, deps, asked, {}, true));
}
BENCHMARK(implication)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void basis(benchmark::State& state) {
  const auto deps = mixed(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(dependency_basis(width, deps, {0, 1}));
}
BENCHMARK(basis)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void normal_forms_of_r(benchmark::State& state) {
  const auto deps = mixed(static_cast<uint32_t>(state.range(0)));
  attribute_set r;
  for (int32_t c = 0; c < width; ++c) r.push_back(c);
  for (auto _ : state) benchmark::DoNotOptimize(higher_forms(width, deps, r));
}
BENCHMARK(normal_forms_of_r)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// Adversarial: an MVD with an empty left side per column over `width`
// columns, from a row per column: the tableau would reach every one of the
// 2^width combinations of symbols, and more with 16 columns than any limit.
void blow_up(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  std::vector<general_dependency> deps;
  std::vector<attribute_set> rows;
  for (int32_t c = 0; c < n; ++c) {
    deps.push_back({dependency_kind::mvd, {}, {c}, {}});
    rows.push_back({c});
  }
  chase_status status = chase_status::fixpoint;
  for (auto _ : state) {
    const tuple_chase_result r = run_tuple_chase(n, rows, deps, chase_goal{});
    status = r.status;
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(status == chase_status::row_limit    ? "row limit"
                 : status == chase_status::work_limit ? "work limit"
                                                      : "decided");
}
BENCHMARK(blow_up)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

// A JD of every pair of 12 columns from 12 rows: the n-way join at once.
void join_blow_up(benchmark::State& state) {
  const int32_t n = 12;
  general_dependency jd{dependency_kind::jd, {}, {}, {}};
  for (int32_t a = 0; a < n; ++a) {
    for (int32_t b = a + 1; b < n; b += 3) jd.components.push_back({a, b});
  }
  for (int32_t a = 0; a < n; ++a) jd.components.push_back({a});
  std::vector<attribute_set> rows;
  for (int32_t c = 0; c < n; ++c) rows.push_back({c, (c + 1) % n});
  chase_status status = chase_status::fixpoint;
  for (auto _ : state) {
    const tuple_chase_result r = run_tuple_chase(n, rows, {jd}, chase_goal{});
    status = r.status;
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(status == chase_status::row_limit    ? "row limit"
                 : status == chase_status::work_limit ? "work limit"
                                                      : "decided");
}
BENCHMARK(join_blow_up)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
