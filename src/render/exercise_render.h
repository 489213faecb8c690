// The writers of generated exercises: JSON Lines of the answers
// (docs/exercise.md), the question sheet and the answer key in LaTeX and
// Markdown, and the questions that grade themselves in Moodle XML and GIFT.
// lossless-explain's key layout writes a hand-written input's key the same
// way (exercise_of).
#ifndef LOSSLESS_EXERCISE_RENDER_H_
#define LOSSLESS_EXERCISE_RENDER_H_

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "exercise.h"
#include "explain.h"
#include "explain_render.h"

enum class exercise_sheet { questions, key, both };

struct exercise_render_options {
  // Each exercise is "TITLE N", numbered from 1.
  std::string title = "Exercise";
  exercise_sheet sheet = exercise_sheet::both;
  bool standalone = false;  // LaTeX: a whole document
  // The key also with the full derivations of lossless-explain --show all.
  bool derivations = false;
};

// One line of JSON Lines: "input", "relation" and "the answers".
std::string exercise_json_line(const exercise& x);

// The exercise of a hand-written input that the explanation read (not a
// refusal): its names, schemas, dependencies, text and answers.
exercise exercise_of(const explanation& e);

// The question sheet and the key, as `options` say; a page break between
// exercises in LaTeX.
void render_exercises_latex(const std::vector<exercise>& xs, const exercise_render_options& options,
                            std::ostream& out);
void render_exercises_markdown(const std::vector<exercise>& xs,
                               const exercise_render_options& options, std::ostream& out);

// The key of one exercise as a LaTeX or Markdown section titled `title`:
// the summary block, then the chase in short (the initial and the final
// tableau, a line a write).
void render_key_latex(const exercise& x, const std::string& title, bool derivations,
                      std::ostream& out);
void render_key_markdown(const exercise& x, const std::string& title, bool derivations,
                         std::ostream& out);

// A quiz of the questions that grade themselves: lossless and preserving
// (true or false), the normal form of each schema (one of four), a key of
// R (a short answer, the names in any order, with or without blanks after
// the commas).
void render_exercises_moodle(const std::vector<exercise>& xs,
                             const exercise_render_options& options, std::ostream& out);
void render_exercises_gift(const std::vector<exercise>& xs, const exercise_render_options& options,
                           std::ostream& out);

// What the key and the quiz share, in plain words: the schemas' labels
// (R1, R2, ...), a set of names, the key's sentences.
std::string names_of(const exercise& x, const attribute_set& s, const std::string& comma = ",");
// Every order of the key's names, each joined by `comma`.
std::vector<std::string> every_order(const exercise& x, const attribute_set& key,
                                     const std::string& comma);

#endif  // LOSSLESS_EXERCISE_RENDER_H_
