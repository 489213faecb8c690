#include "v_matrix.h"

#include <algorithm>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "platform.h"

std::string IntToString(int32_t n) { return std::to_string(n); }

namespace {

// Reads the next line into `line` and echoes it to `out`. Once the input has
// reported its end (or an error), no read is made: `line` becomes empty and
// the result is false.
bool read_line(std::istream& in, std::ostream& out, std::string& line) {
  if (!in.good()) {
    line.clear();
    return false;
  }
  std::getline(in, line);
#ifndef _WIN32
  // Text mode translates CR LF on Windows only; do the same here for a CR
  // that stands right before the LF ending the line.
  if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
#endif
  out << line << '\n';
  out.flush();
  return true;
}

// Splits at every comma; the text without a comma, the empty text included,
// is one field.
std::vector<std::string> split_names(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos;
       start = comma + 1) {
    names.push_back(text.substr(start, comma - start));
  }
  names.push_back(text.substr(start));
  return names;
}

}  // namespace

v_matrix::v_matrix(std::istream& in, std::ostream& out) {
  std::string line;
  bool over = false;
  int64_t lines_read = 0;
  auto next_line = [&] {
    over = !read_line(in, out, line);
    if (!over) ++lines_read;
  };
  auto note_fault = [&](fault_kind kind, const std::string& text) {
    if (fault.kind != fault_kind::none) return;
    fault = {kind, lines_read, text};
    input_fault = (kind == fault_kind::no_arrow ? "Hibas fuggoseg: \""
                                                : "Ismeretlen attributum: \"") +
                  text + "\"";
  };

  do next_line();
  while (line.empty() && !over);

  std::set<std::string> all_names;
  while (!line.empty()) {
    std::vector<std::string> names = split_names(line);
    all_names.insert(names.begin(), names.end());
    schemas.emplace_back(names.begin(), names.end());
    ++row_count;
    next_line();
  }
  attributes.assign(all_names.begin(), all_names.end());
  col_count = static_cast<int32_t>(attributes.size());

  while (line.empty() && !over) next_line();

  while (!line.empty()) {
    size_t arrow = line.find("->");
    std::vector<std::string> left, right;
    if (arrow == std::string::npos) {
      // Without an arrow the left side gets no name and the right side is
      // the text from the second character on.
      right = split_names(line.substr(1));
      note_fault(fault_kind::no_arrow, line);
    } else {
      left = split_names(line.substr(0, arrow));
      right = split_names(line.substr(arrow + 2));
    }
    for (const auto* side : {&left, &right}) {
      for (const std::string& name : *side) {
        if (fault.kind == fault_kind::none &&
            !std::binary_search(attributes.begin(), attributes.end(), name)) {
          note_fault(fault_kind::unknown_name, name);
        }
      }
    }
    fds.emplace_back(std::move(left), std::move(right));
    fd_lines.push_back(lines_read);
    next_line();
  }
}

void v_matrix::kezd_feltolt() {
  // Each cell costs its string and four integers: the chase's working copy
  // of its symbol, the checkpoint of its repeat detection, and, per symbol
  // of a column, its count of rows and its first row.
  const long double cell_bytes = sizeof(std::string) + 4 * sizeof(int32_t);
  const long double needed =
      static_cast<long double>(row_count) * col_count * cell_bytes +
      static_cast<long double>(row_count) * sizeof(std::vector<std::string>);
  const uint64_t physical = physical_memory_bytes();
  if (physical != 0 && needed > static_cast<long double>(physical)) {
    throw std::bad_alloc();
  }

  std::vector<std::string> column_text(static_cast<size_t>(col_count));
  for (int32_t j = 0; j < col_count; ++j) column_text[j] = IntToString(j);
  matrix.reserve(static_cast<size_t>(row_count));
  for (int32_t i = 0; i < row_count; ++i) {
    const std::string prefix = "b" + IntToString(i);
    std::vector<std::string> row(static_cast<size_t>(col_count));
    for (int32_t j = 0; j < col_count; ++j) row[j] = prefix + column_text[j];
    for (const std::string& name : schemas[i]) row[indexof(name)] = distinguished_symbol;
    matrix.push_back(std::move(row));
  }

  start_chase();
}

bool v_matrix::check() const {
  for (int32_t i = 0; i < row_count; ++i) {
    bool all_distinguished = true;
    for (int32_t j = 0; j < col_count && all_distinguished; ++j) {
      all_distinguished = matrix[i][j] == distinguished_symbol;
    }
    if (all_distinguished) return true;
  }
  return false;
}

// The name is taken by value, as the record's interface has it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
int32_t v_matrix::indexof(std::string name) const {
  auto it = std::lower_bound(attributes.begin(), attributes.end(), name);
  if (it == attributes.end() || *it != name) return -1;
  return static_cast<int32_t>(it - attributes.begin());
}
