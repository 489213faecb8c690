// Answers in JSON, and a class's answers in one file (CSV with a row per
// student, or JSON Lines with an object per student): each turned into the
// raw parts that the notation's reader reads, with the lines they came
// from. Holds the small JSON reader these need.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "check_values.h"

namespace {

// Turns answer text into answer sheets by three routes that meet in read_raw_parts: a single JSON
// object, JSON Lines, and CSV. For JSON, json_reader first builds a whole tree of json_value,
// which read_answer_object then walks, with json_part and notation_of flattening each value to the
// text of a raw part. For CSV, read_csv splits the whole text into records before
// read_class_answers pairs each cell with its header. Line numbers travel with tree nodes and
// records into the raw parts and faults. Text that cannot be parsed loses its object, or the whole
// CSV file, whereas an unknown member or a surplus field is noted and the rest still read.
struct json_value {
  enum class type { null, boolean, number, string, array, object } kind = type::null;
  bool yes = false;
  std::string text;  // a string's value, a number as written
  std::vector<json_value> items;
  std::vector<std::pair<std::string, json_value>> members;
  int64_t line = 0;  // where it starts, from the text's first line
};

// A JSON reader of one value, strict enough for answers: no comments, no
// trailing commas. Depth is bounded, so that no input can exhaust the
// stack.
class json_reader {
 public:
  // Keeps a view, so the text must outlive the reader. first_line lets a reader of one line of a
  // larger file report that file's line numbers.
  json_reader(std::string_view text, int64_t first_line) : text_(text), line_(first_line) {}

  // Reads one value and then insists that nothing but blanks follows. Expects a fresh v, since the
  // parse appends to its lists and leaves kind alone for null. The line in an error is where
  // reading stopped, not where the value began.
  bool read(json_value& v, std::string& error) {
    if (!value(v, 0)) {
      error = "line " + std::to_string(line_) + ": " + error_;
      return false;
    }
    blanks();
    if (at_ < text_.size()) {
      error = "line " + std::to_string(line_) + ": text after the JSON value";
      return false;
    }
    return true;
  }

