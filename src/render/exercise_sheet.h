// What the LaTeX and the Markdown sheets of an exercise share: the
// questions and the key's summary and chase in words, each format writing
// names, arrows and sets its own way.
#ifndef LOSSLESS_EXERCISE_SHEET_H_
#define LOSSLESS_EXERCISE_SHEET_H_

#include <string>
#include <utility>
#include <vector>

#include "exercise_render.h"
#include "explain_properties.h"

struct sheet_words {
  const render_words* words;        // names, symbols and the arrow
  std::string set_open, set_close;  // around a set of names: { and }
  std::string emphasis_open, emphasis_close;
  bool subscripts = false;            // R_1 in math mode, else R1
  std::string name_open, name_close;  // around a name: LaTeX keeps it whole

  std::string name(const std::string& n) const { return name_open + words->name(n) + name_close; }

  // Schema `n` (from 1) of a decomposition: R1 or R with a subscript.
  std::string schema(size_t n) const {
    return subscripts ? "$R_{" + std::to_string(n) + "}$" : "R" + std::to_string(n);
  }
};

// "A, B" of a set of columns.
std::string set_text(const exercise& x, const attribute_set& s, const sheet_words& w);
// "A,B -> C" of a dependency; dependencies of a list are apart by "; ".
std::string dependency_words(const exercise& x, const dependency& d, const sheet_words& w);
// "R1(A, B), R2(B, C)": the schemas of a decomposition.
std::string schemas_text(const exercise& x, const std::vector<attribute_set>& schemas,
                         const sheet_words& w);

// The exercise's statement, a sentence.
std::string statement(const exercise& x, const sheet_words& w);
// Its parts, to set apart: R with its attributes, each dependency, each
// schema of the decomposition.
std::string relation_text(const exercise& x, const sheet_words& w);
std::vector<std::string> dependency_texts(const exercise& x, const sheet_words& w);
std::vector<std::string> schema_texts(const exercise& x, const sheet_words& w);
// The questions, in order.
std::vector<std::string> questions(const sheet_words& w);
// The key's summary block: a label and its answer each.
std::vector<std::pair<std::string, std::string>> summary(const exercise& x, const sheet_words& w);

// The chase in short: the lines of its writes (one a write, its pass and
// dependency first), and what it ends with.
struct chase_summary {
  explanation e;
  std::vector<std::string> writes;
  std::string verdict;
};
chase_summary chase_in_short(const exercise& x, const sheet_words& w);

// What an answer key shows, whatever its format: the statement, the summary
// block, the chase in short with the cells it wrote (for the final tableau
// in bold), and the properties its derivations rest on when asked for.
struct answer_key {
  std::string statement;
  std::vector<std::pair<std::string, std::string>> summary;
  chase_summary chase;
  std::vector<char> written;
  bool derivations = false;
  explain_parts parts;
  explained_properties properties;
};
answer_key key_of(const exercise& x, const sheet_words& w, bool derivations);
// The key's derivations as lossless-explain writes them, numbered from 1.
void render_derivations(const answer_key& k, explain_format format, std::ostream& out);

#endif  // LOSSLESS_EXERCISE_SHEET_H_
