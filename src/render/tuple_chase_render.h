// The explanation of a chase with added rows (MVDs, JDs) in every format.
#ifndef LOSSLESS_TUPLE_CHASE_RENDER_H_
#define LOSSLESS_TUPLE_CHASE_RENDER_H_

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "explain_render.h"

// Text, Markdown or LaTeX: the input, the initial tableau, every step (an
// added row with the rows it joins, or a renaming with its writes), the
// final tableau, the verdict and its proof or counterexample.
void render_tuple_chase(const explanation& e, explain_format format, const render_options& options,
                        std::ostream& out);
// The JSON object of docs/explain-json.md for such an explanation.
std::string render_tuple_chase_json(const explanation& e, uint64_t limit = UINT64_MAX);

// Dependency `d` of all_dependencies(e) as `words` write it: X->Y, X->>Y
// or *(X1; ...; Xn).
std::string general_dependency_shown(const input_reading& e, size_t d, const render_words& words);

// The JSON of every dependency, with its kind: the value of "dependencies".
void append_json_all_dependencies(std::string& out, const input_reading& e);

#endif  // LOSSLESS_TUPLE_CHASE_RENDER_H_