 private:
  // The one place that counts lines: a raw line end inside a string is refused as a control
  // character, so line ends can be passed nowhere else.
  void blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
  }
  // Returns false so that a caller can record the message and give up in one statement. Each
  // caller passes the failure straight up, so the first message is the one reported.
  bool fail(const char* what) {
    error_ = what;
    return false;
  }
  // Steps over w if the text continues with it, and otherwise leaves at_ where it was. At the end
  // of the text substr gives an empty view, so the test fails without reading past the end; this
  // relies on at_ never exceeding the size.
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  // The lead byte takes the top bits and each further byte six more. For example, 0xE9 is below
  // 0x800 and becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
  static void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // Takes exactly four digits of either case, the first being the highest. On a bad digit at_ has
  // already moved, which does no harm because the callers then fail the whole read.
  bool hex4(uint32_t& c) {
    if (at_ + 4 > text_.size()) return false;
    c = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      c <<= 4;
      if (h >= '0' && h <= '9') {
        c |= static_cast<uint32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        c |= static_cast<uint32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        c |= static_cast<uint32_t>(h - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }
  // Expects at_ on the opening quote and leaves it just after the closing one. Serves both values
  // and member names.
  bool string(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size() && text_[at_] != '"') {
      const char c = text_[at_++];
      // The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 text, would
      // otherwise be negative and count as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash that ends the text falls through to the check below the loop and is reported
      // as a string that does not end.
      if (at_ >= text_.size()) break;
      const char e = text_[at_++];
      // The two strings run in parallel: the place of the escape letter in the first is the place
      // of its character in the second. The letter n, at index 5, gives the line feed at index 5.
      const std::string_view simple = "\"\\/bfnrt";
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      if (simple.find(e) != std::string_view::npos) {
        out += meant[simple.find(e)];
      } else if (e == 'u') {
        uint32_t c1 = 0;
        if (!hex4(c1)) return fail("a bad \\u escape");
        // A high surrogate followed by another escape must form a pair with it, each half giving
        // ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c1 >= 0xD800 && c1 < 0xDC00 && word("\\u")) {
          uint32_t c2 = 0;
          if (!hex4(c2) || c2 < 0xDC00 || c2 >= 0xE000) return fail("a bad surrogate pair");
          c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
        }
        append_utf8(out, c1);
      } else {
        return fail("a bad escape in a string");
      }
    }
    if (at_ >= text_.size()) return fail("a string that does not end");
    ++at_;
    return true;
  }
  // Reads one value, calling itself for items and members. The outermost value has depth 0 and
  // depth 32 is the last accepted, which bounds the recursion.
  bool value(json_value& v, int depth) {
    if (depth > 32) return fail("nested too deep");
    blanks();
    v.line = line_;
    if (at_ >= text_.size()) return fail("a value is missing");
    const char c = text_[at_];
    if (c == '"') {
      v.kind = json_value::type::string;
      return string(v.text);
    }
    if (c == '{' || c == '[') {
      const bool object = c == '{';
      v.kind = object ? json_value::type::object : json_value::type::array;
      ++at_;
      blanks();
      // The empty list or object has to be met here, because inside the loop an item or member is
      // required after every comma. That same requirement is what refuses a trailing comma.
      if (at_ < text_.size() && text_[at_] == (object ? '}' : ']')) {
        ++at_;
        return true;
      }
      while (true) {
        blanks();
        if (object) {
          if (at_ >= text_.size() || text_[at_] != '"') return fail("a member name is missing");
          std::string name;
          if (!string(name)) return false;
          blanks();
          if (!word(":")) return fail("\":\" is missing after a member name");
          // The child is placed in its parent first and filled there, which spares a copy of the
          // subtree. The reference stays valid during the call, since the recursion adds to the
          // child's own lists and not to this one. Repeated names are all kept, in order.
          v.members.emplace_back(std::move(name), json_value());
          if (!value(v.members.back().second, depth + 1)) return false;
        } else {
          v.items.emplace_back();
          if (!value(v.items.back(), depth + 1)) return false;
        }
        blanks();
        if (word(",")) continue;
        if (word(object ? "}" : "]")) return true;
        return fail(object ? "\",\" or \"}\" is missing" : "\",\" or \"]\" is missing");
      }
    }
    if (word("true") || word("false")) {
      v.kind = json_value::type::boolean;
      // Tells the two words apart by the letters just passed: "true" ends in "ue", "false" in
      // "se".
      v.yes = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
      return true;
    }
    // The kind is null from the start and the text stays empty, so nothing needs setting.
    if (word("null")) return true;
    // What is left can only be a number. Its characters are gathered without conversion, so later
    // comparisons are of text: "1.0" is not "1".
    const size_t start = at_;
    while (at_ < text_.size() &&
           std::string_view("+-.0123456789eE").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
    if (at_ == start) return fail("no JSON value here");
    v.kind = json_value::type::number;
    v.text = std::string(text_.substr(start, at_ - start));
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
  int64_t line_;
  std::string error_;
};

// A JSON value as the notation writes it: strings as they are, yes and no
// for booleans, a list's items apart by "; ".
std::string notation_of(const json_value& v) {
  // Nested lists lose their nesting: [["A","B"],"C"] becomes "A; B; C". A null falls to the
  // default case and gives its empty text.
  switch (v.kind) {
    case json_value::type::boolean:
      return v.yes ? "yes" : "no";
    case json_value::type::array: {
      std::string out;
      for (size_t i = 0; i < v.items.size(); ++i) out += (i ? "; " : "") + notation_of(v.items[i]);
      return out;
    }
    case json_value::type::object:
      return "{...}";
    default:
      return v.text;
  }
}

// A tableau's rows from a string (rows apart by line ends or "/") or an
// array (of rows, each a string or an array of cells).
std::vector<std::pair<int64_t, std::string>> tableau_rows(std::string_view text, int64_t line) {
  std::vector<std::pair<int64_t, std::string>> rows;
  size_t start = 0;
  // The bound includes the size so that the last row, which no separator ends, is handled; start
  // then becomes size + 1 and the loop stops. "a b/c d" gives the rows "a b" and "c d". Empty rows
  // are skipped, and each row carries the one line passed in.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\n/", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view row = trimmed(text.substr(start, end - start));
    if (!row.empty()) rows.emplace_back(line, std::string(row));
    start = end + 1;
  }
  return rows;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test: a
// head with more text after the word counts too.
bool is_tableau_head(std::string_view head) {
  return lower_case(trimmed(head)).rfind("tableau", 0) == 0;
}

// The head decides the form: a tableau fills rows, any other part fills value. In an array each
// element is one row with its own line, so [["a","b11"],"a a"] gives "a b11" and "a a".
raw_part json_part(const std::string& head, const json_value& v) {
  raw_part r;
  r.line = v.line;
  r.head = head;
  if (!is_tableau_head(head)) {
    r.value = notation_of(v);
  } else if (v.kind == json_value::type::array) {
    for (const json_value& row : v.items) {
      std::string cells;
      if (row.kind == json_value::type::array) {
        for (size_t i = 0; i < row.items.size(); ++i) {
          cells += (i ? " " : "") + notation_of(row.items[i]);
        }
      } else {
        cells = notation_of(row);
      }
      r.rows.emplace_back(row.line, cells);
    }
  } else {
    r.rows = tableau_rows(notation_of(v), v.line);
  }
  return r;
}

// An answer object: {"version": 1, "student": ..., "numbering": 0|1,
// "answers": {PART: VALUE, ...}}.
void read_answer_object(const check_exercise& x, const json_value& v, answer_sheet& sheet) {
  std::vector<raw_part> raw;
  bool has_answers = false;
  for (const auto& [name, member] : v.members) {
    if (name == "version") {
      // A version that differs is noted but does not stop the reading, and a missing one is not
      // reported.
      if (member.kind != json_value::type::number || member.text != "1") {
        sheet.faults.push_back({member.line, "version " + notation_of(member) +
                                                 " of the answer format: this reads version 1"});
      }
    } else if (name == "student") {
      // The first student member may be of any kind, such as a number; a later one replaces a name
      // already found only if it is a string.
      if (sheet.student.empty() || member.kind == json_value::type::string) {
        sheet.student = notation_of(member);
      }
    } else if (name == "numbering") {
      // The numbering travels as an ordinary raw part, just as a CSV column with that header
      // would.
      raw.push_back({member.line, "numbering", notation_of(member), {}});
    } else if (name == "answers" && member.kind == json_value::type::object) {
      has_answers = true;
      for (const auto& [head, value] : member.members) raw.push_back(json_part(head, value));
    } else {
      sheet.faults.push_back({member.line, "unknown member \"" + name + "\" of an answer"});
    }
  }
  if (!has_answers) sheet.faults.push_back({v.line, "the answer has no object \"answers\""});
  read_raw_parts(x, std::move(raw), sheet);
}

}  // namespace

answer_sheet read_answer_json(const check_exercise& x, std::string_view text, std::string student) {
  answer_sheet sheet;
  sheet.student = std::move(student);
  json_value v;
  std::string error;
  if (!json_reader(text, 1).read(v, error)) {
    sheet.faults.push_back({0, "the JSON cannot be read: " + error});
  } else if (v.kind != json_value::type::object) {
    sheet.faults.push_back({v.line, "the JSON answer is no object"});
  } else {
    // The name passed in is set aside so that the object's own student wins, even one given as a
    // number, which is accepted only while the name is empty. It comes back if the object names
    // nobody.
    const std::string file_name = sheet.student;
    sheet.student.clear();
    read_answer_object(x, v, sheet);
    if (sheet.student.empty()) sheet.student = file_name;
  }
  return sheet;
}

namespace {

// CSV records (RFC 4180: quotes double within a quoted field, which may
// hold line ends), each with the line it starts on.
struct csv_record {
  int64_t line = 0;
  std::vector<std::string> fields;
};

// Splits the text into records, skipping blank lines. The field "a""b" in quotes yields a"b, and a
// comma at the very end of the text yields one more, empty field. Returns false if a quoted field
// never closes.
bool read_csv(std::string_view text, std::vector<csv_record>& records, std::string& error) {
  int64_t line = 1;
  size_t at = 0;
  while (at < text.size()) {
    csv_record record;
    record.line = line;
    std::string field;
    bool done = false;
    while (!done) {
      if (at < text.size() && text[at] == '"') {
        ++at;
        while (true) {
          if (at >= text.size()) {
            // Names the line where the record starts, since by now the unclosed quote has
            // swallowed the rest of the text.
            error = "line " + std::to_string(record.line) + ": a quoted field does not end";
            return false;
          }
          if (text[at] == '"' && at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            at += 2;
          } else if (text[at] == '"') {
            ++at;
            break;
          } else {
            // Line ends within quotes count too, or the records after this one would carry line
            // numbers that are too low.
            if (text[at] == '\n') ++line;
            field += text[at++];
          }
        }
      }
      // Takes an unquoted field, or whatever follows a closing quote up to the separator. Carriage
      // returns are dropped here, so CRLF files read like LF ones, but are kept inside quotes.
      while (at < text.size() && text[at] != ',' && text[at] != '\n') {
        if (text[at] != '\r') field += text[at];
        ++at;
      }
      record.fields.push_back(std::move(field));
      field.clear();
      if (at >= text.size() || text[at] == '\n') {
        done = true;
        ++line;
      }
      ++at;
    }
    // A line of commas alone has several fields and so is not blank: it stays a record.
    const bool blank = record.fields.size() == 1 && trimmed(record.fields[0]).empty();
    if (!blank) records.push_back(std::move(record));
  }
  return true;
}

}  // namespace

std::vector<answer_sheet> read_class_answers(const check_exercise& x, std::string_view text,
                                             std::vector<sheet_fault>& faults) {
  std::vector<answer_sheet> sheets;
  // The first character that is not blank chooses the format: "{" means JSON Lines, anything else
  // CSV. A look at the first 4096 bytes is enough for that.
  const std::string_view start = trimmed(text.substr(0, std::min<size_t>(text.size(), 4096)));
  if (!start.empty() && start.front() == '{') {
    // JSON Lines: one answer object a line.
    int64_t line = 0;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      const std::string_view object = text.substr(at, end - at);
      at = end + 1;
      ++line;
      if (trimmed(object).empty()) continue;
      answer_sheet sheet;
      json_value v;
      std::string error;
      // Checked before parsing, so that an oversized line costs no tree. The loop then goes on
      // with the next line.
      if (object.size() > answer_size_limit) {
        faults.push_back({line, "an answer of more than " + std::to_string(answer_size_limit) +
                                    " bytes is not read"});
        continue;
      }
      if (!json_reader(object, line).read(v, error) || v.kind != json_value::type::object) {
        // An empty error means that the line parsed but holds some other kind of value.
        faults.push_back({line, error.empty() ? "the line is no JSON object" : error});
        continue;
      }
      read_answer_object(x, v, sheet);
      if (sheet.student.empty()) sheet.student = "line " + std::to_string(line);
      sheets.push_back(std::move(sheet));
    }
    return sheets;
  }
  std::vector<csv_record> records;
  std::string error;
  if (!read_csv(text, records, error)) {
    faults.push_back({0, error});
    return sheets;
  }
  if (records.empty()) {
    faults.push_back({1, "the class file has no header row"});
    return sheets;
  }
  const std::vector<std::string>& header = records[0].fields;
  // The header's size stands for "no such column". If several columns match, the last one is used.
  size_t student_column = header.size();
  for (size_t c = 0; c < header.size(); ++c) {
    if (lower_case(trimmed(header[c])) == "student") student_column = c;
  }
  if (student_column == header.size()) {
    // The rows are still read; each student is then named after the line of the row.
    faults.push_back({records[0].line, "the header row has no column \"student\""});
  }
  for (size_t k = 1; k < records.size(); ++k) {
    const csv_record& record = records[k];
    answer_sheet sheet;
    std::vector<raw_part> raw;
    if (record.fields.size() > header.size()) {
      sheet.faults.push_back({record.line, "the row has " + std::to_string(record.fields.size()) +
                                               " fields, the header " +
                                               std::to_string(header.size())});
    }
    // Bounded by both lengths: a short row just lacks its last parts, and surplus fields, reported
    // above, have no header to go with.
    for (size_t c = 0; c < record.fields.size() && c < header.size(); ++c) {
      const std::string& cell = record.fields[c];
      if (c == student_column) {
        sheet.student = std::string(trimmed(cell));
        continue;
      }
      // An empty cell makes no raw part at all, so the part counts as not given rather than given
      // as empty text.
      if (trimmed(cell).empty()) continue;
      raw_part r;
      r.line = record.line;
      r.head = header[c];
      if (is_tableau_head(header[c])) {
        r.rows = tableau_rows(cell, record.line);
      } else {
        r.value = cell;
      }
      raw.push_back(std::move(r));
    }
    read_raw_parts(x, std::move(raw), sheet);
    // A row without a name is kept and gets its line as a name, so it can still be found in the
    // file.
    if (sheet.student.empty()) sheet.student = "line " + std::to_string(record.line);
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}
