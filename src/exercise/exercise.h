// Exercises on decompositions with the properties a teacher asks for: a
// relation R, its schemas and dependencies drawn at random from a seed,
// kept only when the project's own chase and dependency theory find every
// property asked, and the answers of each (the key that is printed and the
// questions that grade themselves are made from them). The same request
// and seed give the same exercises everywhere: the numbers come from
// exercise_random, never from <random>'s distributions.
#ifndef LOSSLESS_EXERCISE_H_
#define LOSSLESS_EXERCISE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dependency_theory.h"

struct int_range {
  int32_t min = 0, max = 0;
};

// A property asked as yes or no, or left to chance.
enum class asked { any, yes, no };

// What the exercises must be like.
struct exercise_request {
  int_range attributes{4, 6}, schemas{2, 4}, dependencies{3, 5};
  asked lossless = asked::any;
  int32_t passes = 0;  // at least this many passes that change the tableau
  asked preserving = asked::any;
  int32_t keys = 0;                      // candidate keys of R; 0: any number
  std::optional<normal_form> form_of_r;  // the highest form R is in
  // The highest form of the schemas: one for all, or one per schema (the
  // number of schemas is then theirs); empty: any.
  std::vector<normal_form> schema_forms;
  bool cover_differs = false;     // the minimal cover drops an attribute or a dependency
  asked bcnf_loses = asked::any;  // the BCNF decomposition of R loses a dependency
  // Giveaways allowed: a schema holding every attribute, an attribute in
  // no dependency.
  bool whole_schema = false;
  bool unused_attribute = false;
  bool words = false;  // names from a small vocabulary instead of A, B, C...
};

// Whether the request can be tried at all; else what is wrong with it.
std::optional<std::string> request_error(const exercise_request& q);

struct exercise_answers {
  bool lossless = false;
  int32_t passes = 0;   // passes of the chase that change the tableau
  bool settles = true;  // the passes settle (never cycle)
  bool preserving = false;
  std::vector<int32_t> lost;        // dependencies not preserved, by index
  std::vector<attribute_set> keys;  // of R, sorted
  attribute_set prime;
  normal_form form_of_r = normal_form::first;
  std::vector<normal_form> forms;  // one per schema
  std::vector<dependency> cover;   // minimal, sorted
  bool cover_differs = false;
  std::vector<attribute_set> third, bcnf;  // lossless-normalize's decompositions
  bool bcnf_loses = false;
  bool decided = true;  // false: some answer passed the theory's budget
};

struct exercise {
  std::vector<std::string> names;  // R, in column order (byte order of the names)
  std::vector<attribute_set> schemas;
  std::vector<dependency> dependencies;
  std::string text;  // the input file of `lossless`
  exercise_answers answers;
};

// The input file of the schemas and dependencies over `names`.
std::string exercise_text(const std::vector<std::string>& names,
                          const std::vector<attribute_set>& schemas,
                          const std::vector<dependency>& dependencies);

// Every answer of the exercise (names, schemas, dependencies and text set),
// each by the chase of `lossless`, the dependency theory and the
// normalisation of lossless-normalize.
exercise_answers answers_of(const exercise& x);

// The chase's answers alone (lossless, passes, settles), as `lossless`
// runs it on the input file `text`.
void chase_exercise(const std::string& text, exercise_answers& a);

// Whether the BCNF decomposition of lossless-normalize loses a dependency
// of the input file `text`; nothing when it passed its work limit.
std::optional<bool> bcnf_loses(const std::string& text);

// "A,B->C": a dependency in the input's notation.
std::string dependency_line(const std::vector<std::string>& names, const dependency& d);

struct generation {
  std::vector<exercise> exercises;
  // When fewer than asked were found: the property that the candidates met
  // least often, and the share of those tried on it that met it.
  std::string failed_property;
  double met_share = 0;
  uint64_t candidates = 0;  // drawn in all
};

// Draws candidates until `count` distinct exercises meet the request, or
// gives up: after `per_exercise` candidates without one, or once
// `seconds` have passed (a bound on the time, never reached at the sizes
// the tests and the benchmark ask for; the candidates drawn depend on the
// seed alone).
generation generate_exercises(const exercise_request& q, int32_t count, uint64_t seed,
                              uint64_t per_exercise = 100000, double seconds = 4.5);

// The vocabulary of --names words, in byte order.
const std::vector<std::string>& exercise_vocabulary();

#endif  // LOSSLESS_EXERCISE_H_
