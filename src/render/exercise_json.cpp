// An exercise as one line of JSON Lines (its fields: docs/exercise.md),
// the exercise of a hand-written input, and the names' lists that the key
// and the quiz share.
#include <algorithm>
#include <string>

#include "exercise_render.h"

// Turns column indices back into names and writes an exercise's text and answers as one JSON
// object on one line. exercise_of builds such an exercise from an explanation: it renumbers the
// columns by sorted name, then derives the text and the answers from the renumbered sets.
// exercise_json_line prints what the exercise already stores and computes no answer itself.
// Throughout, an index in a set must be a valid position in x.names.
std::string names_of(const exercise& x, const attribute_set& s, const std::string& comma) {
  std::string text;
  for (size_t i = 0; i < s.size(); ++i) {
    text += (i ? comma : std::string()) + x.names[static_cast<size_t>(s[i])];
  }
  return text;
}

std::vector<std::string> every_order(const exercise& x, const attribute_set& key,
                                     const std::string& comma) {
  attribute_set order = key;
  // next_permutation stops after the last order in sorted sequence, so starting from an unsorted
  // key would skip the orders before it. A key of 3 names gives 3! = 6 strings, an empty key one
  // empty string.
  std::sort(order.begin(), order.end());
  std::vector<std::string> all;
  do {
    all.push_back(names_of(x, order, comma));
  } while (std::next_permutation(order.begin(), order.end()));
  return all;
}

exercise exercise_of(const explanation& e) {
  // The columns in byte order of the names, as the chase reads the text
  // (the explanation's may be in the order written).
  exercise x;
  x.names = e.attributes;
  std::sort(x.names.begin(), x.names.end());
  // Maps an old column to its place among the sorted names: attributes C, A, B sort to A, B, C,
  // which gives 2, 0, 1. The search finds each name because x.names holds the same strings.
  std::vector<int32_t> sorted_column(e.attributes.size());
  for (size_t c = 0; c < e.attributes.size(); ++c) {
    sorted_column[c] = static_cast<int32_t>(
        std::lower_bound(x.names.begin(), x.names.end(), e.attributes[c]) - x.names.begin());
  }
  auto sorted = [&](const std::vector<int32_t>& columns) {
    attribute_set s;
    for (int32_t c : columns) s.push_back(sorted_column[static_cast<size_t>(c)]);
    // Renumbering can break the ascending order, so each set is sorted again: with the map 2, 0,
    // 1, columns 0, 1 become 2, 0 and then 0, 2.
    std::sort(s.begin(), s.end());
    return s;
  };
  for (const auto& columns : e.schema_columns) x.schemas.push_back(sorted(columns));
  for (const input_dependency& d : e.dependencies) {
    x.dependencies.push_back({sorted(d.left_columns), sorted(d.right_columns)});
  }
  x.text = exercise_text(x.names, x.schemas, x.dependencies);
  // Comes last because answers_of takes the whole exercise, which must be in the new numbering by
  // now.
  x.answers = answers_of(x);
  return x;
}

namespace {

void append_sets(std::string& out, const exercise& x, const std::vector<attribute_set>& sets) {
  out += '[';
  for (size_t k = 0; k < sets.size(); ++k) {
    std::vector<std::string> names;
    names.reserve(sets[k].size());
    for (int32_t c : sets[k]) names.push_back(x.names[static_cast<size_t>(c)]);
    out += k ? ", " : "";
    append_json_names(out, names);
  }
  out += ']';
}

void append_lines(std::string& out, const exercise& x, const std::vector<dependency>& fds) {
  std::vector<std::string> lines;
  lines.reserve(fds.size());
  for (const dependency& d : fds) lines.push_back(dependency_line(x.names, d));
  append_json_names(out, lines);
}

}  // namespace

std::string exercise_json_line(const exercise& x) {
  const exercise_answers& a = x.answers;
  std::string out = "{\"input\": ";
  append_json_string(out, x.text);
  out += ", \"relation\": ";
  append_json_names(out, x.names);
  out += ", \"answers\": {\"lossless\": ";
  out += a.lossless ? "true" : "false";
  out += ", \"passes\": " + std::to_string(a.passes) + ", \"preserving\": ";
  out += a.preserving ? "true" : "false";
  out += ", \"lost\": ";
  std::vector<dependency> lost;
  // a.lost holds positions in x.dependencies, not dependencies as a.cover does, so they are looked
  // up first.
  for (int32_t d : a.lost) lost.push_back(x.dependencies[static_cast<size_t>(d)]);
  append_lines(out, x, lost);
  out += ", \"keys\": ";
  append_sets(out, x, a.keys);
  out += ", \"prime\": ";
  std::vector<std::string> prime;
  for (int32_t c : a.prime) prime.push_back(x.names[static_cast<size_t>(c)]);
  append_json_names(out, prime);
  out += ", \"form_of_r\": \"" + std::string(normal_form_name(a.form_of_r)) + "\", \"forms\": [";
  for (size_t s = 0; s < a.forms.size(); ++s) {
    out += (s ? ", \"" : "\"") + std::string(normal_form_name(a.forms[s])) + "\"";
  }
  out += "], \"cover\": ";
  append_lines(out, x, a.cover);
  out += ", \"3nf\": ";
  append_sets(out, x, a.third);
  out += ", \"bcnf\": ";
  append_sets(out, x, a.bcnf);
  out += "}}\n";
  return out;
}
