// The answer notation: its small values (lists, sets, dependencies, yes and
// no, schema names), the lines of an answer in the notation, and the heads
// of parts, whatever source they come from.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "check_values.h"

// Turns the text of a student's answer into a sheet of named parts, noting what cannot be read as
// faults and going on. Control runs from read_answer, which picks JSON or the notation, through
// read_answer_notation, which cuts lines into raw parts, to read_raw_parts, which reads each head
// against the exercise. The numbering is settled before other heads are read, because schema names
// such as R1 count from it. Part names are rebuilt from the values read, so different spellings of
// a set or a dependency meet under one name and repeats are found.
std::string_view trimmed(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // The result is a view into the caller's characters and lives no longer than they do.
  return text;
}

std::string lower_case(std::string_view text) {
  std::string out(text);
  // Bytes of UTF-8 letters can be negative as char, and tolower is undefined for negative values
  // other than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> list_items(std::string_view text) {
  std::vector<std::string> items;
  // Without this an empty text would give one empty item, since the loop adds an item before it
  // looks for the end.
  if (trimmed(text).empty()) return items;
  size_t start = 0;
  while (true) {
    const size_t semicolon = text.find(';', start);
    // On the last item semicolon is npos; the huge count is cut by substr to what is left.
    items.emplace_back(trimmed(text.substr(start, semicolon - start)));
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  // "A; B;" ends with an empty item: a trailing separator, not an item.
  if (items.size() > 1 && items.back().empty()) items.pop_back();
  // Only one empty item is dropped: "A;;" gives "A" and an empty item, which the caller's item
  // reader still sees.
  return items;
}

namespace {

const char empty_set_sign[] = "\xe2\x88\x85";  // ∅
const char arrow_sign[] = "\xe2\x86\x92";      // →

// The UTF-8 characters of a text.
std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    // Bytes of the form 10xxxxxx continue a character. Starting at one byte makes every round
    // advance, so the loop ends on malformed text too.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

// Takes off one pair of brackets, splits the rest into names and looks each up, case-sensitively.
// On false, s may hold the columns found before the bad name.
bool read_set(const check_exercise& x, std::string_view text, attribute_set& s,
              std::string& error) {
  text = trimmed(text);
  if (text.size() >= 2 && ((text.front() == '{' && text.back() == '}') ||
                           (text.front() == '(' && text.back() == ')'))) {
    text = trimmed(text.substr(1, text.size() - 2));
  }
  s.clear();
  // An empty text is a set, not an error, so a dependency may have an empty side and a bare
  // "closure" asks for the closure of no attributes.
  if (text.empty() || text == empty_set_sign) return true;
  std::vector<std::string> names;
  // A comma decides first, even when all names are one letter: "A,,B" is read as three names and
  // fails on the empty one.
  if (text.find(',') != std::string_view::npos) {
    size_t start = 0;
    while (true) {
      const size_t comma = text.find(',', start);
      names.emplace_back(trimmed(text.substr(start, comma - start)));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  } else if (x.one_letter_names && x.column_of(std::string(text)) < 0) {
    // With one-letter attributes "BE" and "B E" both give B and E; blanks between the letters are
    // skipped.
    for (const std::string& c : characters(text)) {
      if (c != " " && c != "\t") names.push_back(c);
    }
  } else {
    names.emplace_back(text);
  }
  for (const std::string& name : names) {
    const int32_t c = x.column_of(name);
    if (c < 0) {
      // An empty name comes only from the comma branch, so the message quotes the whole set to
      // show where it is.
      error = name.empty() ? "an empty name in " + quoted(text)
                           : quoted(name) + " is no attribute of the exercise";
      return false;
    }
    s.push_back(c);
  }
  // Sets are kept sorted and without duplicates: "B,A,A" becomes columns 0, 1 when A and B come
  // first. Part names built from them rely on this.
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  return true;
}

// Splits at the first "->", or at the first arrow sign when there is none. In "A->B->C" the right
// side is "B->C", which is then read as a set.
bool read_dependency(const check_exercise& x, std::string_view text, dependency& d,
                     std::string& error) {
  size_t arrow = text.find("->");
  size_t width = 2;
  if (arrow == std::string_view::npos) {
    arrow = text.find(arrow_sign);
    // sizeof counts the closing NUL, so one is taken off: the sign is three bytes wide.
    width = sizeof arrow_sign - 1;
  }
  if (arrow == std::string_view::npos) {
    error = quoted(trimmed(text)) + " is no dependency: X->Y";
    return false;
  }
  // The left side is read first and a failure there skips the right, so the error names the first
  // bad side.
  return read_set(x, text.substr(0, arrow), d.left, error) &&
         read_set(x, text.substr(arrow + width), d.right, error);
}

namespace {

// More items than any answer has: judging a cover of n dependencies takes
// n squared closures.
constexpr size_t most_items = 1000;

// Called before the items are parsed, so an overlong list costs no more than its splitting. 1000
// items pass, 1001 do not.
bool too_many(const std::vector<std::string>& items, std::string& error) {
  if (items.size() <= most_items) return false;
  error = std::to_string(items.size()) + " items: more than the " + std::to_string(most_items) +
          " judged";
  return true;
}

}  // namespace

// Stops at the first bad item, leaving those before it in the list. An empty text is an empty list
// and succeeds; an empty item between separators has no arrow and fails.
bool read_dependency_list(const check_exercise& x, std::string_view text,
                          std::vector<dependency>& list, std::string& error) {
  list.clear();
  const std::vector<std::string> items = list_items(text);
  if (too_many(items, error)) return false;
  for (const std::string& item : items) {
    dependency d;
    if (!read_dependency(x, item, d, error)) return false;
    list.push_back(d);
  }
  return true;
}

// Unlike in a dependency list, an empty item is valid here: "A;;B" gives three sets, the middle
// one empty.
bool read_set_list(const check_exercise& x, std::string_view text, std::vector<attribute_set>& list,
                   std::string& error) {
  list.clear();
  const std::vector<std::string> items = list_items(text);
  if (too_many(items, error)) return false;
  for (const std::string& item : items) {
    attribute_set s;
    if (!read_set(x, item, s, error)) return false;
    list.push_back(s);
  }
  return true;
}

// Leaves yes untouched when it returns false.
bool read_yes_no(std::string_view text, bool& yes, std::string& error) {
  const std::string word = lower_case(trimmed(text));
  if (word == "yes" || word == "y" || word == "true") {
    yes = true;
  } else if (word == "no" || word == "n" || word == "false") {
    yes = false;
  } else {
    error = quoted(trimmed(text)) + " is neither yes nor no";
    return false;
  }
  return true;
}

// A schema's own name wins over the counted form, so a schema called "R2" is found by name
// wherever it stands. On false, schema is left as it was.
bool read_schema(const check_exercise& x, std::string_view text, int32_t numbering,
                 int32_t& schema) {
  text = trimmed(text);
  for (size_t s = 0; s < x.schema_names.size(); ++s) {
    // An empty entry marks an unnamed schema; skipping it keeps an empty text from matching one.
    if (!x.schema_names[s].empty() && x.schema_names[s] == text) {
      schema = static_cast<int32_t>(s);
      return true;
    }
  }
  if (text == "R") {
    schema = -1;
    return true;
  }
  // At most nine digits may follow the R, which keeps k far from overflow.
  if (text.size() < 2 || text[0] != 'R' || text.size() > 10) return false;
  int64_t k = 0;
  for (char c : text.substr(1)) {
    if (c < '0' || c > '9') return false;
    k = k * 10 + (c - '0');
  }
  // Counting from 1, "R1" gives row 0 and "R0" gives -1, which is refused here and so cannot pass
  // for the relation.
  k -= numbering;
  if (k < 0 || k >= static_cast<int64_t>(x.schemas.size())) return false;
  schema = static_cast<int32_t>(k);
  return true;
}

// Counts from 1 whatever the sheet's numbering, so that a part has the same name on every sheet:
// with numbering 0, "nf R0" is named "nf R1" if the schema has no name of its own.
std::string schema_label(const check_exercise& x, int32_t schema) {
  if (schema < 0) return "R";
  const auto s = static_cast<size_t>(schema);
  if (s < x.schema_names.size() && !x.schema_names[s].empty()) return x.schema_names[s];
  return "R" + std::to_string(schema + 1);
}

// Expects valid column numbers, as read_set gives them; they index the attributes unchecked. The
// empty set gives an empty text.
std::string set_text(const check_exercise& x, const attribute_set& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    out += (i ? "," : "") + x.e.attributes[static_cast<size_t>(s[i])];
  }
  return out;
}

std::string dependency_text(const check_exercise& x, const dependency& d) {
  return set_text(x, d.left) + "->" + set_text(x, d.right);
}

namespace {

// The head's first words, lower case, against a keyword: the rest of the
// head (as written) when it starts with it.
bool head_starts(std::string_view head, std::string_view keyword, std::string_view& rest) {
  if (head.size() < keyword.size() || lower_case(head.substr(0, keyword.size())) != keyword) {
    return false;
  }
  // The rest is cut from the head as written, not from the lower-case copy, because attribute and
  // schema names are matched with their case.
  rest = head.substr(keyword.size());
  // The keyword must end at a blank or at the end of the head: "nf R1" matches nf, "nfR1" does
  // not.
  if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return false;
  rest = trimmed(rest);
  return true;
}

// The part of a head, its name and subject; false with `error`.
bool read_head(const check_exercise& x, const answer_sheet& sheet, std::string_view head,
               answer_part& p, std::string& error) {
  const std::string word = lower_case(head);
  struct plain {
    const char* word;
    part_kind kind;
    const char* name;
  };
  // These heads must match as a whole. "cover" and "minimal cover" share a name, so a sheet with
  // both has given one part twice.
  const plain plains[] = {{"lossless", part_kind::lossless, "lossless"},
                          {"preserving", part_kind::preserving, "preserving"},
                          {"keys", part_kind::keys, "keys"},
                          {"prime", part_kind::prime, "prime"},
                          {"cover", part_kind::cover, "cover"},
                          {"minimal cover", part_kind::cover, "cover"},
                          {"canonical cover", part_kind::canonical_cover, "canonical cover"},
                          {"3nf", part_kind::third_nf, "3nf"},
                          {"bcnf", part_kind::bcnf, "bcnf"},
                          {"4nf", part_kind::fourth_nf, "4nf"},
                          {"tableau final", part_kind::tableau_final, "tableau final"}};
  for (const plain& q : plains) {
    if (word == q.word) {
      p.kind = q.kind;
      p.name = q.name;
      return true;
    }
  }
  std::string_view rest;
  if (head_starts(head, "closure", rest) || head_starts(head, "superkey", rest)) {
    // Seven letters are enough to tell which of the two keywords matched.
    const bool closure = lower_case(head.substr(0, 7)) == "closure";
    p.kind = closure ? part_kind::closure : part_kind::superkey;
    if (!read_set(x, rest, p.subject, error)) return false;
    // Built from the set read, not from the head: "closure BA" becomes "closure A,B" when A is the
    // earlier column.
    p.name = (closure ? "closure " : "superkey ") + set_text(x, p.subject);
    return true;
  }
  if (head_starts(head, "implies", rest)) {
    p.kind = part_kind::implies;
    if (!read_dependency(x, rest, p.implied, error)) return false;
    p.name = "implies " + dependency_text(x, p.implied);
    return true;
  }
  if (head_starts(head, "nf", rest)) {
    p.kind = part_kind::normal_form;
    if (!read_schema(x, rest, sheet.numbering, p.schema)) {
      error = "\"" + std::string(rest) + "\" names no schema of the exercise";
      return false;
    }
    p.name = "nf " + schema_label(x, p.schema);
    return true;
  }
  if (head_starts(head, "violations", rest)) {
    p.kind = part_kind::violations;
    // Without a blank this is npos: the whole rest is then the form and the schema stays empty.
    const size_t blank = rest.find_first_of(" \t");
    const std::string form = lower_case(rest.substr(0, blank));
    const std::string_view schema =
        blank == std::string_view::npos ? std::string_view() : trimmed(rest.substr(blank));
    if (form == "bcnf") {
      p.form = normal_form::boyce_codd;
    } else if (form == "3nf") {
      p.form = normal_form::third;
    } else if (form == "2nf") {
      p.form = normal_form::second;
    } else {
      error = "violations of \"" + form + "\": bcnf, 3nf or 2nf";
      return false;
    }
    // When no schema is given, p.schema keeps its default of -1, the relation R.
    if (!schema.empty() && !read_schema(x, schema, sheet.numbering, p.schema)) {
      error = "\"" + std::string(schema) + "\" names no schema of the exercise";
      return false;
    }
    p.name = "violations " + form + (schema.empty() ? "" : " " + schema_label(x, p.schema));
    return true;
  }
  if (head_starts(head, "tableau after pass", rest)) {
    p.kind = part_kind::tableau_pass;
    // all_of holds for an empty text, so that case needs its own test. Nine digits at most keep
    // stoll from throwing.
    if (rest.empty() || rest.size() > 9 ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      error = "a tableau after pass needs the pass's number";
      return false;
    }
    p.pass = std::stoll(std::string(rest));
    // Named from the number, so "02" and "2" are the same pass.
    p.name = "tableau after pass " + std::to_string(p.pass);
    return true;
  }
  error = "unknown part \"" + std::string(head) + "\"";
  return false;
}

// A tableau row's cells: symbols apart by blanks or bars.
std::vector<std::string> row_cells(std::string_view row) {
  std::vector<std::string> cells;
  std::string cell;
  for (char c : row) {
    if (c == ' ' || c == '\t' || c == '|' || c == '\r') {
      // A run of separators ends one cell only: "| a1 | b12 |" gives two cells, with no empty ones
      // at the bars.
      if (!cell.empty()) cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  if (!cell.empty()) cells.push_back(cell);
  return cells;
}

}  // namespace

// Each raw part becomes a part, a repeat noted on an earlier part, the lost list of preserving, or
// a fault. The raw parts are taken by value because tableau rows are added to them.
void read_raw_parts(const check_exercise& x, std::vector<raw_part> raw, answer_sheet& sheet) {
  auto fault = [&](int64_t line, std::string message) {
    sheet.faults.push_back({line, std::move(message)});
  };
  // The numbering first: it says how every other part counts.
  for (const raw_part& r : raw) {
    // Numbering may stand anywhere in the answer; of several valid ones the last holds.
    if (lower_case(trimmed(r.head)) != "numbering") continue;
    const std::string_view v = trimmed(r.value);
    if (v == "0" || v == "1") {
      sheet.numbering = v == "0" ? 0 : 1;
    } else {
      fault(r.line, "numbering is 0 or 1, not \"" + std::string(v) + "\"");
    }
  }
  // An index and not a pointer, since adding parts can move them in memory. SIZE_MAX fails the
  // range test below, which means no preserving part yet.
  size_t preserving_at = SIZE_MAX;  // the preserving part's index
  for (raw_part& r : raw) {
    answer_part* preserving =
        preserving_at < sheet.parts.size() ? &sheet.parts[preserving_at] : nullptr;
    const std::string_view head = trimmed(r.head);
    if (lower_case(head) == "numbering") continue;
    if (lower_case(head) == "lost") {
      // A separate "lost" line belongs to the preserving part above it, and is refused if that
      // part already has a list, inline or from a line.
      if (preserving == nullptr || preserving->lost_given) {
        fault(r.line,
              preserving == nullptr ? "lost is given before preserving" : "lost is given twice");
        continue;
      }
      preserving->lost_given = true;
      preserving->lost = std::string(trimmed(r.value));
      preserving->lost_line = r.line;
      continue;
    }
    answer_part p;
    std::string error;
    if (!read_head(x, sheet, head, p, error)) {
      fault(r.line, error);
      continue;
    }
    p.line = r.line;
    p.value = std::string(trimmed(r.value));
    if (p.kind == part_kind::tableau_pass || p.kind == part_kind::tableau_final) {
      // Cells written on the head's own line count as the first row.
      if (!p.value.empty()) r.rows.insert(r.rows.begin(), {r.line, p.value});
      for (const auto& [line, text] : r.rows) {
        p.rows.push_back(row_cells(text));
        p.row_lines.push_back(line);
      }
      // The value is rewritten with single blanks and " / " between rows, so tableaux that differ
      // only in spacing or bars count as one answer in the class's summary.
      p.value.clear();
      for (const auto& row : p.rows) {
        for (size_t c = 0; c < row.size(); ++c) p.value += (c ? " " : "") + row[c];
        p.value += " / ";
      }
      // Every row added a closing " / " of three characters; the last one goes.
      if (!p.value.empty()) p.value.resize(p.value.size() - 3);
    }
    if (p.kind == part_kind::preserving) {
      // Splits the one-line form: "no; lost: A->B" gives the value "no" and the lost list "A->B".
      // If no "lost:" follows the semicolon, the value stays whole.
      const size_t semicolon = p.value.find(';');
      if (semicolon != std::string::npos) {
        const std::string_view after = trimmed(std::string_view(p.value).substr(semicolon + 1));
        std::string_view list;
        if (head_starts(after.substr(0, after.find(':')), "lost", list) &&
            after.find(':') != std::string_view::npos) {
          p.lost_given = true;
          p.lost = std::string(trimmed(after.substr(after.find(':') + 1)));
          p.lost_line = r.line;
          // Must come after p.lost is copied, because "after" is a view into p.value.
          p.value = std::string(trimmed(std::string_view(p.value).substr(0, semicolon)));
        }
      }
    }
    auto same = std::find_if(sheet.parts.begin(), sheet.parts.end(),
                             [&](const answer_part& q) { return q.name == p.name; });
    // The first answer is kept and only the line of a later one is noted; judge_part then marks
    // the part wrong.
    if (same != sheet.parts.end()) {
      same->repeated_on.push_back(p.line);
      continue;
    }
    // Taken before the push, this is the index the part is about to get. A repeated preserving
    // does not reach it, so a later "lost" line still goes to the first.
    if (p.kind == part_kind::preserving) preserving_at = sheet.parts.size();
    sheet.parts.push_back(std::move(p));
  }
  // Numbering faults were gathered in a pass of their own; sorting puts them back in line order,
  // and stability keeps the order within a line.
  std::stable_sort(sheet.faults.begin(), sheet.faults.end(),
                   [](const sheet_fault& a, const sheet_fault& b) { return a.line < b.line; });
}

answer_sheet read_answer_notation(const check_exercise& x, std::string_view text,
                                  std::string student) {
  answer_sheet sheet;
  sheet.student = std::move(student);
  if (text.size() > answer_size_limit) {
    sheet.faults.push_back({0, "the answer has " + std::to_string(text.size()) +
                                   " bytes: more than the " + std::to_string(answer_size_limit) +
                                   " read"});
    return sheet;
  }
  std::vector<raw_part> raw;
  bool in_tableau = false;
  int64_t line = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view whole = text.substr(start, end - start);
    start = end + 1;
    ++line;
    const std::string_view content = trimmed(whole);
    // Blank and comment lines are counted but do not end a tableau.
    if (content.empty() || content.front() == '#') continue;
    // Tested on the uncut line, as content has lost its leading blanks.
    const bool indented = whole.front() == ' ' || whole.front() == '\t';
    const size_t colon = content.find(':');
    // A tableau runs on until an unindented line with a colon. in_tableau is set only along with a
    // push to raw, so raw.back() exists.
    if (in_tableau && (indented || colon == std::string_view::npos)) {
      raw.back().rows.emplace_back(line, std::string(content));
      continue;
    }
    if (colon == std::string_view::npos) {
      sheet.faults.push_back(
          {line, "\"" + std::string(content.substr(0, 60)) + "\" is no part: PART: ANSWER"});
      in_tableau = false;
      continue;
    }
    raw_part r;
    r.line = line;
    // Cut at the first colon, so a second one, as in "preserving: no; lost: A->B", stays in the
    // value.
    r.head = std::string(content.substr(0, colon));
    r.value = std::string(content.substr(colon + 1));
    // A prefix test. It also takes tableau heads that read_head will refuse, so their rows go with
    // the one fault instead of making one each.
    in_tableau = lower_case(trimmed(r.head)).rfind("tableau", 0) == 0;
    raw.push_back(std::move(r));
  }
  read_raw_parts(x, std::move(raw), sheet);
  return sheet;
}

answer_sheet read_answer(const check_exercise& x, std::string_view text, std::string student) {
  const std::string_view start = trimmed(text.substr(0, std::min<size_t>(text.size(), 4096)));
  // An oversized text goes to the notation reader even if it starts with a brace, because that
  // reader reports the size.
  if (!start.empty() && start.front() == '{' && text.size() <= answer_size_limit) {
    return read_answer_json(x, text, std::move(student));
  }
  return read_answer_notation(x, text, std::move(student));
}
