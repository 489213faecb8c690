// The stages of a run on generated inputs: reading, the initial tableau, the
// first chase pass, and a whole run. Each reports the tableau's cells and the
// time per cell. The inputs follow bench/gen_input.py (the wide family draws
// from another generator, so its inputs differ from the script's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "random_input.h"
#include "run.h"
#include "v_matrix.h"

namespace {

// An output stream that drops what it gets, as cheaply as possible.
class null_buffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct input_text {
  std::string text;
  int64_t cells = 0;
};

input_text textbook_input() {
  return {"A,D\nA,B\nB,E\nC,D,E\nA,E\n\nA->C\nB->C\nC->D\nD,E->C\nC,E->A\n", 5 * 5};
}

input_text chain(int n) { return {chain_input(n), static_cast<int64_t>(n) * (n + 1)}; }

// `rows` schemas of 2 to 6 of `columns` attributes, `deps` dependencies with
// 1 to 3 names on the left and 1 to 2 on the right, all used by a schema.
input_text wide_input(int rows, int columns, int deps, uint32_t seed) {
  std::mt19937 rng(seed);
  auto below = [&](int n) {
    return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng));
  };
  auto pick = [&](const std::vector<int>& from, int count) {
    std::vector<int> pool = from, chosen;
    for (int k = 0; k < count && !pool.empty(); ++k) {
      int at = below(static_cast<int>(pool.size()));
      chosen.push_back(pool[at]);
      pool[at] = pool.back();
      pool.pop_back();
    }
    return chosen;
  };
  auto join = [](const std::vector<int>& names) {
    std::string s;
    for (size_t k = 0; k < names.size(); ++k) {
      s += (k ? ",X" : "X") + std::to_string(names[k]);
    }
    return s;
  };
  std::vector<int> all(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) all[c] = c;
  std::vector<char> is_used(static_cast<size_t>(columns), 0);
  std::string text;
  for (int r = 0; r < rows; ++r) {
    std::vector<int> schema = pick(all, 2 + below(5));
    for (int c : schema) is_used[c] = 1;
    text += join(schema) + "\n";
  }
  text += "\n";
  std::vector<int> used;
  for (int c = 0; c < columns; ++c) {
    if (is_used[c]) used.push_back(c);
  }
  std::vector<char> in_left(static_cast<size_t>(columns), 0);
  for (int d = 0; d < deps; ++d) {
    std::vector<int> left = pick(used, 1 + below(3));
    for (int c : left) in_left[c] = 1;
    std::vector<int> rest;
    for (int c : used) {
      if (!in_left[c]) rest.push_back(c);
    }
    for (int c : left) in_left[c] = 0;
    if (rest.empty()) rest = used;
    text += join(left) + "->" + join(pick(rest, 1 + below(2))) + "\n";
  }
  return {text, static_cast<int64_t>(rows) * static_cast<int64_t>(used.size())};
}

// The input of a benchmark: family 0 textbook, 1 chain (n), 2 wide
// (R = F, C); generated once per size.
const input_text& input_for(const benchmark::State& state) {
  static std::vector<std::pair<std::pair<int64_t, int64_t>, input_text>> made;
  const int64_t size = state.range(0);
  const int64_t columns = state.range(1);
  for (const auto& entry : made) {
    if (entry.first == std::make_pair(size, columns)) return entry.second;
  }
  input_text input = columns < 0    ? textbook_input()
                     : columns == 0 ? chain(static_cast<int>(size))
                                    : wide_input(static_cast<int>(size), static_cast<int>(columns),
                                                 static_cast<int>(size), 1);
  made.emplace_back(std::make_pair(size, columns), std::move(input));
  return made.back().second;
}

void report_cells(benchmark::State& state, const input_text& input) {
  state.counters["cells"] = static_cast<double>(input.cells);
  state.counters["s_per_cell"] = benchmark::Counter(
      static_cast<double>(input.cells),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void bm_read(benchmark::State& state) {
  const input_text& input = input_for(state);
  null_buffer sink;
  std::ostream out(&sink);
  for (auto _ : state) {
    std::istringstream in(input.text);
    v_matrix test(in, out);
    benchmark::DoNotOptimize(test.row_count);
  }
  report_cells(state, input);
}

// Times `stage` alone on a freshly read record, after kezd_feltolt when
// `with_tableau`.
template <typename stage_function>
void time_stage(benchmark::State& state, bool with_tableau, stage_function stage) {
  const input_text& input = input_for(state);
  null_buffer sink;
  std::ostream out(&sink);
  for (auto _ : state) {
    std::istringstream in(input.text);
    v_matrix test(in, out);
    if (with_tableau) test.kezd_feltolt();
    const auto start = std::chrono::steady_clock::now();
    stage(test);
    state.SetIterationTime(seconds_since(start));
  }
  report_cells(state, input);
}

void bm_kezd_feltolt(benchmark::State& state) {
  time_stage(state, false, [](v_matrix& test) {
    test.kezd_feltolt();
    benchmark::DoNotOptimize(test.matrix.data());
  });
}

void bm_algoritmus(benchmark::State& state) {
  time_stage(state, true, [](v_matrix& test) {
    bool changed = test.algoritmus();
    benchmark::DoNotOptimize(changed);
  });
}

void bm_run(benchmark::State& state) {
  const input_text& input = input_for(state);
  null_buffer sink;
  std::ostream out(&sink), console(&sink);
  for (auto _ : state) {
    std::istringstream in(input.text);
    int status = run_test(in, out, console);
    benchmark::DoNotOptimize(status);
  }
  report_cells(state, input);
}

// Sizes: each step has four times the cells of the one before it.
void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"size", "columns"});
  b->Args({5, -1});
  for (int n : {125, 250, 500, 1000, 2000, 4000}) b->Args({n, 0});
  for (int r : {313, 625, 1250, 2500, 5000}) b->Args({r, r / 5});
  b->Unit(benchmark::kMillisecond);
}

void manual_sizes(benchmark::internal::Benchmark* b) {
  sizes(b);
  b->UseManualTime();
}

}  // namespace

// Arguments: size, columns; columns -1 is the textbook input, 0 a chain of
// `size` schemas, more a wide input with R = F = size and C = columns.
BENCHMARK(bm_read)->Apply(sizes);
BENCHMARK(bm_kezd_feltolt)->Apply(manual_sizes);
BENCHMARK(bm_algoritmus)->Apply(manual_sizes);
BENCHMARK(bm_run)->Apply(sizes);

BENCHMARK_MAIN();
