// Input mistakes: the warnings of an input read and the hints of its fault.
// Textbooks write a decomposition as R1(A, B) with A B -> C, or A→B; the
// input wants A,B and A->B, names exactly as written. A hint names what
// points to such a habit; a warning tells what was read otherwise than meant.
#include "input_mistakes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "look_alike_names.h"
#include "messages.h"
#include "textbook_notation.h"
#include "v_matrix.h"

namespace {

const char unicode_arrow[] = "\xE2\x86\x92";  // →

std::string quoted(std::string_view text) { return "\"" + console_quote(std::string(text)) + "\""; }

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string folded(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The name as a textbook schema R(A, B) writes it inside parentheses: the
// text after the last "(" and before a ")", blanks off.
std::string_view inside_parentheses(std::string_view name) {
  const size_t open = name.rfind('(');
  if (open != std::string_view::npos) name.remove_prefix(open + 1);
  const size_t close = name.find(')');
  if (close != std::string_view::npos) name = name.substr(0, close);
  return trimmed(name);
}

// Attribute names that, written one after another, make `name`: the split
// with the fewest names, or none. Tried on short names only.
std::vector<std::string> names_written_together(const std::string& name,
                                                const std::vector<std::string>& attributes) {
  const size_t n = name.size();
  if (n < 2 || n > 64) return {};
  // best[i]: fewest names that make name[0, i), and where the last begins.
  std::vector<size_t> best(n + 1, SIZE_MAX), from(n + 1, 0);
  best[0] = 0;
  for (size_t i = 0; i < n; ++i) {
    if (best[i] == SIZE_MAX) continue;
    for (size_t j = i + 1; j <= n; ++j) {
      if (j - i == n) continue;  // the name itself is no split
      if (best[i] + 1 < best[j] &&
          std::binary_search(attributes.begin(), attributes.end(), name.substr(i, j - i))) {
        best[j] = best[i] + 1;
        from[j] = i;
      }
    }
  }
  std::vector<std::string> parts;
  if (best[n] == SIZE_MAX) return parts;
  for (size_t j = n; j > 0; j = from[j]) parts.push_back(name.substr(from[j], j - from[j]));
  std::reverse(parts.begin(), parts.end());
  return parts;
}

// Hints for a name that no schema has.
void add_name_hints(const std::string& name, const std::vector<std::string>& attributes,
                    std::vector<std::string>& hints) {
  for (const std::string& attribute : attributes) {
    const bool by_blanks = trimmed(attribute) == trimmed(name);
    if (by_blanks || folded(trimmed(attribute)) == folded(trimmed(name))) {
      hints.push_back("the attribute " + quoted(attribute) + " differs from it only by " +
                      (by_blanks ? "blanks around it" : "case") +
                      ": names are taken exactly as written, blanks and case included");
      return;
    }
  }
  const std::vector<std::string> parts = names_written_together(name, attributes);
  if (!parts.empty()) {
    hints.push_back("it is the attributes " + quoted(joined_names(parts)) +
                    " written together: names are separated by commas");
    return;
  }
  for (const std::string& attribute : attributes) {
    if (attribute.find_first_of("()") != std::string::npos && !trimmed(name).empty() &&
        inside_parentheses(attribute) == trimmed(name)) {
      hints.push_back("a schema line holds the attribute " + quoted(attribute) +
                      ": a schema is written as its names separated by commas, without a name"
                      " or parentheses");
      return;
    }
  }
}

// Hints for a line that holds what textbooks write and the input does not.
void add_line_hints(std::string_view line, std::vector<std::string>& hints) {
  if (line.find(unicode_arrow) != std::string_view::npos) {
    hints.push_back("the line holds \"\xE2\x86\x92\": the arrow of a dependency is written \"->\"");
  }
  if (line.find_first_of("()") != std::string_view::npos) {
    hints.push_back(
        "the line holds a parenthesis: names are taken as written, parentheses included");
  }
}

const char odd_characters[] = "(){}:=";

const char textbook_hint[] =
    "the input looks written in textbook notation: --notation textbook reads it so";

// Whether one edit (a character put in, left out or changed) makes `a` into
// `b`.
bool one_edit_apart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1 || a == b) return false;
  size_t front = 0;
  while (front < a.size() && a[front] == b[front]) ++front;
  size_t back = 0;
  while (back < a.size() - front && a[a.size() - 1 - back] == b[b.size() - 1 - back]) ++back;
  return front + back >= b.size() - 1;
}

// The name without the parentheses or braces around it, blanks off.
std::string_view without_brackets(std::string_view name) {
  name = trimmed(name);
  while (!name.empty() && std::string_view("({[").find(name.front()) != std::string_view::npos) {
    name = trimmed(name.substr(1));
  }
  while (!name.empty() && std::string_view(")}]").find(name.back()) != std::string_view::npos) {
    name = trimmed(name.substr(0, name.size() - 1));
  }
  return name;
}

