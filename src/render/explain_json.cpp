// The JSON of an explanation (docs/explain-json.md).
#include <algorithm>
#include <charconv>
#include <string>

#include "explain_render.h"
#include "messages.h"
#include "tuple_chase_render.h"

// A JSON string of the name's bytes. Every byte that is not part of a
// well-formed UTF-8 sequence becomes U+FFFD.
void append_json_string(std::string& out, const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  const size_t n = text.size();
  // Plain char may be signed, so a byte such as 0xC2 could compare as negative; reading it as
  // unsigned keeps the range tests and the hex shifts below right.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < n;) {
    const unsigned char c = byte(i);
    if (c < 0x80) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // A length of 0 means that no well-formed character starts at i. The tests below read byte(i +
    // 1) and byte(i + 2) only after `valid` and the lead byte have shown that the sequence is long
    // enough.
    const size_t length = utf8_character_length(text, i);
    const bool valid = length > 0;
    // Characters that readers split lines at (U+0085, U+2028, U+2029), and
    // the other C1 controls, are escaped: one JSON Lines record stays one
    // line whatever splits it.
    const bool c1 = valid && c == 0xC2 && byte(i + 1) <= 0x9F;
    const bool separator =
        valid && c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9);
    if (c1 || separator) {
      // The code point is rebuilt from the UTF-8 bytes. After 0xC2 the second byte is the code
      // point itself: C2 85 is U+0085. For E2 80 A8 the parts are 0x2000, 0 and 0x28, which give
      // U+2028.
      const unsigned code =
          c1 ? byte(i + 1) : 0x2000u | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
      out += "\\u";
      // Four hex digits, the highest first: 0x2028 is shifted by 12, 8, 4 and 0 and gives 2, 0, 2,
      // 8.
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(code >> shift) & 15];
      i += length;
    } else if (valid) {
      out.append(text, i, length);
      i += length;
    } else {
      // A byte of no character: written as the text \xNN, as every format
      // writes it, so that two such names stay apart.
      out += "\\" + byte_as_hex(c);
      // Only one byte is passed over, so a well-formed character right after a stray byte is still
      // recognized.
      ++i;
    }
  }
  out += '"';
}

// Names go through append_json_string, so they need no escaping by the caller. An empty list gives
// [].
void append_json_names(std::string& out, const std::vector<std::string>& names) {
  out += '[';
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    append_json_string(out, names[i]);
  }
  out += ']';
}

void append_json_number(std::string& out, int64_t n) { out += std::to_string(n); }

void append_json_numbers(std::string& out, const std::vector<int32_t>& numbers) {
  out += '[';
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i) out += ", ";
    append_json_number(out, numbers[i]);
  }
  out += ']';
}

// The same text as symbol_text, written in place: JSON output is mostly
// tableau cells. The arguments come in symbol_text's order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void append_json_symbol(std::string& out, int32_t code, int32_t column) {
  // Room for the longest symbol: two quotes, the letter and two int32_t numbers of at most 11
  // characters each, 25 in all. The first two characters already spell the start of "a", so code 0
  // needs nothing but the closing quote.
  char text[32] = {'"', 'a'};
  char* end = text + 2;
  // Code 0 is the symbol a, written without its column. Any other code is one more than the number
  // printed after b, and the column follows with no separator: code 3 in column 4 is "b24".
  if (code != 0) {
    text[1] = 'b';
    end = std::to_chars(end, text + sizeof text, code - 1).ptr;
    end = std::to_chars(end, text + sizeof text, column).ptr;
  }
  *end++ = '"';
  // The end pointer bounds the copy, since to_chars writes no terminating null.
  out.append(text, end);
}

// `cells` must point to at least `columns` codes. The position in the tuple serves as the symbol's
// column, so a tuple over only some of the columns can't be written with this.
void append_json_tuple(std::string& out, const int32_t* cells, int32_t columns) {
  out += '[';
  for (int32_t c = 0; c < columns; ++c) {
    if (c) out += ", ";
    append_json_symbol(out, cells[c], c);
  }
  out += ']';
}

