#include "reference.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>

namespace reference {

namespace {

// The input cut at every LF: n line ends give n + 1 pieces, the last one
// being what follows the last LF (empty when the input ends with LF). A CR
// right before an LF is no part of its piece.
std::vector<std::string> pieces(const std::string& input) {
  std::vector<std::string> result(1);
  for (char ch : input) {
    if (ch == '\n') {
      if (!result.back().empty() && result.back().back() == '\r') {
        result.back().pop_back();
      }
      result.emplace_back();
    } else {
      result.back() += ch;
    }
  }
  return result;
}

std::vector<std::string> comma_fields(const std::string& text) {
  std::vector<std::string> fields(1);
  for (char ch : text) {
    if (ch == ',') {
      fields.emplace_back();
    } else {
      fields.back() += ch;
    }
  }
  return fields;
}

// The length of the well-formed UTF-8 character at text[i], or 0 when none
// starts there (the table of well-formed byte sequences of Unicode, ch. 3).
size_t well_formed_length(const std::string& text, size_t i) {
  struct form {
    unsigned char lead_low, lead_high, second_low, second_high;
    size_t length;
  };
  static const form forms[] = {
      {0x00, 0x7f, 0, 0, 1},       {0xc2, 0xdf, 0x80, 0xbf, 2}, {0xe0, 0xe0, 0xa0, 0xbf, 3},
      {0xe1, 0xec, 0x80, 0xbf, 3}, {0xed, 0xed, 0x80, 0x9f, 3}, {0xee, 0xef, 0x80, 0xbf, 3},
      {0xf0, 0xf0, 0x90, 0xbf, 4}, {0xf1, 0xf3, 0x80, 0xbf, 4}, {0xf4, 0xf4, 0x80, 0x8f, 4}};
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  for (const form& f : forms) {
    if (byte(i) < f.lead_low || byte(i) > f.lead_high) continue;
    if (i + f.length > text.size()) return 0;
    if (f.length == 1) return 1;
    if (byte(i + 1) < f.second_low || byte(i + 1) > f.second_high) return 0;
    for (size_t k = i + 2; k < i + f.length; ++k) {
      if (byte(k) < 0x80 || byte(k) > 0xbf) return 0;
    }
    return f.length;
  }
  return 0;
}

// How a console message quotes input text: the first 200 bytes, fewer when
// the 201st byte is inside a well-formed UTF-8 character (then up to its
// first byte), with "..." when anything is left out; bytes below 32 and 127
// as \xNN, C1 controls, bidirectional controls and line separators as
// \uNNNN.
std::string quoted(const std::string& text) {
  size_t keep = std::min<size_t>(text.size(), 200);
  if (keep < text.size()) {
    for (size_t start = keep - 3; start < keep; ++start) {
      if (start + well_formed_length(text, start) > keep) {
        keep = start;
        break;
      }
    }
  }
  std::string result;
  for (size_t i = 0; i < keep; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      result += escape;
      continue;
    }
    // A well-formed character that steers a terminal or the direction of
    // text: C1 controls, bidirectional controls, line separators.
    const size_t length = well_formed_length(text.substr(0, keep), i);
    uint32_t code = 0;
    if (length == 2)
      code = ((byte & 0x1fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3fu);
    if (length == 3) {
      code = ((byte & 0x0fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3fu) << 6) |
             (static_cast<unsigned char>(text[i + 2]) & 0x3fu);
    }
    const bool steers = (code >= 0x80 && code <= 0x9f) || code == 0x61c || code == 0x200e ||
                        code == 0x200f || (code >= 0x2028 && code <= 0x202e) ||
                        (code >= 0x2066 && code <= 0x2069);
    if (length > 1 && steers) {
      char escape[7];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
      result += escape;
      i += length - 1;
      continue;
    }
    result += text[i];
  }
  return keep < text.size() ? result + "..." : result;
}

std::vector<std::string> sorted_names(const reading& test) {
  std::set<std::string> names;
  for (const std::string& line : test.schema_lines) {
    for (std::string& name : comma_fields(line)) names.insert(std::move(name));
  }
  return {names.begin(), names.end()};
}

// Union-find over the symbols of one column: 0 is "a", k + 1 the symbol row
// k starts with. The smaller symbol always becomes the root, so "a" wins.
struct column_symbols {
  std::vector<size_t> parent;