// The attributes by the forms a slip leaves alike: blanks off, case folded,
// brackets off, and, for names of 4 to 64 bytes, each with one byte left
// out (two names one edit apart share such a form). Built once, so that
// finding a name's near misses takes time in its length, not in the number
// of attributes.
class near_names {
 public:
  explicit near_names(const std::vector<std::string>& attributes)
      : attributes_(attributes), one_edit_(attributes.size() <= max_one_edit_attributes) {
    for (const std::string& name : attributes) {
      by_trimmed_.emplace(trimmed(name), &name);
      by_folded_.emplace(folded(trimmed(name)), &name);
      if (!without_brackets(name).empty()) by_bracketless_.emplace(without_brackets(name), &name);
      if (one_edit_ && editable(name)) {
        for (const std::string& form : one_out(name)) by_one_out_.emplace(form, &name);
      }
    }
  }

  // How `name` differs from another attribute that it was most likely meant
  // to be, or "" when it is far from all: a slip that makes a new column.
  std::string miss(const std::string& name) const {
    if (const std::string* other = find(by_trimmed_, std::string(trimmed(name)), name)) {
      return "differs from " + quoted(*other) + " only by blanks around it";
    }
    if (const std::string* other = find(by_folded_, folded(trimmed(name)), name)) {
      return "differs from " + quoted(*other) + " only by case";
    }
    if (!without_brackets(name).empty()) {
      if (const std::string* other =
              find(by_bracketless_, std::string(without_brackets(name)), name)) {
        return "differs from " + quoted(*other) + " only by the parentheses or braces around it";
      }
    }
    // One-letter names are all one edit apart: only longer ones are compared.
    if (one_edit_ && editable(name)) {
      std::vector<std::string> forms = one_out(name);
      forms.push_back(name);
      for (const std::string& form : forms) {
        const std::string* other = find(by_one_out_, form, name);
        if (other == nullptr && form.size() < name.size()) {
          // `name` with one byte left out may be another whole name.
          auto whole = std::lower_bound(attributes_.begin(), attributes_.end(), form);
          if (whole != attributes_.end() && *whole == form && editable(form)) other = &*whole;
        }
        if (other != nullptr && one_edit_apart(*other, name)) {
          return "differs from " + quoted(*other) + " by one letter";
        }
      }
    }
    const std::vector<std::string> parts = names_written_together(name, attributes_);
    if (!parts.empty()) {
      return "is the attributes " + quoted(joined_names(parts)) + " written together";
    }
    return "";
  }

 private:
  using index = std::multimap<std::string, const std::string*>;
  // Past this many attributes the forms one edit apart would take more
  // memory than the warning is worth.
  static constexpr size_t max_one_edit_attributes = 10000;

  static bool editable(const std::string& name) { return name.size() >= 4 && name.size() <= 64; }

  static std::vector<std::string> one_out(const std::string& name) {
    std::vector<std::string> forms;
    for (size_t i = 0; i < name.size(); ++i) {
      forms.push_back(name.substr(0, i) + name.substr(i + 1));
    }
    return forms;
  }

  // An attribute other than `name` filed under `key`, or null.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  static const std::string* find(const index& by, const std::string& key, const std::string& name) {
    const auto range = by.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
      if (*it->second != name) return it->second;
    }
    return nullptr;
  }

  const std::vector<std::string>& attributes_;
  bool one_edit_;
  index by_trimmed_, by_folded_, by_bracketless_, by_one_out_;
};

// A warning for each attribute that reads like an earlier one (same
// characters in another normalisation, or with characters that show
// nothing), at the first schema line that holds it.
void find_look_alikes(const read_layout& layout, input_reading& e) {
  std::vector<int64_t> first_row(e.attributes.size(), -1);
  for (int32_t r = e.rows - 1; r >= 0; --r) {
    for (int32_t c : e.schema_columns[static_cast<size_t>(r)])
      first_row[static_cast<size_t>(c)] = r;
  }
  std::map<std::vector<uint32_t>, size_t> seen;  // key: the attribute first read so
  for (size_t c = 0; c < e.attributes.size(); ++c) {
    const std::string& name = e.attributes[c];
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    // An ASCII name is its own key: two of them never read alike.
    const auto found = seen.emplace(
        ascii ? std::vector<uint32_t>(name.begin(), name.end()) : look_alike_key(name), c);
    const size_t earlier = found.first->second;
    if (found.second || first_row[c] < 0 || first_row[earlier] < 0) continue;
    const std::string& other = e.attributes[earlier];
    e.warnings.push_back({layout.schema_line + std::max(first_row[c], first_row[earlier]),
                          "the attributes " + quoted(other) + " and " + quoted(name) +
                              " differ only in Unicode normalisation or in characters that show "
                              "nothing (" +
                              code_points(other) + ", and " + code_points(name) +
                              "): they are two columns that read alike",
                          {}});
  }
}

