// The reader of an input file, the initial tableau and the verdict of one
// test; the chase passes are in chase.cpp.
#include "v_matrix.h"

#include <algorithm>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "platform.h"

std::string IntToString(int32_t n) { return std::to_string(n); }

namespace {

// How an attempt to read a line ended.
enum class line_status { read, end, error, too_large };

// A long line is read in pieces of this many bytes.
constexpr std::streamsize read_piece_bytes = 1 << 14;

// What a line of n bytes may take at its peak: up to 3n while its text
// grows, and copies of its names in the record, in the names met so far
// and in the attribute list.
constexpr uint64_t bytes_per_line_byte = 6;

// What one name costs beyond its text: strings in tree nodes of its schema
// and of the names met so far, and in vectors of the split line and of the
// attribute list.
constexpr uint64_t name_overhead_bytes = 192;

// Memory that any process can count on: limits are looked up (a dozen
// small files on Linux) only for inputs and tableaux that need more. An
// allocation that fails below it still ends the run with the message.
constexpr uint64_t assured_memory_bytes = 16 << 20;

// The most that the tableau and the chase's working data may take, whatever
// memory the machine has: past it an input is refused as too large for
// memory before anything is built. About 24 million cells; a 1 MB input
// asks for up to a hundred million (1,000 schemas over 100,000 names).
constexpr long double tableau_budget_bytes = 1024.0L * 1024 * 1024;

// The UTF-8 byte order mark that some editors put before the text.
constexpr char byte_order_mark[] = "\xEF\xBB\xBF";

// Reads the next line into `line`, without its line end. Once the input has
// reported its end, no read is made and the result is `end`; the read that
// meets the end yields a last (maybe empty) line. A line longer than
// `max_bytes` (after one call of `more_bytes` for a new bound), or one whose
// text cannot be allocated, is `too_large`.
template <typename bound_lookup>
line_status read_line(std::istream& in, std::string& line, uint64_t max_bytes,
                      bound_lookup&& more_bytes) {
  line.clear();
  if (in.bad()) return line_status::error;
  if (!in.good()) return line_status::end;
  char piece[read_piece_bytes];
  try {
    while (true) {
      in.getline(piece, read_piece_bytes);
      if (in.bad()) return line_status::error;
      const bool at_end = in.eof();
      // Failing short of the end: the piece is full, the line goes on.
      const bool piece_full = in.fail() && !at_end;
      const auto got = static_cast<size_t>(in.gcount());
      const size_t kept = at_end || piece_full ? got : got - 1;  // less the LF
      if (line.size() + kept > max_bytes) {
        max_bytes = more_bytes();
        if (line.size() + kept > max_bytes) return line_status::too_large;
      }
      line.append(piece, kept);
      if (!piece_full) {
#ifndef _WIN32
        // Text mode translates CR LF on Windows only; do the same here for a
        // CR that stands right before the LF ending the line.
        if (!at_end && !line.empty() && line.back() == '\r') line.pop_back();
#endif
        return line_status::read;
      }
      in.clear();
    }
  } catch (const std::bad_alloc&) {
    return line_status::too_large;
  }
}

}  // namespace

std::string joined_names(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) text += ',';
    text += names[i];
  }
  return text;
}

std::vector<std::string> split_names(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    names.push_back(text.substr(start, comma - start));
  }
  names.push_back(text.substr(start));
  return names;
}

v_matrix::v_matrix(std::istream& in, std::ostream& out) { read(in, out, nullptr); }

v_matrix::v_matrix(std::istream& in, std::ostream& out,
                   const std::vector<std::string>& declared_attributes) {
  read(in, out, &declared_attributes);
}

void v_matrix::read(std::istream& in, std::ostream& out,
                    const std::vector<std::string>* declared_attributes) {
  std::string line;
  bool over = false;
  int64_t lines_read = 0;
  uint64_t memory_left = assured_memory_bytes;
  bool memory_looked_up = false;
  uint64_t held_bytes = 0;  // what the lines read so far take, estimated
  auto room = [&] { return memory_left > held_bytes ? memory_left - held_bytes : 0; };
  auto look_up_memory = [&] {
    if (!memory_looked_up) {
      memory_looked_up = true;
      memory_left = std::max(memory_left, available_memory_bytes());
    }
    return room();
  };
  auto note_fault = [&](fault_kind kind, int64_t at_line, const std::string& text) {
    if (fault.kind == fault_kind::none) fault = {kind, at_line, text};
  };
  auto next_line = [&] {
    if (over) {
      line.clear();
      return;
    }
    line_status status = read_line(in, line, room() / bytes_per_line_byte,
                                   [&] { return look_up_memory() / bytes_per_line_byte; });
    uint64_t cost = 0;
    if (status == line_status::read) {
      if (lines_read == 0 && line.compare(0, 3, byte_order_mark) == 0) line.erase(0, 3);
      const auto names = static_cast<uint64_t>(std::count(line.begin(), line.end(), ',')) + 1;
      cost = bytes_per_line_byte * line.size() + names * name_overhead_bytes;
      if (cost > room() && cost > look_up_memory()) status = line_status::too_large;
    }
    if (status != line_status::read) {
      over = true;
      if (status == line_status::error) note_fault(fault_kind::unreadable, lines_read + 1, "");
      if (status == line_status::too_large) {
        note_fault(fault_kind::out_of_memory, lines_read + 1, "");
      }
      line.clear();
      line.shrink_to_fit();
      return;
    }
    ++lines_read;
    held_bytes += cost;
    out << line << '\n';
    out.flush();
  };

  do next_line();
  while (line.empty() && !over);

  std::set<std::string> all_names;
  if (declared_attributes != nullptr) {
    all_names.insert(declared_attributes->begin(), declared_attributes->end());
  }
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
      note_fault(fault_kind::no_arrow, lines_read, line);
    } else {
      left = split_names(line.substr(0, arrow));
      right = split_names(line.substr(arrow + 2));
    }
    for (const auto* side : {&left, &right}) {
      for (const std::string& name : *side) {
        if (fault.kind == fault_kind::none &&
            !std::binary_search(attributes.begin(), attributes.end(), name)) {
          note_fault(fault_kind::unknown_name, lines_read, name);
        }
      }
    }
    fds.emplace_back(std::move(left), std::move(right));
    fd_lines.push_back(lines_read);
    next_line();
  }
}

bool v_matrix::tableau_fits_in_memory() const {
  // Each cell costs its string and three integers: the chase's working copy
  // of its symbol, the checkpoint of its repeat detection, and, per symbol
  // of a column, its count of rows; and a bit of the chase's bitmap of
  // written cells.
  const long double cell_bytes = sizeof(std::string) + 3 * sizeof(int32_t) + 1.0L / 8;
  const long double needed = static_cast<long double>(row_count) * col_count * cell_bytes +
                             static_cast<long double>(row_count) * sizeof(std::vector<std::string>);
  if (needed > tableau_budget_bytes) return false;
  return needed <= assured_memory_bytes ||
         needed <= static_cast<long double>(available_memory_bytes());
}

void v_matrix::kezd_feltolt() {
  if (!tableau_fits_in_memory()) throw std::bad_alloc();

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

  chase.start(*this);
}

bool v_matrix::algoritmus() { return chase.pass(); }

bool v_matrix::has_row_of_all_attributes() const {
  return std::any_of(schemas.begin(), schemas.end(), [&](const std::set<std::string>& schema) {
    return schema.size() == attributes.size();
  });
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
