// The answers of an exercise, each by the project's own engines: the chase
// of `lossless` (v_matrix), the dependency theory, and the normalisation of
// lossless-normalize; and the exercise's input file.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "chase_trace.h"
#include "exercise.h"
#include "normalize.h"
#include "v_matrix.h"

// Works out everything the key of an exercise needs from its names, schemas and dependencies.
// exercise_text writes them as an input file, and the chase and both decompositions run on that
// text, while the cover, keys, forms and preservation are computed on column indexes. answers_of
// joins the two: it needs x.text to match the other fields, and brings the decompositions back to
// indexes into x.names. Its decided flag starts with the cover and can only turn false after that.
std::string dependency_line(const std::vector<std::string>& names, const dependency& d) {
  std::string line;
  for (size_t i = 0; i < d.left.size(); ++i) {
    line += (i ? "," : "") + names[static_cast<size_t>(d.left[i])];
  }
  line += "->";
  for (size_t i = 0; i < d.right.size(); ++i) {
    line += (i ? "," : "") + names[static_cast<size_t>(d.right[i])];
  }
  return line;
}

std::string exercise_text(const std::vector<std::string>& names,
                          const std::vector<attribute_set>& schemas,
                          const std::vector<dependency>& dependencies) {
  std::string text;
  for (const attribute_set& s : schemas) {
    for (size_t i = 0; i < s.size(); ++i) text += (i ? "," : "") + names[static_cast<size_t>(s[i])];
    text += '\n';
  }
  // The empty line separates the schemas from the dependencies.
  text += '\n';
  for (const dependency& d : dependencies) text += dependency_line(names, d) + '\n';
  return text;
}

void chase_exercise(const std::string& text, exercise_answers& a) {
  std::istringstream in(text);
  std::ostringstream echo;
  v_matrix m(in, echo);
  // Fills the matrix before the first pass.
  m.kezd_feltolt();
  // Records nothing (no write, no group) but the cycle of passes, if any.
  chase_trace trace;
  trace.write_limit = 0;
  trace.group_row_limit = 0;
  m.trace = &trace;
  // Each true result is a pass that changed the tableau; the pass that returns false ends the loop
  // and is not counted.
  a.passes = 0;
  while (m.algoritmus()) ++a.passes;
  // The trace is a local destroyed before m, so m must not keep pointing to it.
  m.trace = nullptr;
  a.settles = trace.repeat_call == 0;
  a.lossless = m.check();
}

namespace {

std::vector<attribute_set> decomposition(const std::string& text, normal_form target,
                                         const std::vector<std::string>& names, bool& decided,
                                         bool* loses) {
  const normalization n = normalize(text, target);
  std::vector<attribute_set> schemas;
  // A refusal yields no schemas, clears decided and leaves loses untouched.
  if (n.refused()) {
    decided = false;
    return schemas;
  }
  for (const normalized_schema& s : n.schemas) {
    attribute_set columns;
    for (int32_t c : s.columns) {
      // normalize numbers the attributes by itself, so each column is translated by name. With
      // n.attributes B, A and names A, B, columns {0,1} become {1,0}, which the sort below puts
      // back in order.
      const auto at = std::find(names.begin(), names.end(), n.attributes[static_cast<size_t>(c)]);
      columns.push_back(static_cast<int32_t>(at - names.begin()));
    }
    std::sort(columns.begin(), columns.end());
    schemas.push_back(columns);
  }
  if (loses != nullptr) *loses = !n.lost.empty();
  return schemas;
}

}  // namespace

std::optional<bool> bcnf_loses(const std::string& text) {
  const normalization n = normalize(text, normal_form::boyce_codd);
  if (n.refused()) return std::nullopt;
  return !n.lost.empty();
}

exercise_answers answers_of(const exercise& x) {
  exercise_answers a;
  const int32_t width = static_cast<int32_t>(x.names.size());
  const dependency_set f(width, x.dependencies);
  chase_exercise(x.text, a);

  const cover_result cover = minimal_cover(f);
  a.decided = cover.complete;
  a.cover = cover.minimal;
  // Steps of another kind, which neither drop an attribute nor a dependency, do not count as a
  // difference.
  a.cover_differs = std::any_of(cover.steps.begin(), cover.steps.end(), [](const cover_step& s) {
    return s.what == cover_step::action::extraneous || s.what == cover_step::action::redundant;
  });

  // R as a schema: every column index from 0 to width - 1, already sorted.
  attribute_set all(static_cast<size_t>(width));
  for (int32_t c = 0; c < width; ++c) all[static_cast<size_t>(c)] = c;
  const schema_report r = analyse_schema(f, all);
  a.decided = a.decided && r.decided && r.keys.complete;
  a.keys = r.keys.keys;
  a.prime = r.keys.prime;
  a.form_of_r = r.form;
  for (const attribute_set& s : x.schemas) {
    const schema_report sr = analyse_schema(f, s);
    a.decided = a.decided && sr.decided;
    a.forms.push_back(sr.form);
  }

  a.preserving = true;
  preservation_cache cache;
  for (size_t d = 0; d < x.dependencies.size(); ++d) {
    // The index d is recorded against x.dependencies but tested in f, so both must hold the
    // dependencies in the same order. The cache is shared because f and the schemas stay the same
    // throughout the loop.
    const preservation_result p = preserves(f, x.schemas, f.dependencies()[d], {}, &cache, false);
    a.decided = a.decided && p.decided;
    if (!p.preserved) {
      a.preserving = false;
      a.lost.push_back(static_cast<int32_t>(d));
    }
  }
  a.third = decomposition(x.text, normal_form::third, x.names, a.decided, nullptr);
  a.bcnf = decomposition(x.text, normal_form::boyce_codd, x.names, a.decided, &a.bcnf_loses);
  return a;
}