// Warnings for names that were most likely not meant as written: an empty
// name, a name holding what textbooks write around names, a name that only
// one schema holds and no dependency uses while it is close to another, and
// a schema that holds every attribute beside others. `textbook_like`: the
// input looks written in textbook notation, which a hint then says.
void find_name_slips(const read_layout& layout, bool textbook_like, input_reading& e) {
  // Per attribute, the schemas holding it and whether a dependency names it.
  std::vector<int32_t> holders(e.attributes.size(), 0);
  std::vector<char> in_dependency(e.attributes.size(), 0);
  for (const auto& columns : e.schema_columns) {
    for (int32_t c : columns) ++holders[static_cast<size_t>(c)];
  }
  for (const input_dependency& d : e.dependencies) {
    for (const auto* side : {&d.left_columns, &d.right_columns}) {
      for (int32_t c : *side) {
        if (c >= 0) in_dependency[static_cast<size_t>(c)] = 1;
      }
    }
  }
  auto line_slips = [&](int64_t line, const std::vector<std::string>& names) {
    if (std::find(names.begin(), names.end(), std::string()) != names.end()) {
      e.warnings.push_back({line,
                            "the line holds an empty name (a comma at an end, or two commas "
                            "together): it is read as an attribute named \"\"",
                            {}});
    }
    for (const std::string& name : names) {
      const size_t odd = name.find_first_of(odd_characters);
      if (odd == std::string::npos) continue;
      input_warning w{line,
                      "the name " + quoted(name) + " holds \"" + name[odd] +
                          "\": names are written without a relation's or schema's name, "
                          "parentheses, braces, \":\" or \"=\"",
                      {}};
      add_line_hints(layout.line(line), w.hints);
      if (textbook_like) w.hints.emplace_back(textbook_hint);
      e.warnings.push_back(std::move(w));
      break;
    }
  };
  const size_t every = e.relation_declared ? e.relation.size() : e.attributes.size();
  std::optional<near_names> near;  // built at the first name to test
  // Names tested for near misses: past this many, a list of warnings helps
  // no one and the tests would take long.
  size_t left_to_test = 1000;
  for (int32_t r = 0; r < e.rows; ++r) {
    const int64_t line = layout.schema_line + r;
    const auto& written = e.written_schemas[static_cast<size_t>(r)];
    // A dependency read as a schema is said as such (find_input_mistakes).
    const std::string_view text = layout.line(line);
    if (text.find("->") != std::string_view::npos ||
        text.find(unicode_arrow) != std::string_view::npos) {
      continue;
    }
    line_slips(line, written);
    for (const std::string& name : written) {
      const auto found = std::lower_bound(e.attributes.begin(), e.attributes.end(), name);
      if (found == e.attributes.end() || *found != name || name.empty() ||
          name.find_first_of(odd_characters) != std::string::npos) {
        continue;
      }
      const auto c = static_cast<size_t>(found - e.attributes.begin());
      if (holders[c] != 1 || in_dependency[c] || left_to_test == 0) continue;
      --left_to_test;
      if (!near) near.emplace(e.attributes);
      const std::string how = near->miss(name);
      if (how.empty()) continue;
      e.warnings.push_back({line,
                            quoted(name) + " is in this schema only and in no dependency, and " +
                                how + ": a misspelt name is a new attribute",
                            {}});
    }
    if (e.rows > 1 && !e.relation_declared &&
        e.schema_columns[static_cast<size_t>(r)].size() == every) {
      e.warnings.push_back({line,
                            "this schema holds every attribute: the decomposition is lossless "
                            "whatever the dependencies; is R itself listed as a schema?",
                            {}});
    }
  }
  find_look_alikes(layout, e);
  for (const input_dependency& d : e.dependencies) {
    // A line without "->" is refused: the names read from it are no one's.
    if (layout.line(d.line).find("->") == std::string_view::npos) continue;
    std::vector<std::string> names = d.left;
    names.insert(names.end(), d.right.begin(), d.right.end());
    line_slips(d.line, names);
  }
}

}  // namespace

