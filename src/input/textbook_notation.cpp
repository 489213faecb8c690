// The reader of textbook notation: each line parsed into the relation,
// schemas and dependencies it writes, then the one-letter rule and the file
// text. Every refusal is thrown as a `refusal` from
// where it is found and caught once, in read_textbook. Longer than most
// files: the grammar's parser and its checks read best as one piece.
#include "textbook_notation.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "messages.h"

namespace {

// Turns decompositions and dependencies written like R1(A, B) and F = {A -> B} into schema lines,
// an empty line and dependency lines. A line_parser is made for each input line, and all of them
// append to one parsed_text, so what one line declares is known to the later ones. Names stay as
// written until rewrite runs, because one_letter_rule needs the lists of the whole input to tell
// whether AB is one name or two. rewrite then builds the text and, in step with it, the input line
// that each output line came from. looks_like_textbook stands apart: it judges lines by their
// shape and parses nothing.
constexpr char byte_order_mark[] = "\xEF\xBB\xBF";
constexpr char right_arrow[] = "\xE2\x86\x92";       // →
constexpr char long_right_arrow[] = "\xE2\x9F\xB6";  // ⟶
constexpr char double_arrow[] = "\xE2\x87\x92";      // ⇒
constexpr char rho[] = "\xCF\x81";                   // ρ

// Carries the input line, from 1, and the finished message. It derives from no exception class, so
// only a handler that names this type, or a catch-all, stops it.
struct refusal {
  int64_t line;
  std::string message;
};

std::string quoted(std::string_view text) { return "\"" + console_quote(text) + "\""; }

// U+21A0, the arrow of a multivalued dependency, and U+22C8, the join.
constexpr char two_headed_arrow[] = "\xE2\x86\xA0";
constexpr char bowtie[] = "\xE2\x8B\x88";

bool blank(char c) { return c == ' ' || c == '\t'; }

// The cast matters where char is signed: the bytes of UTF-8 arrows would be negative there, and so
// pass for values below 32. Tab is let through because it counts as a blank.
bool control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 32 && c != '\t') || byte == 127;
}

// The test for '\0' is needed because strchr also finds the terminator of its string, which would
// make a NUL byte structural.
bool structural(char c) { return c != '\0' && std::strchr("(){},;:=", c) != nullptr; }

bool bracket(char c) { return c == '(' || c == ')' || c == '{' || c == '}'; }

// The result is a view into the same characters, so it lives no longer than the text passed in.
// Text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The length of the arrow that starts at text[i], or 0.
size_t arrow_at(std::string_view text, size_t i) {
  // A "->>" also yields 2 here; add_dependency looks at the byte after the arrow to tell it from
  // "->". Comparing near the end of the text is fine, since compare shortens the range, but i must
  // not exceed the size.
  if (text.compare(i, 2, "->") == 0) return 2;
  if (text.compare(i, 3, two_headed_arrow) == 0) return 3;
  if (text.compare(i, 3, right_arrow) == 0 || text.compare(i, 3, long_right_arrow) == 0) return 3;
  return 0;
}

size_t count_arrows(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = arrow_at(text, i);
    count += length > 0;
    // Stepping over the whole arrow keeps its bytes from being looked at again. "A ->> B" counts
    // as one arrow, since the ">" left over starts none, while "A -> B -> C" counts as two.
    i += std::max<size_t>(length, 1);
  }
  return count;
}

bool holds_bracket(std::string_view text) { return std::any_of(text.begin(), text.end(), bracket); }

