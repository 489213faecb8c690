// A reference for generated exercises, written apart from the generator and
// from the core: every fact an exercise is asked to have, found by the
// definitions (theory_checker.h), the textbook chase (textbook_chase.h)
// and the pass written out (literal_chase.h). For small exercises only.
#ifndef LOSSLESS_TESTS_EXERCISE_CHECKER_H_
#define LOSSLESS_TESTS_EXERCISE_CHECKER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "theory_checker.h"

struct exercise_facts {
  bool lossless = false;
  int passes = -1;  // passes of the literal chase that change the tableau; -1: past 100
  bool preserving = false;
  std::vector<int> lost;  // dependencies not implied by the projections, by index
  std::vector<checker::mask> keys;
  checker::mask prime = 0;
  int form_of_r = 0;       // 3 BCNF, 2 3NF, 1 2NF, 0 1NF
  std::vector<int> forms;  // of each schema
  // Split into one right attribute each, F has an extraneous left
  // attribute or a redundant dependency.
  bool reducible = false;
};

struct exercise_shape {
  std::vector<std::string> names;  // column order
  std::vector<std::vector<int32_t>> schemas;
  std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> fds;
  std::string text;  // the input file
};

exercise_facts check_exercise(const exercise_shape& x);

// Whether the schemas are a lossless-join decomposition of their union
// under the dependencies, by the textbook chase.
bool lossless_by_textbook(const exercise_shape& x,
                          const std::vector<std::vector<int32_t>>& schemas);

std::vector<checker::fd> checker_fds(const exercise_shape& x);

#endif  // LOSSLESS_TESTS_EXERCISE_CHECKER_H_
