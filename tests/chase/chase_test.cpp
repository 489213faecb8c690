// The chase pass: worked examples call by call, the literal pass as the
// reference on generated inputs, and the textbook verdict on every input.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>

#include "literal_chase.h"
#include "random_input.h"
#include "textbook_chase.h"
#include "v_matrix.h"

namespace {

using tableau = std::vector<std::vector<std::string>>;

// The record of `input` with its initial tableau built.
std::unique_ptr<v_matrix> load(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  auto m = std::make_unique<v_matrix>(in, out);
  m->kezd_feltolt();
  return m;
}

// The tableau that the textbook chase ends with, as cell texts.
tableau textbook_tableau(const v_matrix& m) {
  const textbook_result chased = textbook_chase(m.schemas, m.fds);
  tableau cells;
  for (const auto& row : chased.cells) {
    std::vector<std::string> texts;
    for (size_t c = 0; c < row.size(); ++c) {
      texts.push_back(row[c] == 0 ? "a" : "b" + std::to_string(row[c] - 1) + std::to_string(c));
    }
    cells.push_back(texts);
  }
  return cells;
}

struct call {
  bool changed;
  tableau after;
};

struct chase_case {
  const char* title;
  std::string input;
  std::vector<call> calls;  // the last one returns false
  bool lossless;
};

TEST(Chase, WorkedExamplesCallByCall) {
  const tableau example_3_end = {
      {"a", "a", "a", "a"}, {"b10", "a", "a", "a"}, {"b20", "b21", "a", "a"}};
  const chase_case cases[] = {
      {"lossless",
       "A,B\nB,C\n\nB->C\n",
       {{true, {{"a", "a", "a"}, {"b10", "a", "a"}}},
        {false, {{"a", "a", "a"}, {"b10", "a", "a"}}}},
       true},
      {"target from the head row, change used later in the pass",
       "A,B\nA,C\nB,D\n\nA->D\nD->C\n",
       {{true, {{"a", "a", "a", "b03"}, {"a", "b11", "a", "b03"}, {"b20", "a", "b22", "a"}}},
        {false, {{"a", "a", "a", "b03"}, {"a", "b11", "a", "b03"}, {"b20", "a", "b22", "a"}}}},
       false},
      {"C->D before B->C takes three calls",
       "A,B\nB,C\nC,D\n\nC->D\nB->C\n",
       {{true, {{"a", "a", "a", "b03"}, {"b10", "a", "a", "a"}, {"b20", "b21", "a", "a"}}},
        {true, example_3_end},
        {false, example_3_end}},
       true},
      {"B->C before C->D takes two",
       "A,B\nB,C\nC,D\n\nB->C\nC->D\n",
       {{true, example_3_end}, {false, example_3_end}},
       true},
      {"schema order: settles",
       "A,B\nA\nB\nC\n\nA->C\nB->C\n",
       {{true, {{"a", "a", "b02"}, {"a", "b11", "b02"}, {"b20", "a", "b02"}, {"b30", "b31", "a"}}},
        {false,
         {{"a", "a", "b02"}, {"a", "b11", "b02"}, {"b20", "a", "b02"}, {"b30", "b31", "a"}}}},
       false},
      {"no dependencies", "A\nB\n\n", {{false, {{"a", "b01"}, {"b10", "a"}}}}, false},
      {"one schema", "A,B\n\nA->B\nB->A\n", {{false, {{"a", "a"}}}}, true},
      {"right side repeating the left side",
       "A,B\nA,C\n\nA,B->B\nA,A->C,C\n",
       {{true, {{"a", "a", "a"}, {"a", "b11", "a"}}},
        {false, {{"a", "a", "a"}, {"a", "b11", "a"}}}},
       true},
      {"never settles: the pass moves one cell back and forth",
       "A\nB\nA,B\nC\n\nA->C\nB->C\n",
       // Call 2 leaves call 1's tableau again: its hash comes back. Call 3
       // leaves it once more, which a whole comparison confirms: it
       // finishes with the renaming chase, and call 4 finds nothing to do.
       {{true, {{"a", "b01", "b02"}, {"b10", "a", "b12"}, {"a", "a", "b12"}, {"b30", "b31", "a"}}},
        {true, {{"a", "b01", "b02"}, {"b10", "a", "b12"}, {"a", "a", "b12"}, {"b30", "b31", "a"}}},
        {true, {{"a", "b01", "b02"}, {"b10", "a", "b02"}, {"a", "a", "b02"}, {"b30", "b31", "a"}}},
        {false,
         {{"a", "b01", "b02"}, {"b10", "a", "b02"}, {"a", "a", "b02"}, {"b30", "b31", "a"}}}},
       false},
  };
  for (const chase_case& c : cases) {
    SCOPED_TRACE(c.title);
    auto m = load(c.input);
    for (size_t i = 0; i < c.calls.size(); ++i) {
      SCOPED_TRACE("call " + std::to_string(i + 1));
      EXPECT_EQ(m->algoritmus(), c.calls[i].changed);
      EXPECT_EQ(m->matrix, c.calls[i].after);
    }
    EXPECT_EQ(m->check(), c.lossless);
  }
}

TEST(Chase, TheOtherNeverSettlingInputEndsNotLossless) {
  for (const char* fds : {"A->B\nC->A\nB->A\n", "A->B\nB->A\nC->A\n"}) {
    SCOPED_TRACE(fds);
    auto m = load(std::string("C\nA\nB\nB,C\n\n") + fds);
    int calls = 1;
    while (m->algoritmus()) ASSERT_LT(++calls, 20);
    EXPECT_FALSE(m->check());
  }
}

// Dependencies that the reader never hands over, set up directly.
TEST(Chase, DependenciesWithoutNames) {
  auto m = load("A\nB\nC\n");
  m->fds = {{{}, {"B", "C"}}};  // no left side: one group of every row
  EXPECT_TRUE(m->algoritmus());
  EXPECT_EQ(m->matrix, (tableau{{"a", "a", "a"}, {"b10", "a", "a"}, {"b20", "a", "a"}}));
  EXPECT_FALSE(m->algoritmus());

  auto n = load("A\nB\n");
  n->fds = {{{"A"}, {}}, {{"X"}, {"A"}}};  // no right side; an unknown name
  EXPECT_FALSE(n->algoritmus());
  EXPECT_EQ(n->matrix, (tableau{{"a", "b01"}, {"b10", "a"}}));
}

// Runs the pass and the literal pass side by side on `input` and expects
// the same result and tableau after every call, until the literal passes
// come back to an earlier tableau; from there the pass must finish at once.
// The verdict and the final tableau must be the textbook chase's. Returns
// whether the passes never settle.
bool expect_literal_then_textbook(const std::string& input) {
  SCOPED_TRACE(input.size() < 2000 ? input : input.substr(0, 2000) + "...");
  auto fast = load(input);
  auto literal = load(input);
  std::vector<tableau> literal_states;
  bool never_settles = false;
  for (int calls = 1;; ++calls) {
    if (calls == 1000) {
      ADD_FAILURE() << "no end after " << calls << " calls";
      return false;
    }
    const bool fast_changed = fast->algoritmus();
    const bool literal_changed = literal_algoritmus(*literal);
    const bool repeated = literal_changed && std::find(literal_states.begin(), literal_states.end(),
                                                       literal->matrix) != literal_states.end();
    literal_states.push_back(literal->matrix);
    if (fast->matrix != literal->matrix || fast_changed != literal_changed) {
      EXPECT_TRUE(repeated) << "call " << calls << " differs";
      EXPECT_FALSE(fast->algoritmus());
      never_settles = true;
      break;
    }
    if (!fast_changed) break;
  }
  EXPECT_EQ(fast->matrix, textbook_tableau(*fast));
  EXPECT_EQ(fast->check(), textbook_chase(fast->schemas, fast->fds).lossless);
  return never_settles;
}

TEST(Chase, MatchesTheLiteralPassAndTheTextbookVerdict) {
  struct size_class {
    int inputs;
    random_input_shape shape;
  };
  // Small schemas and left sides make passes that never settle likely.
  const size_class sizes[] = {{4000, {5, 4, 4, 4, 3, false}},
                              {2000, {10, 7, 6, 7, 3, false}},
                              {500, {8, 8, 6, 6, 5, false}},
                              {300, {40, 12, 15, 12, 3, false}},
                              {3000, {6, 5, 4, 2, 2, true}},
                              {500, {20, 8, 10, 3, 2, true}},
                              // Enough rows for passes that write in many.
                              {30, {200, 10, 25, 3, 2, true}}};
  std::mt19937 rng(20261215);
  int never_settling = 0;
  for (const size_class& size : sizes) {
    for (int i = 0; i < size.inputs; ++i) {
      never_settling += expect_literal_then_textbook(random_input(rng, size.shape));
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(never_settling, 100);
}

// Inputs built to be slow: dependencies that can never write, dependencies
// acting alike that share their record of when they last ran, classes with
// no row outside the rows written since, a pair that never settles.
TEST(Chase, MatchesTheLiteralPassOnInputsBuiltToBeSlow) {
  std::mt19937 rng(11);
  int never_settling = 0;
  for (int i = 0; i < 600; ++i) {
    const int n = 1 + i % 12;
    never_settling += expect_literal_then_textbook(
        slow_input(rng, n, static_cast<int>(rng() % 16), 1 + static_cast<int>(rng() % 4)));
    if (HasFailure()) return;
  }
  EXPECT_GT(never_settling, 300);
}

// Hostile families: many passes over two rows, and long left sides that
// the chain writes in every pass; spelled as generated, and with the
// dependencies shuffled.
TEST(Chase, MatchesTheLiteralPassOnHostileFamilies) {
  std::mt19937 rng(5);
  for (int n = 1; n <= 24; ++n) {
    for (const std::string& input : {steps_input(n), long_left_input(n, 1 + n % 3)}) {
      expect_literal_then_textbook(input);
      const size_t blank = input.find("\n\n") + 2;
      std::vector<std::string> fds;
      std::istringstream lines(input.substr(blank));
      for (std::string line; std::getline(lines, line);) fds.push_back(line);
      std::shuffle(fds.begin(), fds.end(), rng);
      std::string shuffled = input.substr(0, blank);
      for (const std::string& fd : fds) shuffled += fd + "\n";
      expect_literal_then_textbook(shuffled);
      if (HasFailure()) return;
    }
  }
}

// A pass visits only the dependencies on a column written since their last
// visit: over two rows, one step per pass, a pass visits a few, not all.
TEST(Chase, PassesVisitOnlyDependenciesOnWrittenColumns) {
  const int n = 3000;
  auto m = load(steps_input(n));
  int64_t calls = 1;
  while (m->algoritmus()) ++calls;
  EXPECT_TRUE(m->check());
  EXPECT_EQ(calls, n + 1);
  const chase_work work = m->work_done();
  EXPECT_EQ(work.applications, 2 * n - 1);  // all in the first pass, then one a pass
  EXPECT_LE(work.visits, 3 * (calls + n));
}

// Rows are grouped on a long left side by one signature a row: the chain
// writes a left column of each long dependency in every pass, and each pass
// must not read every left cell of every row again.
TEST(Chase, LongLeftSidesGroupedByOneValueARow) {
  const int n = 300, f = 4;
  auto m = load(long_left_input(n, f));
  int64_t calls = 1;
  while (m->algoritmus()) ++calls;
  EXPECT_TRUE(m->check());
  EXPECT_GT(calls, n / 2);
  const chase_work work = m->work_done();
  // Grouping all rows once per dependency and once per pass, at one value
  // a row; reading every left cell would be rows x (n + 1) per pass and
  // long dependency.
  const int64_t dependencies = n - 1 + f;
  EXPECT_LE(work.cells_grouped, 4 * static_cast<int64_t>(n) * (dependencies + calls));
}

// Recording a trace takes other paths through the chase (all rows grouped,
// symbols renamed one pair at a time): the calls must not change.
TEST(Chase, TracedCallsAreThePlainCalls) {
  std::mt19937 rng(7);
  int repeats = 0;
  for (int i = 0; i < 3000; ++i) {
    const bool cycle = i % 2 == 1;
    const std::string input = i % 10 == 0 ? slow_input(rng, 1 + i % 9, i % 7, 1 + i % 3)
                                          : random_input(rng, {cycle ? 8 : 30, 8, 8, 5, 3, cycle});
    SCOPED_TRACE(input);
    auto plain = load(input);
    auto traced = load(input);
    chase_trace trace;
    traced->trace = &trace;
    for (int call = 1;; ++call) {
      ASSERT_LT(call, 1000);
      const bool changed = plain->algoritmus();
      ASSERT_EQ(traced->algoritmus(), changed) << "call " << call;
      ASSERT_EQ(traced->matrix, plain->matrix) << "call " << call;
      if (!changed) break;
    }
    repeats += trace.repeat_call > 0;
    for (const chase_trace::step& step : trace.steps) {
      EXPECT_FALSE(step.writes.empty());
      if (step.renaming) {
        EXPECT_EQ(step.call, trace.repeat_call);
      }
    }
  }
  EXPECT_GT(repeats, 50);
}

// Hundreds of writes in one column within a pass, and classes that grow
// from call to call.
TEST(Chase, ManyWritesInOneColumn) {
  std::string input;
  for (int i = 0; i < 400; ++i) {
    input += "K,B" + std::to_string(i % 7) + ",C" + std::to_string(i % 3) +
             (i % 50 == 0 ? ",D\n" : "\n");
  }
  input += "\nK->D\nD,B0->C1\nC1->B3\nB3,K->C0,C2\nC0->B1,B2\n";
  expect_literal_then_textbook(input);
  expect_literal_then_textbook(chain_input(60));
}

}  // namespace
