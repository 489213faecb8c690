// The normalisation: textbook relations, a relation of 200 attributes and
// 1,000 dependencies, BCNF on an input refused at the work limit (which must
// come promptly), and on one whose projections would explode were the
// splits chosen otherwise.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "normalize.h"

namespace {

const char textbook[] = "A,D\nA,B\nB,E\nC,D,E\nA,E\n\nA->C\nB->C\nC->D\nD,E->C\nC,E->A\n";
const char university_class[] =
    "course_id,title,dept_name,credits,sec_id,semester,year,building,room_number,capacity,"
    "time_slot_id\n\ncourse_id->title,dept_name,credits\nbuilding,room_number->capacity\n"
    "course_id,sec_id,semester,year->building,room_number,time_slot_id\n";

// One schema of `attributes` names and `deps` dependencies with 1 to
// `max_left` names on the left and 1 to 2 on the right.
std::string relation(int attributes, int deps, uint32_t seed, int max_left = 3) {
  std::mt19937 rng(seed);
  auto name = [&] { return "X" + std::to_string(rng() % static_cast<uint32_t>(attributes)); };
  std::string text;
  for (int a = 0; a < attributes; ++a) text += (a ? ",X" : "X") + std::to_string(a);
  text += "\n\n";
  for (int d = 0; d < deps; ++d) {
    const int left = 1 + static_cast<int>(rng() % static_cast<uint32_t>(max_left)),
              right = 1 + static_cast<int>(rng() % 2);
    for (int k = 0; k < left; ++k) text += (k ? "," : "") + name();
    text += "->";
    for (int k = 0; k < right; ++k) text += (k ? "," : "") + name();
    text += "\n";
  }
  return text;
}

// Ai->Ci and Bi->Ci for i < n, and C0,...,Cn-1->D: projecting the C's away
// gives 2^n dependencies X0,...,Xn-1->D, each Xi Ai or Bi.
std::string exploding(int n) {
  std::string schema, deps, all_c;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    schema += "A" + k + ",B" + k + ",C" + k + ",";
    deps += "A" + k + "->C" + k + "\nB" + k + "->C" + k + "\n";
    all_c += (i ? ",C" : "C") + k;
  }
  return schema + "D\n\n" + deps + all_c + "->D\n";
}

void run(benchmark::State& state, const std::string& input, normal_form target) {
  bool refused = false;
  for (auto _ : state) {
    const normalization n = normalize(input, target);
    refused = n.refused();
    benchmark::DoNotOptimize(n.schemas.data());
  }
  state.SetLabel(refused ? "refused" : "result");
}

void bm_textbook(benchmark::State& state) {
  run(state, textbook, state.range(0) ? normal_form::boyce_codd : normal_form::third);
}
void bm_class(benchmark::State& state) {
  run(state, university_class, state.range(0) ? normal_form::boyce_codd : normal_form::third);
}
void bm_relation_200_1000(benchmark::State& state) {
  run(state, relation(200, 1000, 1), state.range(0) ? normal_form::boyce_codd : normal_form::third);
}
// Wide left sides: the projections of the schemas met while splitting grow
// past the work limit, and BCNF is refused.
void bm_relation_100_150_wide(benchmark::State& state) {
  run(state, relation(100, 150, 1, 6), normal_form::boyce_codd);
}
void bm_exploding(benchmark::State& state) {
  run(state, exploding(static_cast<int>(state.range(0))), normal_form::boyce_codd);
}

}  // namespace

// Argument 0: 3NF, 1: BCNF.
BENCHMARK(bm_textbook)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_class)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_relation_200_1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_relation_100_150_wide)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_exploding)->Arg(8)->Arg(12)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