void find_relation_mistakes(const std::vector<int64_t>& row_lines, input_reading& e) {
  if (!e.relation_declared) return;
  const std::set<std::string> r(e.relation.begin(), e.relation.end());
  auto row_line = [&](int32_t row) {
    return static_cast<size_t>(row) < row_lines.size() ? row_lines[static_cast<size_t>(row)]
                                                       : int64_t{0};
  };
  const int64_t declared_at = e.relation_line > 0 ? e.relation_line : row_line(0);
  const std::string r_text = joined_names(e.relation);
  auto outside = [&](int64_t line, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (r.count(name) != 0) continue;
      if (!e.refused() || line <= e.fault_line) {
        e.fault_line = line;
        e.fault_message =
            quoted(name) + " is not an attribute of the relation R (" + console_quote(r_text) + ")";
        e.fault_hints.clear();
        add_name_hints(name, e.relation, e.fault_hints);
      }
      return true;
    }
    return false;
  };
  for (int32_t row = 0; row < e.rows; ++row) {
    if (outside(row_line(row), e.written_schemas[static_cast<size_t>(row)])) break;
  }
  for (const input_dependency& d : e.dependencies) {
    if (outside(d.line, d.left) || outside(d.line, d.right)) break;
  }
  std::vector<char> held(e.attributes.size(), 0);
  for (const auto& columns : e.schema_columns) {
    for (int32_t c : columns) held[static_cast<size_t>(c)] = 1;
  }
  for (size_t c = 0; c < e.attributes.size(); ++c) {
    if (held[c] || r.count(e.attributes[c]) == 0) continue;
    e.dropped.push_back(e.attributes[c]);
  }
  if (!e.dropped.empty()) {
    e.warnings.push_back({declared_at,
                          "the decomposition drops " + quoted(joined_names(e.dropped)) +
                              ": no schema holds it, so no row of the tableau holds \"a\" in its "
                              "column and the decomposition is not lossless",
                          {}});
  }
  for (int32_t a = 0; a < e.rows; ++a) {
    const auto& mine = e.schema_columns[static_cast<size_t>(a)];
    for (int32_t b = 0; b < e.rows; ++b) {
      const auto& other = e.schema_columns[static_cast<size_t>(b)];
      if (a == b || !std::includes(other.begin(), other.end(), mine.begin(), mine.end())) {
        continue;
      }
      const bool same = mine.size() == other.size();
      if (same && b > a) continue;  // the later of two equal schemas is the redundant one
      e.redundant.push_back({a, b, same});
      const int64_t other_line = row_line(b);
      e.warnings.push_back({row_line(a),
                            same ? "this schema is the same as the one on line " +
                                       std::to_string(other_line) + ": it is redundant"
                                 : "this schema is contained in the one on line " +
                                       std::to_string(other_line) + ": it is redundant",
                            {}});
      break;
    }
  }
  std::stable_sort(e.warnings.begin(), e.warnings.end(),
                   [](const input_warning& x, const input_warning& y) { return x.line < y.line; });
}

void find_input_mistakes(const read_layout& layout, const std::string* fault_name,
                         input_reading& e) {
  for (int32_t r = 0; r < e.rows; ++r) {
    const int64_t line = layout.schema_line + r;
    const std::string_view text = layout.line(line);
    const bool arrow = text.find("->") != std::string_view::npos;
    if (!arrow && text.find(unicode_arrow) == std::string_view::npos) continue;
    input_warning w{line,
                    "the schema line " + quoted(text) + " holds " +
                        (arrow ? "\"->\"" : "an arrow") +
                        ": is the empty line between the schemas and the dependencies missing?",
                    {}};
    add_line_hints(text, w.hints);
    e.warnings.push_back(std::move(w));
  }
  if (e.rows == 0 && !e.refused()) {
    // Line 1, which even an empty file has.
    e.warnings.push_back({1,
                          "the input holds no schema: the tableau has no row, so the test is "
                          "not lossless",
                          {}});
  } else if (e.dependencies.empty() && !e.refused()) {
    e.warnings.push_back(
        {layout.schema_line + e.rows - 1,
         "no dependency is read: the dependency section after the schemas is empty",
         {}});
  }
  if (layout.unread_line > 0) {
    input_warning w{layout.unread_line,
                    "this line and the ones after it are not read: the dependencies end at the "
                    "empty line " +
                        std::to_string(layout.end_line),
                    {}};
    add_line_hints(layout.unread_text, w.hints);
    e.warnings.push_back(std::move(w));
  }
  std::string text;
  for (std::string_view line : layout.lines) text.append(line).push_back('\n');
  const bool textbook_like = looks_like_textbook(text);
  find_name_slips(layout, textbook_like, e);
  std::stable_sort(e.warnings.begin(), e.warnings.end(),
                   [](const input_warning& x, const input_warning& y) { return x.line < y.line; });
  if (e.refused()) {
    if (fault_name != nullptr) add_name_hints(*fault_name, e.attributes, e.fault_hints);
    add_line_hints(layout.line(e.fault_line), e.fault_hints);
    if (textbook_like) e.fault_hints.emplace_back(textbook_hint);
  }
}
