// The reading of an input: the test as `v_matrix` read it, the layout of
// the lines read and the line after the dependencies, then the mistakes
// found in them.
#include "read_input.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "input_mistakes.h"
#include "messages.h"
#include "textbook_notation.h"
#include "tuple_dependency_lines.h"
#include "v_matrix.h"

namespace {

// The most of a text in textbook notation read: it is rewritten in memory
// as a whole.
constexpr size_t textbook_bytes = size_t{64} << 20;

// The line of the first schema in the echo (the lines as read, each ended by
// LF): the reader skips the empty lines before it.
int64_t first_schema_line(std::string_view echo) {
  int64_t line = 1;
  size_t start = 0;
  for (size_t end; (end = echo.find('\n', start)) != std::string_view::npos;
       start = end + 1, ++line) {
    const size_t length = end - start;
    if (length > 1 || (length == 1 && echo[start] != '\r')) break;
  }
  return line;
}

// The lines of the reader's echo, each without its LF.
std::vector<std::string_view> echo_lines(std::string_view echo) {
  std::vector<std::string_view> lines;
  for (size_t start = 0, end; (end = echo.find('\n', start)) != std::string_view::npos;
       start = end + 1) {
    lines.push_back(echo.substr(start, end - start));
  }
  return lines;
}

// Looks past the empty line that ended the dependency section, where the
// reader stops, for a line holding something: a line is empty as the reader
// takes it (a CR before its LF dropped). Only the next 16 MiB are looked at.
void find_unread_line(std::istream& in, read_layout& layout) {
  constexpr size_t scan_bytes = 1 << 24;
  constexpr size_t text_bytes = 256;
  int64_t line = layout.end_line + 1;
  std::string text;
  size_t length = 0;
  char piece[1 << 16];
  for (size_t scanned = 0; scanned < scan_bytes && in.good();) {
    in.read(piece, sizeof piece);
    const auto got = static_cast<size_t>(in.gcount());
    scanned += got;
    for (size_t i = 0; i < got; ++i) {
      if (piece[i] != '\n') {
        if (text.size() < text_bytes) text += piece[i];
        ++length;
        continue;
      }
      if (length > 1 || (length == 1 && text[0] != '\r')) {
        if (!text.empty() && text.back() == '\r' && length <= text_bytes) text.pop_back();
        layout.unread_line = line;
        layout.unread_text = std::move(text);
        return;
      }
      ++line;
      text.clear();
      length = 0;
    }
  }
  if (length > 0 && in.eof()) {
    layout.unread_line = line;
    layout.unread_text = std::move(text);
  }
}

std::vector<int32_t> distinct_columns(const v_matrix& m, const std::vector<std::string>& names) {
  std::vector<int32_t> columns;
  columns.reserve(names.size());
  for (const std::string& name : names) columns.push_back(m.indexof(name));
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

input_dependency read_dependency(const v_matrix& m, size_t d) {
  input_dependency dependency;
  dependency.left = m.fds[d].first;
  dependency.right = m.fds[d].second;
  dependency.line = d < m.fd_lines.size() ? m.fd_lines[d] : 0;
  dependency.left_columns = distinct_columns(m, dependency.left);
  dependency.right_columns = distinct_columns(m, dependency.right);
  return dependency;
}

void copy_test(const v_matrix& m, input_reading& e) {
  e.attributes = m.attributes;
  e.rows = m.row_count;
  e.columns = m.col_count;
  for (const auto& schema : m.schemas) {
    // A schema's names are ordered as the columns are.
    e.schemas.emplace_back(schema.begin(), schema.end());
    std::vector<int32_t> columns;
    columns.reserve(schema.size());
    for (const std::string& name : schema) columns.push_back(m.indexof(name));
    e.schema_columns.push_back(std::move(columns));
  }
  for (size_t d = 0; d < m.fds.size(); ++d) {
    e.dependencies.push_back(read_dependency(m, d));
  }
}

// The reading of a file-format input that `m` has read from `in`, echoing
// `echoed`.
int64_t read_file_format(std::istream& in, const v_matrix& m, const std::string& echoed,
                         input_reading& e) {
  read_layout layout;
  layout.lines = echo_lines(echoed);
  layout.schema_line = first_schema_line(echoed);
  const int64_t schema_line = layout.schema_line;
  copy_test(m, e);
  for (int32_t r = 0; r < e.rows; ++r) {
    const size_t line = static_cast<size_t>(schema_line - 1 + r);
    e.written_schemas.push_back(line < layout.lines.size()
                                    ? split_names(std::string(layout.lines[line]))
                                    : e.schemas[static_cast<size_t>(r)]);
  }
  for (int64_t line : m.fd_lines) e.dependency_lines.emplace_back(layout.line(line));
  const bool read_whole = m.fault.kind == fault_kind::none ||
                          m.fault.kind == fault_kind::no_arrow ||
                          m.fault.kind == fault_kind::unknown_name;
  if (read_whole && in.good()) {
    layout.end_line = static_cast<int64_t>(layout.lines.size());
    find_unread_line(in, layout);
  }
  if (m.fault.kind != fault_kind::none) {
    e.fault_line = m.fault.line;
    e.fault_message = input_fault_message(m.fault);
  }
  find_input_mistakes(layout, m.fault.kind == fault_kind::unknown_name ? &m.fault.text : nullptr,
                      e);
  return schema_line;
}

// Reads all of `in` into `text`, up to textbook_bytes; false past them or on
// a read error.
bool read_whole(std::istream& in, std::string& text) {
  char piece[1 << 16];
  while (in.good()) {
    in.read(piece, sizeof piece);
    const auto got = static_cast<size_t>(in.gcount());
    if (text.size() + got > textbook_bytes) return false;
    text.append(piece, got);
  }
  return !in.bad();
}

// The names of a JD's component list: components apart by ";", names by ",".
std::vector<std::vector<std::string>> jd_components(const std::string& text) {
  std::vector<std::vector<std::string>> components;
  const std::string inner = text.substr(2, text.size() - 3);
  for (size_t start = 0;;) {
    const size_t semicolon = inner.find(';', start);
    components.push_back(split_names(inner.substr(start, semicolon - start)));
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  return components;
}

// Reads the MVD and JD lines that `found` holds into `r`, taking the
// placeholder FDs that stood for them out of `m` and `r`. The first name
// that is no attribute, or a JD that leaves attributes out, is the fault
// when no earlier line has one.
void read_tuple_dependencies(const std::vector<tuple_dependency_line>& found, v_matrix& m,
                             input_reading& r) {
  if (found.empty()) return;
  std::vector<int64_t> placeholder_lines;
  placeholder_lines.reserve(found.size());
  for (const auto& f : found) placeholder_lines.push_back(f.line);
  auto is_placeholder = [&](int64_t line) {
    return std::binary_search(placeholder_lines.begin(), placeholder_lines.end(), line);
  };
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> fds;
  std::vector<int64_t> fd_lines;
  std::vector<input_dependency> dependencies;
  std::vector<std::string> lines;
  size_t next = 0;
  for (size_t d = 0; d < m.fds.size(); ++d) {
    const int64_t line = d < m.fd_lines.size() ? m.fd_lines[d] : 0;
    if (is_placeholder(line)) {
      while (next < found.size() && found[next].line != line) ++next;
      if (next < found.size()) lines.push_back(found[next].text);
      continue;
    }
    fds.push_back(m.fds[d]);
    fd_lines.push_back(line);
    dependencies.push_back(r.dependencies[d]);
    if (d < r.dependency_lines.size()) lines.push_back(r.dependency_lines[d]);
  }
  m.fds = std::move(fds);
  m.fd_lines = std::move(fd_lines);
  r.dependencies = std::move(dependencies);
  r.dependency_lines = std::move(lines);
  int64_t fault_line = 0;
  std::string fault;
  auto columns_of = [&](const std::vector<std::string>& names, int64_t line) {
    std::vector<int32_t> columns;
    for (const std::string& name : names) {
      const int32_t c = m.indexof(name);
      if (c < 0) {
        if (fault.empty()) {
          fault_line = line;
          fault = "\"" + name + "\" is not an attribute of any schema";
        }
        continue;
      }
      columns.push_back(c);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
  };
  for (const auto& f : found) {
    // Only the lines the reader took as dependencies (it stops at a fault).
    if (std::find(placeholder_lines.begin(), placeholder_lines.end(), f.line) ==
        placeholder_lines.end()) {
      continue;
    }
    input_tuple_dependency t;
    t.line = f.line;
    t.text = f.text;
    if (is_jd_line(f.text)) {
      t.join = true;
      t.components = jd_components(f.text);
      std::vector<int32_t> covered;
      for (const auto& component : t.components) {
        t.component_columns.push_back(columns_of(component, f.line));
        covered.insert(covered.end(), t.component_columns.back().begin(),
                       t.component_columns.back().end());
      }
      std::sort(covered.begin(), covered.end());
      covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
      if (fault.empty() && static_cast<int32_t>(covered.size()) < m.col_count) {
        std::vector<std::string> missing;
        for (int32_t c = 0; c < m.col_count; ++c) {
          if (!std::binary_search(covered.begin(), covered.end(), c)) {
            missing.push_back(m.attributes[static_cast<size_t>(c)]);
          }
        }
        fault_line = f.line;
        fault = "the join dependency's components do not cover R: they leave out \"" +
                joined_names(missing) + "\"";
      }
    } else {
      const size_t arrow = f.text.find("->");
      t.left = split_names(f.text.substr(0, arrow));
      t.right = split_names(f.text.substr(arrow + 3));
      t.left_columns = columns_of(t.left, f.line);
      t.right_columns = columns_of(t.right, f.line);
    }
    r.tuple_dependencies.push_back(std::move(t));
  }
  if (!fault.empty() && (!r.refused() || fault_line < r.fault_line)) {
    r.fault_line = fault_line;
    r.fault_message = fault;
    r.fault_hints.clear();
  }
}

}  // namespace

std::vector<std::string> relation_names(const std::string& text) { return split_names(text); }

std::vector<general_dependency> all_dependencies(const input_reading& r) {
  std::vector<general_dependency> all;
  for (const input_dependency& d : r.dependencies) {
    all.push_back({dependency_kind::fd, d.left_columns, d.right_columns, {}});
  }
  for (const input_tuple_dependency& d : r.tuple_dependencies) {
    if (d.join) {
      all.push_back({dependency_kind::jd, {}, {}, d.component_columns});
    } else {
      all.push_back({dependency_kind::mvd, d.left_columns, d.right_columns, {}});
    }
  }
  return all;
}

std::string dependency_line_text(const input_reading& r, size_t d) {
  if (d < r.dependencies.size()) {
    return joined_names(r.dependencies[d].left) + "->" + joined_names(r.dependencies[d].right);
  }
  return r.tuple_dependencies[d - r.dependencies.size()].text;
}

int64_t read_input(std::istream& in, const read_options& options, std::optional<v_matrix>& m,
                   input_reading& r) {
  r.relation_declared = options.relation_declared;
  r.relation = options.relation;
  textbook_reading textbook;
  std::istringstream rewritten;
  std::istream* file = &in;
  if (options.notation == input_notation::textbook) {
    std::string text;
    if (!read_whole(in, text)) {
      r.fault_line = 1;
      r.fault_message = in.bad() ? "the input cannot be read"
                                 : "the input is too large to read as textbook notation (more "
                                   "than " +
                                       std::to_string(textbook_bytes >> 20) + " MiB)";
      return 1;
    }
    textbook = read_textbook(text);
    if (textbook.refused()) {
      r.fault_line = textbook.fault_line;
      r.fault_message = textbook.fault_message;
      return textbook.fault_line;
    }
    if (textbook.relation_declared) {
      if (r.relation_declared &&
          std::set<std::string>(r.relation.begin(), r.relation.end()) !=
              std::set<std::string>(textbook.relation.begin(), textbook.relation.end())) {
        r.fault_line = textbook.relation_line;
        r.fault_message = "this relation R differs from the one --relation declares";
        return textbook.relation_line;
      }
      r.relation_declared = true;
      r.relation = textbook.relation;
      r.relation_line = textbook.relation_line;
    }
    r.schema_names = textbook.schema_names;
    r.file_text = textbook.file_text;
    rewritten.str(textbook.file_text);
    file = &rewritten;
  }
  // The reader bounds what it holds by the memory to be had; the echo, the
  // lines as read, tells where the schemas begin.
  std::ostringstream echo;
  tuple_dependency_filter filter(*file);
  std::istream filtered(&filter);
  if (r.relation_declared) {
    m.emplace(filtered, echo, r.relation);
  } else {
    m.emplace(filtered, echo);
  }
  int64_t schema_line = read_file_format(filtered, *m, echo.str(), r);
  read_tuple_dependencies(filter.lines(), *m, r);
  // From here on, lines are the input's: textbook notation's lines are not
  // those of the text it was rewritten into.
  auto source = [&](int64_t line) {
    const auto& lines = textbook.source_lines;
    return line >= 1 && static_cast<size_t>(line) <= lines.size()
               ? lines[static_cast<size_t>(line - 1)]
               : line;
  };
  std::vector<int64_t> row_lines;
  row_lines.reserve(static_cast<size_t>(r.rows));
  for (int32_t row = 0; row < r.rows; ++row) row_lines.push_back(source(schema_line + row));
  if (options.notation == input_notation::textbook) {
    r.fault_line = source(r.fault_line);
    for (input_warning& w : r.warnings) w.line = source(w.line);
    for (input_dependency& d : r.dependencies) d.line = source(d.line);
    for (input_tuple_dependency& d : r.tuple_dependencies) d.line = source(d.line);
    schema_line = source(schema_line);
  }
  find_relation_mistakes(row_lines, r);
  return schema_line;
}
