// The renderers of a normalisation, and the outline that the text, markdown
// and LaTeX ones share.
#ifndef LOSSLESS_NORMALIZE_RENDER_H_
#define LOSSLESS_NORMALIZE_RENDER_H_

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "explain_render.h"
#include "normalize.h"

enum class normalize_format { input, text, markdown, latex, json };

// Writes the normalisation (not a refusal) in the format.
void render_normalization(const normalization& n, normalize_format format, std::ostream& out);

// The normalisation of an input file's bytes, as the JSON of
// docs/normalize-json.md. A refusal gives
// {"version": 1, "fault": {"line": N, "message": "..."}}.
std::string normalize_json(std::string_view input, normal_form target);
// The result as an input file of `lossless`, or "" for a refusal.
std::string normalize_input(std::string_view input, normal_form target);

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
