// Grading a class: 500 students' full answers (every part of the notation,
// right ones and wrong ones mixed) to the textbook exercise, read, judged
// and summed up, and the same class from one CSV file; the judging of one
// sheet alone. The goal: the class in well under a second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "check.h"
#include "check_render.h"

namespace {

const char textbook[] = "A,D\nA,B\nB,E\nC,D,E\nA,E\n\nA->C\nB->C\nC->D\nD,E->C\nC,E->A\n";

// A full answer; every third student makes mistakes in every part.
std::string answer(int student) {
  const bool wrong = student % 3 == 2;
  std::string a;
  a += wrong ? "lossless: no\n" : "lossless: yes\n";
  a += wrong ? "preserving: no; lost: A->C; C->D\n" : "preserving: no; lost: A->C; B->C; CE->A\n";
  a += wrong ? "keys: BE; BCE\n" : "keys: BE\n";
  a += wrong ? "prime: B\n" : "prime: B, E\n";
  a += wrong ? "closure A: A, C\n" : "closure A: A, C, D\n";
  a += "closure D,E: A, C, D, E\n";
  a += wrong ? "cover: A->C; B->C; C->D; DE->C; CE->A; A->D\n"
             : (student % 2 ? "cover: A->C; B->C; C->D; DE->A\n"
                            : "cover: A->C; B->C; C->D; DE->C; CE->A\n");
  a += "canonical cover: A->C; B->C; C->D; DE->C; CE->A\n";
  a += wrong ? "nf R: 2NF\n" : "nf R: 1NF\n";
  a += "nf R4: 3NF\nnf R1: BCNF\n";
  a += wrong ? "superkey A,E: yes\n" : "superkey A,E: no\n";
  a += "implies D,E->A: yes\n";
  a +=
      wrong ? "violations bcnf: A->C; C->D\n" : "violations bcnf: A->C; B->C; C->D; DE->C; CE->A\n";
  a += "violations 3nf R4:\n";
  a += wrong ? "3nf: BC; ACE; CDE\n"
             : (student % 2 ? "3nf: AC; BC; CD; ADE; BE\n" : "3nf: BC; ACE; CDE; BE\n");
  a += student % 2 ? "bcnf: BC; CD; ABE\n" : "bcnf: CD; AC; ABE\n";
  a += "tableau after pass 1:\n"
       "  a    b12  a    a    b15\n"
       "  a    a    a    a    b25\n"
       "  a    a    a    a    a\n"
       "  a    b42  a    a    a\n";
  a += wrong ? "  a    b52  a    a    b55\n" : "  a    b52  a    a    a\n";
  a += "tableau final:\n"
       "  a    b12  a    a    b15\n"
       "  a    a    a    a    b25\n"
       "  a    a    a    a    a\n"
       "  a    b42  a    a    a\n"
       "  a    b52  a    a    a\n";
  return a;
}

void BM_grade_class(benchmark::State& state) {
  const int students = static_cast<int>(state.range(0));
  std::vector<std::string> answers;
  for (int s = 0; s < students; ++s) answers.push_back(answer(s));
  for (auto _ : state) {
    const check_exercise x = read_exercise(textbook);
    std::vector<graded_sheet> graded;
    for (int s = 0; s < students; ++s) {
      graded.push_back(
          judge_sheet(x, read_answer(x, answers[static_cast<size_t>(s)], std::to_string(s))));
    }
    const std::string text = render_check_json(graded, summarize(graded), {});
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["parts"] = 22.0 * students;
}
BENCHMARK(BM_grade_class)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond);

// The same class as one CSV file: a column per part.
void BM_grade_class_csv(benchmark::State& state) {
  const int students = 500;
  std::string csv = "student,keys,closure A,cover,3nf,bcnf,nf R4,violations bcnf\n";
  for (int s = 0; s < students; ++s) {
    const bool wrong = s % 3 == 2;
    csv += "s" + std::to_string(s) + (wrong ? ",BCE,\"A,C\"" : ",BE,\"A,C,D\"") +
           ",A->C; B->C; C->D; DE->C; CE->A,BC; ACE; CDE; BE,CD; AC; ABE,3NF,A->C; B->C\n";
  }
  for (auto _ : state) {
    const check_exercise x = read_exercise(textbook);
    std::vector<sheet_fault> faults;
    std::vector<graded_sheet> graded;
    for (const answer_sheet& sheet : read_class_answers(x, csv, faults)) {
      graded.push_back(judge_sheet(x, sheet));
    }
    const std::string sheet = render_check_csv(graded, {});
    benchmark::DoNotOptimize(sheet.data());
  }
}
BENCHMARK(BM_grade_class_csv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
