// The parts of an explanation besides the chase (closures, cover, keys,
// normal forms, preservation) in every format: properties_outline.cpp
// writes text, markdown and LaTeX, properties_json.cpp the JSON
// (docs/explain-json.md).
#ifndef LOSSLESS_PROPERTIES_RENDER_H_
#define LOSSLESS_PROPERTIES_RENDER_H_

#include <cstdint>
#include <iosfwd>
#include <string>

#include "explain_properties.h"
#include "explain_render.h"

// Writes the explanation with the parts asked for: in text and markdown a
// summary first when more than one part is shown, then the chase (when
// asked), the closures, the cover, the keys, the normal forms and the
// preservation. JSON holds the chase's keys always and the parts' keys when
// they are shown.
void render_with_properties(const explanation& e, const explain_parts& parts,
                            const explained_properties& p, explain_format format,
                            const render_options& options, std::ostream& out);

// The parts' keys of that JSON without the chase's: the input's names and
// dependencies, then the parts shown. For the web page, which has the chase
// already.
std::string properties_json(const explanation& e, const explain_parts& parts,
                            const explained_properties& p);

// The parts' keys alone, each after ",\n", for the end of a JSON object;
// throws output_too_large once they pass `limit` bytes.
std::string parts_json(const explanation& e, const explain_parts& parts,
                       const explained_properties& p, uint64_t limit = UINT64_MAX);

// The bytes of the input as read: its schema lines, its dependency lines,
// a declared R and the names of every --closure, each with a byte after it.
uint64_t input_bytes(const input_reading& e, const explain_parts& parts);
// The most bytes the explanation of an input of `input_bytes` bytes may
// take: 100 times it, plus 10 MiB.
uint64_t output_bound(uint64_t input_bytes);

// Writes into `out` what render_with_properties writes, unless it would
// take more than `limit` bytes: then `out` is empty and the result false.
// The renderer stops as soon as the limit is passed.
bool render_within(const explanation& e, const explain_parts& parts, const explained_properties& p,
                   explain_format format, const render_options& options, uint64_t limit,
                   std::string& out);

#endif  // LOSSLESS_PROPERTIES_RENDER_H_
