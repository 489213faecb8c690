// Input mistakes: the warnings of an input read and the hints of its fault.
// Textbooks write a decomposition as R1(A, B) with A B -> C, or A→B; the
// input wants A,B and A->B, names exactly as written. A hint names what
// points to such a habit; a warning tells what was read otherwise than meant.
#include "input_mistakes.h"

#include <algorithm>
#include <string>

#include "messages.h"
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
    std::string list;
    for (const std::string& part : parts) list += (list.empty() ? "" : ",") + part;
    hints.push_back("it is the attributes " + quoted(list) +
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

}  // namespace

void find_input_mistakes(const read_layout& layout, const std::string* fault_name,
                         input_reading& e) {
  auto line_text = [&](int64_t line) {
    return line >= 1 && static_cast<size_t>(line) <= layout.lines.size()
               ? layout.lines[static_cast<size_t>(line - 1)]
               : std::string_view();
  };
  for (int32_t r = 0; r < e.rows; ++r) {
    const int64_t line = layout.schema_line + r;
    const std::string_view text = line_text(line);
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
  if (e.dependencies.empty() && !e.refused()) {
    e.warnings.push_back(
        {layout.schema_line + std::max(e.rows - 1, 0),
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
  std::stable_sort(e.warnings.begin(), e.warnings.end(),
                   [](const input_warning& x, const input_warning& y) { return x.line < y.line; });
  if (e.refused()) {
    if (fault_name != nullptr) add_name_hints(*fault_name, e.attributes, e.fault_hints);
    add_line_hints(line_text(e.fault_line), e.fault_hints);
  }
}