// The lines of the text, without their line ends (LF, or CR LF) and with
// the byte order mark dropped; no last line after a final line end.
std::vector<std::string_view> text_lines(std::string_view text) {
  if (text.compare(0, 3, byte_order_mark) == 0) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // Without a further '\n', find gives npos and the minimum makes the rest of the text the last
    // line. Empty lines are kept, so that an index into the result plus one is the line number.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A last line without a line end has end equal to the size, and end + 1 would remove more than
    // there is, which string_view does not allow.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// Pieces of `text` between the separators in `separators` that stand
// outside brackets.
std::vector<std::string_view> split_outside_brackets(std::string_view text,
                                                     const char* separators) {
  std::vector<std::string_view> pieces;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(' || text[i] == '{') ++depth;
    if (text[i] == ')' || text[i] == '}') --depth;
    // A closing bracket lowers the depth before this test and an opening one raises it, so the
    // comma in "R1(A, B)" is skipped and the one in "R1(A, B), R2(B, C)" after the bracket splits.
    // A NUL byte would match the terminator of `separators`, but parse refuses control characters
    // before any splitting.
    if (depth == 0 && std::strchr(separators, text[i]) != nullptr) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest is added even when empty, so the result has at least one piece and "A," gives "A" and
  // "". Callers rely on this to notice a trailing separator.
  pieces.push_back(text.substr(start));
  return pieces;
}

// The position of the bracket that closes the one at text[open], or npos;
// the brackets between pair up.
size_t closing_bracket(std::string_view text, size_t open) {
  // One counter serves both kinds of bracket, which is enough because check_brackets has already
  // refused a line such as "(A}".
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(' || text[i] == '{') ++depth;
    if ((text[i] == ')' || text[i] == '}') && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The name that starts at text[pos], which is moved past it.
std::string_view name_run(std::string_view text, size_t& pos) {
  const size_t start = pos;
  // The arrow test lets "A->B" end the name at A without a blank, while a single "-" inside a name
  // stays part of it. The result is empty when text[pos] is itself a blank, a structural character
  // or an arrow, which is how callers recognise a set without a name.
  while (pos < text.size() && !blank(text[pos]) && !structural(text[pos]) &&
         arrow_at(text, pos) == 0) {
    ++pos;
  }
  return text.substr(start, pos - start);
}

bool is_rho(std::string_view name) {
  if (name == rho) return true;
  std::string folded(name);
  // Folds ASCII letters by hand, so "Rho" and "RHO" match whatever the locale; the Greek letter is
  // compared by its bytes above and has no other case here.
  for (char& c : folded) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return folded == "rho";
}

bool ascii_letters(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// How a set is written: R1(…), (…) or X = (…), {…} or X = {…}, X: ….
enum class set_form { call, parentheses, braces, colon };

// An empty name means the schema was written without one. The list is held by index because
// parsed_text::lists grows while lines are read, and a pointer into it could be left dangling.
struct schema_entry {
  std::string name;
  size_t list;  // in parsed_text::lists
  int64_t line;
};

// A non-empty `components` is what marks a join dependency. It has to be tested before left and
// right are used, since both are 0 there and would point at an unrelated list.
struct dependency_entry {
  size_t left, right;  // in parsed_text::lists
  int64_t line;
  bool mvd = false;                // X ->> Y
  std::vector<size_t> components;  // a JD's lists; then left and right unused
};

// Everything the lines write, names as written.
struct parsed_text {
  std::vector<std::vector<std::string>> lists;  // every list of names
  std::vector<schema_entry> schemas;
  std::vector<dependency_entry> dependencies;
  bool relation_declared = false;
  // Has a meaning only when relation_declared is set; 0 is otherwise just the index of the first
  // list.
  size_t relation_list = 0;
  int64_t relation_line = 0;
};

// Parses one line into `out`, or throws its refusal.
class line_parser {
 public:
  line_parser(std::string_view line, int64_t number, parsed_text& out)
      : line_(trimmed(line)), number_(number), out_(out) {}

  // Checks the line as a whole first, then picks one of three readings: a join dependency, bare
  // dependencies, or a row of sets. The checks come first because the later steps count on
  // brackets that pair up and on the absence of control characters.
  void parse() {
    if (line_.empty()) return;
    for (char c : line_) {
      if (control(c)) refuse("holds a control character");
    }
    // Caught here because "A => B" would otherwise reach parse_items through its "=" and be
    // refused with advice about braces, which would not help its writer.
    if (line_.find("=>") != std::string_view::npos ||
        line_.find(double_arrow) != std::string_view::npos) {
      refuse(
          "holds a double arrow: the arrow of a dependency is \"->\", \"\xE2\x86\x92\" or "
          "\"\xE2\x9F\xB6\"");
    }
    check_brackets();
    // Must come before the other readings: parse_items would take "*(AB, BC)" for a schema named
    // "*".
    if (line_.compare(0, 2, "*(") == 0 || line_.compare(0, 3, bowtie) == 0) {
      read_join_dependency();
      return;
    }
    // True when the line has no bracket, ":" or "=", so commas and semicolons can only separate
    // names or dependencies, as in "A, B -> C; C -> D".
    if (std::none_of(line_.begin(), line_.end(),
                     [](char c) { return structural(c) && c != ',' && c != ';'; })) {
      if (count_arrows(line_) == 0) {
        refuse(
            "is neither a schema nor a dependency: a schema is written R1(A, B), R1: A, B "
            "or {A, B}, and a dependency holds an arrow");
      }
      read_dependencies(line_);
      return;
    }
    parse_items();
  }

 private:
  [[noreturn]] void refuse(const std::string& what) const {
    throw refusal{number_, "the line " + quoted(line_) + " " + what};
  }
  [[noreturn]] void refuse_plain(const std::string& message) const {
    throw refusal{number_, message};
  }

  void skip_blanks(size_t& pos) const {
    while (pos < line_.size() && blank(line_[pos])) ++pos;
  }

  [[noreturn]] void refuse_at(size_t pos) const {
    refuse("is not read: " + quoted(line_.substr(pos)) +
           " stands where a schema, a set or a dependency is expected");
  }

  // Refuses a line whose brackets do not pair up.
  void check_brackets() const {
    // A stack rather than a counter, because the kinds must match too: in "{(A})" the "}" meets
    // "(" on top and is refused. After this, closing_bracket finds a partner for each opening
    // bracket of the line.
    std::vector<char> opened;
    for (const char c : line_) {
      if (c == '(' || c == '{') opened.push_back(c);
      if (c != ')' && c != '}') continue;
      if (opened.empty()) refuse(std::string("holds \"") + c + "\", which closes nothing");
      if (c != (opened.back() == '(' ? ')' : '}')) {
        refuse(std::string("closes \"") + opened.back() + "\" with \"" + c + "\"");
      }
      opened.pop_back();
    }
    if (!opened.empty()) {
      refuse(std::string("does not close the \"") + opened.back() +
             "\" it opens: a set is written on one line");
    }
  }

  // Items separated by "," or ";": R1(…), (…), {…}, X = {…}, X = (…), or
  // X: … as the whole line.
  void parse_items() {
    size_t pos = 0;
    // Each round reads one item and the separator after it. `first` is needed because a colon
    // claims the rest of the line, so it is accepted just for the opening name.
    for (bool first = true;; first = false) {
      skip_blanks(pos);
      const size_t start = pos;
      const std::string_view name = name_run(line_, pos);
      skip_blanks(pos);
      // Nothing follows the name, as with C in "R1(A, B), C". The refusal quotes from `start`, so
      // that it shows the name and not an empty rest.
      if (pos == line_.size()) refuse_at(start);
      const char c = line_[pos];
      if (c == ':' && !name.empty() && first) {
        handle_set(name, line_.substr(pos + 1), set_form::colon, true);
        return;
      }
      size_t open = pos;
      set_form form = set_form::call;
      if (c == '=' && !name.empty()) {
        ++pos;
        skip_blanks(pos);
        if (pos == line_.size() || (line_[pos] != '{' && line_[pos] != '(')) {
          refuse("is not read: after \"=\" a set is written in braces, as " + std::string(name) +
                 " = {A, B}");
        }
        open = pos;
        form = line_[pos] == '{' ? set_form::braces : set_form::parentheses;
      } else if (c == '(') {
        form = name.empty() ? set_form::parentheses : set_form::call;
      } else if (c == '{' && name.empty()) {
        form = set_form::braces;
      } else {
        refuse_at(start);
      }
      // Cannot be npos, since check_brackets has paired the brackets of this line. The content
      // passed on leaves out both brackets.
      const size_t close = closing_bracket(line_, open);
      handle_set(name, line_.substr(open + 1, close - open - 1), form, true);
      pos = close + 1;
      skip_blanks(pos);
      if (pos == line_.size()) return;
      if (line_[pos] != ',' && line_[pos] != ';') {
        // Reached by a line such as "{A, B} -> C". Its first set has by now been added as a
        // schema, which does no harm because a refusal ends the reading and drops what was parsed.
        if (count_arrows(line_.substr(pos)) > 0) {
          refuse(
              "is not read: a dependency is written without brackets around its sides, "
              "as A, B -> C");
        }
        refuse("is not read: " + quoted(line_.substr(pos)) +
               " follows a set without \",\" or \";\" between them");
      }
      const char separator = line_[pos++];
      skip_blanks(pos);
      if (pos == line_.size()) {
        // A closing ";" is taken as a terminator, so "R1(A, B);" is accepted, while a closing ","
        // announces an item that does not come.
        if (separator == ';') return;
        refuse("ends with \",\"");
      }
    }
  }

  // The set `content` of the given form and name: dependencies, the
  // relation, a decomposition or one schema. Inside a decomposition
  // (`top_level` false) only a schema.
  void handle_set(std::string_view name, std::string_view content, set_form form, bool top_level) {
    // The order of the tests below decides the meaning: arrows first, whatever the name, then the
    // name R, then nesting or rho for a decomposition, then the ambiguous D, and at last a single
    // schema.
    const bool nested = holds_bracket(content);
    if (count_arrows(content) > 0) {
      // A decomposition's items come here only from a set without arrows.
      if (nested) {
        refuse(
            "holds brackets and arrows in one set: a set holds schemas or dependencies, "
            "and a dependency is written as A, B -> C");
      }
      if (form == set_form::call || form == set_form::parentheses) {
        refuse(
            "holds an arrow within parentheses: a set of dependencies is written in braces, "
            "as F = {A -> B; B -> C}");
      }
      read_dependencies(content);
      return;
    }
    if (name == "R") {
      if (!top_level) refuse("holds a schema named R within a decomposition: R is the relation");
      if (nested) refuse("holds a set within R: R is written with its names, as R(A, B, C)");
      declare_relation(content);
      return;
    }
    // Keeps the recursion between handle_set and read_decomposition one level deep.
    if (!top_level && nested) refuse("holds a set within a schema of a decomposition");
    if (nested || (is_rho(name) && top_level)) {
      if (form == set_form::call) {
        refuse("writes a decomposition as " + std::string(name) +
               "(…): a decomposition is written as a set, as D = {R1(A, B), R2(B, C)}");
      }
      read_decomposition(content);
      return;
    }
    // D = {R1(A, B), R2(B, C)} has already been taken as a decomposition above, so what arrives
    // here is a flat set such as D = {AB, BC}, which fits both readings. D(A, B) passes as a
    // schema.
    if (name == "D" && form != set_form::call) {
      refuse(
          "is ambiguous: D may be a schema or the decomposition; write a schema as D(A, B), "
          "a decomposition as \xCF\x81 = {AB, BC} or D = {R1(A, B), R2(B, C)}");
    }
    add_schema(std::string(name), content, form);
  }

  void add_schema(std::string name, std::string_view content, set_form form) {
    std::vector<std::string> names = names_of(content);
    if (names.empty() && form == set_form::call) refuse("holds a schema without names");
    if (names.empty() && form == set_form::colon) refuse("holds nothing after \":\"");
    if (names.empty()) {
      refuse(
          "holds an empty set: a schema needs names in it, and a set of no dependencies "
          "is left out");
    }
    // The list is added before the entry is stored, and the entry keeps its index.
    out_.schemas.push_back({std::move(name), add_list(std::move(names)), number_});
  }

  void declare_relation(std::string_view content) {
    // The flag lives in parsed_text and not in the parser, so a second R is found on a later line
    // as well as on the same one.
    if (out_.relation_declared) {
      refuse("declares R again: R is declared on line " + std::to_string(out_.relation_line));
    }
    std::vector<std::string> names = names_of(content);
    if (names.empty()) refuse("declares R without names");
    out_.relation_declared = true;
    out_.relation_list = add_list(std::move(names));
    out_.relation_line = number_;
  }

  // Items separated by "," or ";", each a schema: R1(…), (…), {…},
  // R1 = {…}, or plain names separated by blanks.
  void read_decomposition(std::string_view content) {
    for (const std::string_view piece : split_outside_brackets(content, ",;")) {
      const std::string_view item = trimmed(piece);
      if (item.empty()) refuse("holds an empty item in a decomposition");
      if (!holds_bracket(item)) {
        if (item.find_first_of(":=") != std::string_view::npos) {
          refuse("holds " + quoted(item) + " as a schema of a decomposition");
        }
        // A bare item goes in without a name. "AB" is stored as one name even if it means two,
        // since the split is decided once the whole input is known; "A B" is stored as two.
        add_schema("", item, set_form::braces);
        continue;
      }
      // R1(…), (…), {…} or R1 = {…}, and nothing after it.
      size_t pos = 0;
      const std::string_view name = name_run(item, pos);
      while (pos < item.size() && blank(item[pos])) ++pos;
      // The name is required, so that an item such as "= {A}" leaves pos at the "=" and is refused
      // below.
      const bool after_equals = pos < item.size() && item[pos] == '=' && !name.empty();
      if (after_equals) {
        ++pos;
        while (pos < item.size() && blank(item[pos])) ++pos;
      }
      const size_t open = pos;
      const bool call = !name.empty() && !after_equals;
      // Refuses a missing bracket, a call written with braces as in "R1{A, B}", and anything after
      // the closing bracket, as in "R1(A) x". The size test comes first because it guards
      // item[open].
      if (open == item.size() || (item[open] != '(' && item[open] != '{') ||
          (call && item[open] == '{') || closing_bracket(item, open) != item.size() - 1) {
        refuse("holds " + quoted(item) + " as a schema of a decomposition");
      }
      const set_form form = call                ? set_form::call
                            : item[open] == '(' ? set_form::parentheses
                                                : set_form::braces;
      // The closing bracket is known to be the last character, so the content is two shorter than
      // what starts at `open`: in "R1(A, B)", open is 2 and the size 8, which leaves the 4
      // characters "A, B".
      handle_set(name, item.substr(open + 1, item.size() - open - 2), form, false);
    }
  }

  // Dependencies separated by ";", or by "," when every comma-separated
  // piece holds one arrow.
  void read_dependencies(std::string_view content) {
    for (const std::string_view group : split_outside_brackets(content, ";")) {
      const std::string_view text = trimmed(group);
      // Empty groups are passed over, so a trailing ";" or an empty set between semicolons is no
      // fault.
      if (text.empty()) continue;
      const size_t arrows = count_arrows(text);
      if (arrows == 0) refuse("holds " + quoted(text) + ", which has no arrow, among dependencies");
      // With one arrow the commas belong to the lists of names: "A -> B, C" is one dependency with
      // two names on its right.
      if (arrows == 1) {
        add_dependency(text);
        continue;
      }
      const std::vector<std::string_view> pieces = split_outside_brackets(text, ",");
      if (pieces.size() == 1) {
        refuse("holds " + quoted(text) +
               ", a dependency with more than one arrow: write \";\" between dependencies");
      }
      // "A -> B, C -> D" has one arrow in each piece and splits into two dependencies. In "A -> B,
      // C, D -> E" the piece "C" has none and could belong to either neighbour, so the line is
      // refused rather than guessed at.
      if (!std::all_of(pieces.begin(), pieces.end(),
                       [](std::string_view piece) { return count_arrows(piece) == 1; })) {
        refuse("is ambiguous: " + quoted(text) +
               " may be split into dependencies at more than one comma; write \";\" between "
               "dependencies");
      }
      for (const std::string_view piece : pieces) add_dependency(trimmed(piece));
    }
  }

  // A JD on a line of its own: *(AB, BC) or ⋈{AB, BC}, each component
  // a compact list of one-letter names; or its components separated by
  // ";", *(A, B; B, C), each a list of names.
  void read_join_dependency() {
    const bool star = line_.compare(0, 2, "*(") == 0;
    // Skips the star, one byte, or the join sign, three bytes in UTF-8, and keeps the bracket.
    // Blanks may stand between the join sign and its bracket.
    std::string_view rest = line_.substr(star ? 1 : 3);
    rest = trimmed(rest);
    const char close = !rest.empty() && rest.front() == '{' ? '}' : ')';
    // Besides the right brackets at both ends, the first must be closed by the last: "*(AB)(BC)"
    // begins and ends well but closes early.
    if (rest.size() < 2 || (rest.front() != '(' && rest.front() != '{') || rest.back() != close ||
        closing_bracket(rest, 0) != rest.size() - 1) {
      refuse("is not read as a join dependency: it is written *(AB, BC) or \xE2\x8B\x88{AB, BC}");
    }
    const std::string_view inner = rest.substr(1, rest.size() - 2);
    // One semicolon changes how the whole line is read. *(AB, BC) gives the lists {AB} and {BC},
    // each a single name to be split later, and *(A, B; B, C) gives {A, B} and {B, C}.
    const bool semicolons = inner.find(';') != std::string_view::npos;
    dependency_entry d{0, 0, number_, false, {}};
    for (const std::string_view piece : split_outside_brackets(inner, semicolons ? ";" : ",")) {
      if (trimmed(piece).empty()) refuse("holds an empty component of a join dependency");
      d.components.push_back(add_list(
          semicolons ? names_of(piece) : std::vector<std::string>{std::string(trimmed(piece))}));
      if (!semicolons && holds_blank(trimmed(piece))) {
        refuse("holds the component " + quoted(trimmed(piece)) +
               " with a blank: write the components apart by \";\", as *(A, B; B, C)");
      }
    }
    out_.dependencies.push_back(std::move(d));
  }

  static bool holds_blank(std::string_view text) {
    return std::any_of(text.begin(), text.end(), blank);
  }

  void add_dependency(std::string_view text) {
    // The search has no bound of its own: `text` must hold an arrow, which read_dependencies makes
    // sure of by counting first.
    size_t arrow = 0;
    while (arrow_at(text, arrow) == 0) ++arrow;
    size_t length = arrow_at(text, arrow);
    // X ->> Y, or X ↠ Y: a multivalued dependency.
    bool mvd = text.compare(arrow, 3, two_headed_arrow) == 0;
    // For "A ->> B" the arrow is found at 2 with length 2, and text[4] is ">", so the length
    // becomes 3 and the right side starts after it. Left at 2, that ">" would be read as a name on
    // the right.
    if (!mvd && length == 2 && arrow + 2 < text.size() && text[arrow + 2] == '>') {
      mvd = true;
      length = 3;
    }
    const std::string_view left = text.substr(0, arrow);
    const std::string_view right = text.substr(arrow + length);
    for (const auto& [side, which] : {std::pair{left, "left"}, std::pair{right, "right"}}) {
      if (trimmed(side).empty()) {
        refuse_plain("the " + std::string(which) + " side of " + quoted(text) + " is empty");
      }
    }
    // Both sides are known not to be blank here, so neither list is empty. Repeated names are
    // kept.
    const size_t left_list = add_list(names_of(left));
    const size_t right_list = add_list(names_of(right));
    out_.dependencies.push_back({left_list, right_list, number_, mvd, {}});
  }

  // The names of a list, separated by commas and/or blanks.
  std::vector<std::string> names_of(std::string_view content) const {
    std::vector<std::string> names;
    // Blank content gives an empty list and no refusal, so that the caller can say what is
    // missing. A comma with nothing beside it, as in "A,,B", is refused further down.
    if (trimmed(content).empty()) return names;
    for (const char c : content) {
      // Refusing ";" too means that "R1(A; B)" is not read as two names. With brackets ruled out,
      // the split below cuts at every comma.
      if (structural(c) && c != ',') {
        refuse(std::string("holds \"") + c +
               "\" within a list of names: names are separated by commas or blanks");
      }
    }
    for (const std::string_view piece : split_outside_brackets(content, ",")) {
      if (trimmed(piece).empty()) refuse("holds an empty name: a comma without a name beside it");
      size_t pos = 0;
      while (pos < piece.size()) {
        while (pos < piece.size() && blank(piece[pos])) ++pos;
        const size_t start = pos;
        while (pos < piece.size() && !blank(piece[pos])) ++pos;
        if (pos > start) names.emplace_back(piece.substr(start, pos - start));
      }
    }
    return names;
  }

  // Lists are appended and not removed, so an index given out here stays good for the life of
  // parsed_text.
  size_t add_list(std::vector<std::string> names) {
    out_.lists.push_back(std::move(names));
    return out_.lists.size() - 1;
  }

  std::string_view line_;
  int64_t number_;
  parsed_text& out_;
};

std::string joined(const std::vector<std::string>& names, const char* separator = ",") {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : separator) + name;
  return text;
}

// The outcome of the one-letter rule in the header, and when names are not
// split, what keeps them whole.
struct letter_rule {
  bool split = false;
  std::string kept_whole_because;
};

// Decides for the input as a whole, so that AB cannot be two names in a schema and one in a
// dependency. Lists of one name are no evidence either way, as "AB" alone may be both.
letter_rule one_letter_rule(const parsed_text& text) {
  letter_rule rule;
  bool evidence = false, separated = false;
  const std::vector<std::string>* contradiction = nullptr;
  for (const std::vector<std::string>& list : text.lists) {
    // One name such as "A1" or "emp_no" settles the matter for the whole input. It also makes it
    // sound for read_names to split by char, since split names are then plain ASCII.
    const auto other = std::find_if_not(list.begin(), list.end(), ascii_letters);
    if (other != list.end()) {
      rule.kept_whole_because = "the name " + quoted(*other) + " is not only ASCII letters";
      return rule;
    }
    if (list.size() < 2) continue;
    separated = true;
    if (std::all_of(list.begin(), list.end(),
                    [](const std::string& name) { return name.size() == 1; })) {
      // A list such as "A, B" speaks for one-letter names. One such as "A, City" speaks against,
      // and the first of that kind is kept for the explanation.
      evidence = true;
    } else if (contradiction == nullptr) {
      contradiction = &list;
    }
  }
  const bool compact_relation = text.relation_declared &&
                                text.lists[text.relation_list].size() == 1 &&
                                text.lists[text.relation_list][0].size() > 1;
  // Splits on evidence without a contradiction, or, when no list has two names, on a relation
  // written in one piece: R(ABC) with {AB} and {BC} gives A,B and B,C. With "A, B" in one list and
  // "Name, City" in another, names stay whole.
  rule.split = (evidence && contradiction == nullptr) || (compact_relation && !separated);
  if (!rule.split) {
    rule.kept_whole_because = contradiction != nullptr
                                  ? "the list " + quoted(joined(*contradiction, ", ")) +
                                        " writes names of several letters apart"
                                  : "no list writes one-letter names apart, as A, B";
  }
  return rule;
}

// The names of a list as read: split into letters or not; repeats dropped
// when `distinct`.
std::vector<std::string> read_names(const std::vector<std::string>& list, bool letters,
                                    bool distinct) {
  std::vector<std::string> names;
  for (const std::string& token : list) {
    if (letters) {
      for (char c : token) names.emplace_back(1, c);
    } else {
      names.push_back(token);
    }
  }
  if (distinct) {
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (std::string& name : names) {
      // insert copies the name into `seen` before it is moved, and a repeat is left behind. First
      // occurrences keep their order, so B, A, B becomes B, A.
      if (seen.insert(name).second) kept.push_back(std::move(name));
    }
    names = std::move(kept);
  }
  return names;
}

// Keeps source_lines in step with file_text, one entry for each line written, so that a line of
// the new text can be traced to the input. Code that adds a line to one must add to the other. The
// relation is returned in its own fields and not written into the text.
textbook_reading rewrite(const parsed_text& text, int64_t last_line) {
  textbook_reading r;
  const letter_rule rule = one_letter_rule(text);
  r.letters_split = rule.split;
  r.kept_whole_because = rule.kept_whole_because;
  if (text.relation_declared) {
    r.relation_declared = true;
    r.relation_name = "R";
    r.relation = read_names(text.lists[text.relation_list], r.letters_split, true);
    r.relation_line = text.relation_line;
  }
  // A text without schemas has no line at fault, so the refusal points at the relation, or else at
  // the last line that is not blank.
  if (text.schemas.empty()) {
    throw refusal{text.relation_declared ? text.relation_line : last_line,
                  "the text holds no schema: a decomposition is written as R1(A, B), R2(B, C) "
                  "or \xCF\x81 = {AB, BC}"};
  }

  for (size_t k = 0; k < text.schemas.size(); ++k) {
    const schema_entry& schema = text.schemas[k];
    // Unnamed schemas skip the search, since their empty names would all look like duplicates.
    for (size_t earlier = 0; earlier < k && !schema.name.empty(); ++earlier) {
      if (text.schemas[earlier].name == schema.name) {
        throw refusal{schema.line, "the schema name " + quoted(schema.name) +
                                       " is given twice, first on line " +
                                       std::to_string(text.schemas[earlier].line)};
      }
    }
    r.file_text += joined(read_names(text.lists[schema.list], r.letters_split, true)) + "\n";
    r.source_lines.push_back(schema.line);
    r.schema_names.push_back(schema.name);
  }
  r.file_text += "\n";
  // The empty line between schemas and dependencies has no line of its own in the input, so it
  // takes that of the first dependency, or the last line when there is none.
  r.source_lines.push_back(text.dependencies.empty() ? last_line : text.dependencies[0].line);
  for (const dependency_entry& dependency : text.dependencies) {
    if (!dependency.components.empty()) {
      r.file_text += "*(";
      for (size_t k = 0; k < dependency.components.size(); ++k) {
        // Components are set apart by ";" whichever way they were written: *(AB, BC) becomes
        // *(A,B;B,C) when letters are split and *(AB;BC) when not.
        r.file_text += (k ? ";" : "") + joined(read_names(text.lists[dependency.components[k]],
                                                          r.letters_split, false));
      }
      r.file_text += ")\n";
      r.source_lines.push_back(dependency.line);
      continue;
    }
    if (dependency.mvd) {
      r.file_text +=
          joined(read_names(text.lists[dependency.left], r.letters_split, false)) + "->>" +
          joined(read_names(text.lists[dependency.right], r.letters_split, false)) + "\n";
      r.source_lines.push_back(dependency.line);
      continue;
    }
    r.file_text += joined(read_names(text.lists[dependency.left], r.letters_split, false)) + "->" +
                   joined(read_names(text.lists[dependency.right], r.letters_split, false)) + "\n";
    r.source_lines.push_back(dependency.line);
  }
  return r;
}

// A line that only textbook notation writes: see looks_like_textbook.
bool textbook_line(std::string_view line) {
  if (line.find_first_of("{}") != std::string_view::npos ||
      line.find(right_arrow) != std::string_view::npos ||
      line.find(long_right_arrow) != std::string_view::npos) {
    return true;
  }
  size_t pos = 0;
  const bool named = !name_run(line, pos).empty();
  while (pos < line.size() && blank(line[pos])) ++pos;
  if (pos == line.size()) return false;
  // Covers "R1(A, B)" and "(A, B)". Looking at the last character relies on the line having been
  // trimmed.
  if (line[pos] == '(') return line.back() == ')';
  if (!named) return false;
  // The colon must end the line or be followed by a blank, so "R1: A" counts and "R1:A" does not.
  if (line[pos] == ':') return pos + 1 == line.size() || blank(line[pos + 1]);
  if (line[pos] != '=') return false;
  ++pos;
  while (pos < line.size() && blank(line[pos])) ++pos;
  // Braces were accepted at the top, so after "=" just the parenthesis is left to look for.
  return pos < line.size() && line[pos] == '(';
}

}  // namespace

// Reads lines in order and stops at the first refusal, so one fault is reported even if later
// lines hold others. The result of a refusal is a fresh reading with the line and message set, and
// nothing of the partial parse.
textbook_reading read_textbook(std::string_view text) {
  const std::vector<std::string_view> lines = text_lines(text);
  parsed_text parsed;
  int64_t last_line = 1;
  try {
    for (size_t k = 0; k < lines.size(); ++k) {
      const auto number = static_cast<int64_t>(k + 1);
      // Set before the line is parsed, and 1 for a text without any content, so rewrite has a line
      // to name in both cases.
      if (!trimmed(lines[k]).empty()) last_line = number;
      line_parser(lines[k], number, parsed).parse();
    }
    return rewrite(parsed, last_line);
  } catch (const refusal& fault) {
    textbook_reading r;
    r.fault_line = fault.line;
    r.fault_message = fault.message;
    return r;
  }
}

bool looks_like_textbook(std::string_view text) {
  bool textbook = false;
  for (std::string_view line : text_lines(text)) {
    line = trimmed(line);
    if (line.empty()) continue;
    // Needs at least one line of textbook shape and no plain line without an arrow. "R1(A, B)"
    // followed by "A->B" qualifies, since a dependency with "->" suits both notations and decides
    // nothing; "A,B" followed by "A->B" does not, nor does an empty text.
    if (textbook_line(line)) {
      textbook = true;
    } else if (count_arrows(line) == 0) {
      return false;  // a schema line of the file format
    }
  }
  return textbook;
}