// Leaves the object open: the caller may add fields of its own and must write the closing brace,
// as append_writes does.
void append_json_write_fields(std::string& out, const explained_write& w) {
  out += "{\"step\": ";
  append_json_number(out, w.step);
  out += ", \"dependency\": ";
  append_json_number(out, w.dependency);
  out += ", \"column\": ";
  append_json_number(out, w.column);
  out += ", \"row\": ";
  append_json_number(out, w.row);
  out += ", \"from\": ";
  append_json_symbol(out, w.from, w.column);
  out += ", \"to\": ";
  append_json_symbol(out, w.to, w.column);
}

namespace {

// The columns in byte order of their names: the attributes themselves are
// in the order written with --columns input.
std::vector<int32_t> columns_by_name(const explanation& e) {
  // Sorts column numbers rather than names, so that a name found by binary search leads straight
  // to its column. Attributes C, A, B give 1, 2, 0.
  std::vector<int32_t> by_name(e.attributes.size());
  for (size_t c = 0; c < by_name.size(); ++c) by_name[c] = static_cast<int32_t>(c);
  std::sort(by_name.begin(), by_name.end(), [&](int32_t x, int32_t y) {
    return e.attributes[static_cast<size_t>(x)] < e.attributes[static_cast<size_t>(y)];
  });
  return by_name;
}

// The column of every name, in the names' order: names that are not UTF-8
// can look alike in JSON, their columns cannot. Every name is an attribute.
void append_columns(std::string& out, const explanation& e, const std::vector<int32_t>& by_name,
                    const std::vector<std::string>& names) {
  std::vector<int32_t> columns;
  columns.reserve(names.size());
  for (const std::string& name : names) {
    // The search relies on by_name being sorted by the same comparison as in columns_by_name. The
    // result is read without a test for the end, which is why each name has to be an attribute.
    const auto at = std::lower_bound(
        by_name.begin(), by_name.end(), name,
        [&](int32_t c, const std::string& n) { return e.attributes[static_cast<size_t>(c)] < n; });
    columns.push_back(*at);
  }
  append_json_numbers(out, columns);
}

// Stops the JSON once it passes its limit: checked at each row, write or
// tuple, so that it passes it by little.
void within(const std::string& out, uint64_t limit) {
  // Output of exactly `limit` bytes still passes. The exception ends the whole rendering, so no
  // shortened JSON is returned.
  if (out.size() > limit) throw output_too_large{};
}

// Row `row` of a tableau of `e`'s shape.
const int32_t* row_cells(const explanation& e, const std::vector<int32_t>& tableau, int32_t row) {
  // Tableaux are stored row after row in one vector. Both factors are widened before the
  // multiplication, so that a large tableau doesn't overflow int32_t.
  return tableau.data() + static_cast<size_t>(row) * static_cast<size_t>(e.columns);
}

// Writes the entries [first, end) of e.writes as an array; an empty range gives []. The passes and
// the finish are ranges of that one list, so both use this.
void append_writes(std::string& out, const explanation& e, size_t first, size_t end,
                   const char* indent, uint64_t limit) {
  out += '[';
  for (size_t k = first; k < end; ++k) {
    // One write adds little text, so the size is tested only where the index in e.writes, not in
    // this range, is a multiple of 64.
    if (k % 64 == 0) within(out, limit);
    const explained_write& w = e.writes[k];
    out += k > first ? ",\n" : "\n";
    out += indent;
    append_json_write_fields(out, w);
    out += ", \"because\": [";
    append_json_number(out, w.u);
    out += ", ";
    append_json_number(out, w.v);
    out += ']';
    // A negative group means that the write has none; the key is then absent rather than null.
    if (w.group >= 0) {
      out += ", \"group\": ";
      append_json_number(out, w.group);
    }
    out += '}';
  }
  out += ']';
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void append_json_tableau(std::string& out, const std::vector<int32_t>& cells, int32_t rows,
                         int32_t columns, const char* indent, uint64_t limit) {
  out += '[';
  for (int32_t r = 0; r < rows; ++r) {
    within(out, limit);
    out += r ? ",\n" : "\n";
    out += indent;
    append_json_tuple(out, cells.data() + static_cast<size_t>(r) * static_cast<size_t>(columns),
                      columns);
  }
  out += ']';
}

// Starts with a comma, so another member must come before it in the open object. The proof is a
// parameter, not read from `e`, which lets a caller pass step numbers in int64_t.
void append_json_verdict(std::string& out, const explanation& e, const std::vector<int64_t>& proof,
                         uint64_t limit) {
  out += e.lossless ? ",\n\"lossless\": true" : ",\n\"lossless\": false";
  out += ",\n\"all_a_row\": ";
  // A negative row stands for no such row and becomes null, since 0 is a valid row number.
  if (e.all_a_row >= 0) {
    append_json_number(out, e.all_a_row);
  } else {
    out += "null";
  }
  out += ",\n\"proof\": ";
  // The proof is null unless the verdict is lossless, so an empty array keeps its own meaning:
  // lossless with no steps listed.
  if (e.lossless) {
    out += '[';
    for (size_t i = 0; i < proof.size(); ++i) {
      if (i) out += ", ";
      append_json_number(out, proof[i]);
    }
    out += ']';
  } else {
    out += "null";
  }
  out += ",\n\"counterexample\": ";
  append_json_counterexample(out, e, limit);
}

// Adds a member to an object that already has one, hence the leading comma. Without hints it
// writes nothing, not an empty array.
void append_json_hints(std::string& out, const std::vector<std::string>& hints) {
  if (hints.empty()) return;
  out += ", \"hints\": ";
  append_json_names(out, hints);
}

// Writes no comma before or after itself, so the caller sets the separators: render_json puts it
// first in a normal document and last in a refusal.
void append_json_warnings(std::string& out, const std::vector<input_warning>& warnings) {
  out += "\"warnings\": [";
  for (size_t i = 0; i < warnings.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += "{\"line\": ";
    append_json_number(out, warnings[i].line);
    out += ", \"message\": ";
    append_json_string(out, warnings[i].message);
    append_json_hints(out, warnings[i].hints);
    out += '}';
  }
  out += ']';
}

// Writes members without the enclosing braces or a leading comma. The members after the
// dependencies appear only when the input had them, so a reader must accept their absence.
void append_json_input(std::string& out, const explanation& e) {
  out += "\"attributes\": ";
  append_json_names(out, e.attributes);
  out += ",\n\"schemas\": [";
  for (size_t r = 0; r < e.schemas.size(); ++r) {
    if (r) out += ", ";
    append_json_names(out, e.schemas[r]);
  }
  out += "],\n\"schema_columns\": [";
  for (size_t r = 0; r < e.schema_columns.size(); ++r) {
    if (r) out += ", ";
    append_json_numbers(out, e.schema_columns[r]);
  }
  out += "],\n\"dependencies\": [";
  // Sorted once here and shared by both sides of all dependencies.
  const std::vector<int32_t> by_name = columns_by_name(e);
  for (size_t d = 0; d < e.dependencies.size(); ++d) {
    out += d ? ",\n  " : "\n  ";
    out += "{\"left\": ";
    append_json_names(out, e.dependencies[d].left);
    out += ", \"left_columns\": ";
    append_columns(out, e, by_name, e.dependencies[d].left);
    out += ", \"right\": ";
    append_json_names(out, e.dependencies[d].right);
    out += ", \"right_columns\": ";
    append_columns(out, e, by_name, e.dependencies[d].right);
    out += ", \"line\": ";
    append_json_number(out, e.dependencies[d].line);
    out += ", \"kind\": \"fd\"}";
  }
  // Called while the dependencies array is still open, so what it appends lands inside that array.
  append_json_all_dependencies(out, e);
  out += ']';
  if (!e.file_text.empty()) {
    out += ",\n\"file_format\": ";
    append_json_string(out, e.file_text);
  }
  if (!e.schema_names.empty()) {
    out += ",\n\"schema_names\": ";
    append_json_names(out, e.schema_names);
  }
  // Tested by its own flag rather than by empty lists, so a declared relation with nothing dropped
  // or redundant still gets its block, with empty arrays.
  if (e.relation_declared) {
    out += ",\n\"relation\": {\"names\": ";
    append_json_names(out, e.relation);
    out += ", \"dropped\": ";
    append_json_names(out, e.dropped);
    out += ", \"redundant\": [";
    for (size_t k = 0; k < e.redundant.size(); ++k) {
      out += k ? ", {\"schema\": " : "{\"schema\": ";
      append_json_number(out, e.redundant[k].schema);
      out += ", \"within\": ";
      append_json_number(out, e.redundant[k].within);
      out += e.redundant[k].same ? ", \"same\": true}" : ", \"same\": false}";
    }
    out += "]}";
  }
}

// Writes one value, to follow a key. It is null for a lossless decomposition and also when
// attributes were dropped, even if the verdict is not lossless.
void append_json_counterexample(std::string& out, const explanation& e, uint64_t limit) {
  if (e.lossless || !e.dropped.empty()) {
    out += "null";
  } else {
    out += "{\"relation\": [";
    for (size_t i = 0; i < e.relation_rows.size(); ++i) {
      within(out, limit);
      out += i ? ",\n    " : "\n    ";
      // relation_rows holds row numbers of the final tableau, so the relation is read from there
      // and not stored twice.
      append_json_tuple(out, row_cells(e, e.final_tableau, e.relation_rows[i]), e.columns);
    }
    out += "],\n  \"projections\": [";
    for (size_t s = 0; s < e.projections.size(); ++s) {
      out += s ? ",\n    [" : "\n    [";
      // Projection s belongs to schema s, and its tuples hold only that schema's cells.
      const auto& columns = e.schema_columns[s];
      for (size_t t = 0; t < e.projections[s].size(); ++t) {
        within(out, limit);
        if (t) out += ", ";
        out += '[';
        for (size_t k = 0; k < columns.size(); ++k) {
          if (k) out += ", ";
          // The k-th cell belongs to column columns[k], not k. With schema columns 1 and 3, code 3
          // in the second cell is "b23"; passing k would give "b21" and no longer match the
          // relation's symbols.
          append_json_symbol(out, e.projections[s][t][k], columns[k]);
        }
        out += ']';
      }
      out += ']';
    }
    out += "],\n  \"tuple\": ";
    // Code 0 is a in each column, so a vector of zeros is the tuple of all a. The temporary lives
    // until the call has returned, which keeps the pointer valid.
    append_json_tuple(out, std::vector<int32_t>(static_cast<size_t>(e.columns), 0).data(),
                      e.columns);
    out += ",\n  \"join\": ";
    // null tells a join that was left out from one that is empty.
    if (e.join_left_out) {
      out += "null";
    } else {
      out += '[';
      for (size_t t = 0; t < e.join.size(); ++t) {
        out += t ? ",\n    " : "\n    ";
        append_json_tuple(out, e.join[t].data(), e.columns);
      }
      out += ']';
    }
    out += ",\n  \"join_extra\": [";
    // join_extra holds one flag per tuple, but the JSON lists the indexes of those set: flags 0,
    // 1, 1 give [1, 2]. The comma depends on whether an index has been written, since the first
    // one set need not be at 0.
    bool first_extra = true;
    for (size_t t = 0; t < e.join_extra.size(); ++t) {
      if (!e.join_extra[t]) continue;
      if (!first_extra) out += ", ";
      first_extra = false;
      append_json_number(out, static_cast<int64_t>(t));
    }
    out += "],\n  \"values\": [";
    // The relation once more, in the same row order, with each symbol turned into a number by
    // e.value.
    for (size_t i = 0; i < e.relation_rows.size(); ++i) {
      within(out, limit);
      out += i ? ",\n    [" : "\n    [";
      for (int32_t c = 0; c < e.columns; ++c) {
        if (c) out += ", ";
        append_json_number(out, e.value(e.cell(e.final_tableau, e.relation_rows[i], c), c));
      }
      out += ']';
    }
    out += "]}";
  }
}

// Builds the whole document in memory and may throw output_too_large. A refused input is handled
// here even if it was tuple-chased, so both kinds share one form of fault.
std::string render_json(const explanation& e, uint64_t limit) {
  if (e.tuple_chased && !e.refused()) return render_tuple_chase_json(e, limit);
  std::string out = "{\"version\": 1,\n";
  if (e.refused()) {
    out += "\"fault\": {\"line\": ";
    append_json_number(out, e.fault_line);
    out += ", \"message\": ";
    append_json_string(out, e.fault_message);
    append_json_hints(out, e.fault_hints);
    out += '}';
    // A refusal can still carry a verdict; the key is absent when none is known.
    if (e.verdict_known) out += e.lossless ? ",\n\"lossless\": true" : ",\n\"lossless\": false";
    if (!e.warnings.empty()) {
      out += ",\n";
      append_json_warnings(out, e.warnings);
    }
    out += "}\n";
    return out;
  }
  append_json_warnings(out, e.warnings);
  out += ",\n";
  append_json_input(out, e);
  out += ",\n\"initial\": ";
  append_json_tableau(out, e.initial, e.rows, e.columns, "  ", limit);
  out += ",\n\"passes\": [";
  for (size_t p = 0; p < e.passes.size(); ++p) {
    const explained_pass& pass = e.passes[p];
    out += p ? ",\n  " : "\n  ";
    out += "{\"writes\": ";
    append_writes(out, e, pass.first_write, pass.end_write, "    ", limit);
    // Leaving tableaux out drops only those after the passes. The initial and final ones are still
    // written, and the flag near the end tells the reader.
    if (!e.tableaux_left_out) {
      out += ",\n   \"tableau\": ";
      append_json_tableau(out, pass.tableau, e.rows, e.columns, "    ", limit);
    }
    out += '}';
  }
  out += "],\n\"repeat\": ";
  if (e.repeat_pass > 0) {
    out += "{\"pass\": ";
    append_json_number(out, e.repeat_pass);
    out += ", \"same_as_pass\": ";
    append_json_number(out, e.same_as_pass);
    out += '}';
  } else {
    out += "null";
  }
  out += ",\n\"finish\": ";
  // The finish is the tail of e.writes, from finish_first_write to its end.
  append_writes(out, e, e.finish_first_write, e.writes.size(), "  ", limit);
  out += ",\n\"final\": ";
  append_json_tableau(out, e.final_tableau, e.rows, e.columns, "  ", limit);
  append_json_verdict(out, e, std::vector<int64_t>(e.proof.begin(), e.proof.end()), limit);
  out += e.tableaux_left_out ? ",\n\"tableaux_left_out\": true" : ",\n\"tableaux_left_out\": false";
  if (e.groups_left_out) {
    out += ",\n\"groups_left_out\": true}\n";
    return out;
  }
  out += ",\n\"groups\": [";
  for (size_t g = 0; g < e.groups.size(); ++g) {
    if (g % 64 == 0) within(out, limit);
    if (g) out += ", ";
    append_json_numbers(out, e.groups[g]);
  }
  out += "]}\n";
  // Catches what was added since the last check, as groups are tested only one time in 64.
  within(out, limit);
  return out;
}