  size_t find(size_t s) {
    while (parent[s] != s) s = parent[s] = parent[parent[s]];
    return s;
  }
  bool unite(size_t x, size_t y) {
    x = find(x);
    y = find(y);
    if (x == y) return false;
    if (x < y) {
      parent[y] = x;
    } else {
      parent[x] = y;
    }
    return true;
  }
};

}  // namespace

reading read_input(const std::string& input) {
  // A UTF-8 byte order mark before everything is no part of the text.
  const std::string mark = "\xEF\xBB\xBF";
  const std::vector<std::string> all =
      pieces(input.compare(0, 3, mark) == 0 ? input.substr(3) : input);
  const size_t n = all.size();
  reading test;
  size_t i = 0;
  while (i < n && all[i].empty()) ++i;
  for (; i < n && !all[i].empty(); ++i) test.schema_lines.push_back(all[i]);
  while (i < n && all[i].empty()) ++i;
  for (; i < n && !all[i].empty(); ++i) test.dependency_lines.push_back(all[i]);
  // The empty line that ends the dependencies is read as well.
  if (i < n) ++i;
  for (size_t k = 0; k < i; ++k) test.echo += all[k] + '\n';
  return test;
}

std::string dependency_fault(const reading& test) {
  const std::vector<std::string> names = sorted_names(test);
  const std::set<std::string> known(names.begin(), names.end());
  for (const std::string& line : test.dependency_lines) {
    const size_t arrow = line.find("->");
    if (arrow == std::string::npos) {
      return "Hibas fuggoseg: \"" + quoted(line) + "\"";
    }
    for (const std::string& side : {line.substr(0, arrow), line.substr(arrow + 2)}) {
      for (const std::string& name : comma_fields(side)) {
        if (known.count(name) == 0) {
          return "Ismeretlen attributum: \"" + quoted(name) + "\"";
        }
      }
    }
  }
  return "";
}

std::vector<std::set<std::string>> schemas(const reading& test) {
  std::vector<std::set<std::string>> result;
  for (const std::string& line : test.schema_lines) {
    const std::vector<std::string> names = comma_fields(line);
    result.emplace_back(names.begin(), names.end());
  }
  return result;
}

std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> dependencies(
    const reading& test) {
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> result;
  for (const std::string& line : test.dependency_lines) {
    const size_t arrow = line.find("->");
    result.emplace_back(comma_fields(line.substr(0, arrow)), comma_fields(line.substr(arrow + 2)));
  }
  return result;
}

size_t column_count(const reading& test) { return sorted_names(test).size(); }

bool textbook_lossless(const reading& test) {
  const std::vector<std::string> names = sorted_names(test);
  std::map<std::string, size_t> column_of;
  for (size_t c = 0; c < names.size(); ++c) column_of[names[c]] = c;
  auto columns_of = [&](const std::string& text) {
    std::vector<size_t> columns;
    for (const std::string& name : comma_fields(text)) {
      columns.push_back(column_of.at(name));
    }
    return columns;
  };

  const size_t rows = test.schema_lines.size();
  const size_t cols = names.size();
  // The tableau: row r holds "a" in the columns of its schema line and its
  // own symbol r + 1 elsewhere.
  std::vector<std::vector<size_t>> cell(rows, std::vector<size_t>(cols));
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < cols; ++c) cell[r][c] = r + 1;
    for (size_t c : columns_of(test.schema_lines[r])) cell[r][c] = 0;
  }
  std::vector<column_symbols> symbols(cols);
  for (auto& column : symbols) {
    column.parent.resize(rows + 1);
    std::iota(column.parent.begin(), column.parent.end(), size_t{0});
  }

  std::vector<std::pair<std::vector<size_t>, std::vector<size_t>>> fds;
  for (const std::string& line : test.dependency_lines) {
    const size_t arrow = line.find("->");
    fds.emplace_back(columns_of(line.substr(0, arrow)), columns_of(line.substr(arrow + 2)));
  }

  // Rows that agree on the left side get one symbol in each right column.
  bool changed = true;
  while (changed) {
    changed = false;
    for (const auto& [left, right] : fds) {
      std::map<std::vector<size_t>, size_t> first_row;
      for (size_t r = 0; r < rows; ++r) {
        std::vector<size_t> key;
        for (size_t c : left) key.push_back(symbols[c].find(cell[r][c]));
        const size_t q = first_row.emplace(std::move(key), r).first->second;
        for (size_t c : right) {
          if (symbols[c].unite(cell[q][c], cell[r][c])) changed = true;
        }
      }
    }
  }

  for (size_t r = 0; r < rows; ++r) {
    bool all_a = true;
    for (size_t c = 0; c < cols && all_a; ++c) all_a = symbols[c].find(cell[r][c]) == 0;
    if (all_a) return true;
  }
  return false;
}

}  // namespace reference
