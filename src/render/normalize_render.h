// The renderers of a normalisation, and the outline that the text, markdown
// and LaTeX ones share.
#ifndef LOSSLESS_NORMALIZE_RENDER_H_
#define LOSSLESS_NORMALIZE_RENDER_H_

#include <functional>
#include <iosfwd>
#include <optional>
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
// the input's dependency lines; nothing when no order of the names reads
// back as them (see schema_lines).
void render_normalization_input(const normalization& n, std::ostream& out);

// The schemas as the input format's lines, each its names, ordered so that
// the reader takes the same names back: it drops a CR before a line end
// and a byte order mark that starts the file, so a name ending in CR is not
// put last on a line and a name starting with the mark not first in the
// file. None when no order does: every name of a schema ends in CR, or
// every name of every schema starts with the mark.
std::optional<std::vector<std::vector<std::string>>> schema_lines(const normalization& n);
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
