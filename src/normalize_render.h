// The renderers of a normalisation, and the outline that the text, markdown
// and LaTeX ones share.
#ifndef LOSSLESS_NORMALIZE_RENDER_H_
#define LOSSLESS_NORMALIZE_RENDER_H_

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "explain_render.h"
#include "normalize.h"

// The result as an input file of `lossless`: the schemas, an empty line,
// the input's dependency lines.
void render_normalization_input(const normalization& n, std::ostream& out);
std::string render_normalization_json(const normalization& n);
// {"version": 1, "fault": {"line": N, "message": "..."}}
std::string render_normalization_fault_json(const normalization& n);

// What each human-readable format writes its own way.
struct normalize_hooks {
  render_words words;
  std::function<void(const std::string&)> heading, paragraph;
  std::function<void(const std::vector<std::string>&)> list;
};

// The normalisation's outline: the input, the cover, the steps, the result
// and its properties, written through the format's hooks.
void render_normalize_outline(const normalization& n, const normalize_hooks& hooks);

#endif  // LOSSLESS_NORMALIZE_RENDER_H_
