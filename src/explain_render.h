// The renderers of an explanation, one per format, and what they share.
#ifndef LOSSLESS_EXPLAIN_RENDER_H_
#define LOSSLESS_EXPLAIN_RENDER_H_

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "explain.h"

void render_text(const explanation& e, bool colour, std::ostream& out);
void render_markdown(const explanation& e, std::ostream& out);
void render_latex(const explanation& e, std::ostream& out);
std::string render_json(const explanation& e);

// The names joined by commas: a schema line, or a side of a dependency.
std::string joined_names(const std::vector<std::string>& names);

// The dependency as its line reads: left side, "->", right side.
std::string dependency_text(const explained_dependency& d);

// How a format writes names, symbols and the arrow into its sentences.
struct render_words {
  std::function<std::string(const std::string&)> name;
  std::function<std::string(int32_t code, int32_t column)> symbol;
  std::string arrow;
};

// A step's dependency, column, group and, for a renaming, its reason.
std::string step_sentence(const explanation& e, const explained_write& w,
                          const render_words& words);

// One write: the row, the symbols before and after, the row taken from.
std::string write_sentence(const explained_write& w, const render_words& words);

// Whether each cell of the tableau was written in writes [first, end).
std::vector<char> written_cells(const explanation& e, size_t first, size_t end);

// Calls `each(first, end)` for the writes of every step in [first, end).
template <typename F>
void for_each_step(const explanation& e, size_t first, size_t end, F each) {
  for (size_t i = first; i < end;) {
    size_t j = i;
    while (j < end && e.writes[j].step == e.writes[i].step) ++j;
    each(i, j);
    i = j;
  }
}

#endif  // LOSSLESS_EXPLAIN_RENDER_H_
