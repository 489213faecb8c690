// The renderers of an explanation, one per format, and what they share.
#ifndef LOSSLESS_EXPLAIN_RENDER_H_
#define LOSSLESS_EXPLAIN_RENDER_H_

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
