// The small readers of the answer notation that the sheet reader and the
// judges share: lists, sets of names, dependencies, yes and no, schema
// names; and the raw parts that every source of answers (the notation,
// JSON, a row of a class file) is turned into before its parts are read.
// Internal to the check library.
#ifndef LOSSLESS_CHECK_VALUES_H_
#define LOSSLESS_CHECK_VALUES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"

// Blanks (spaces, tabs, CR) off both ends.
std::string_view trimmed(std::string_view text);
std::string lower_case(std::string_view text);

// The items of a list, separated by ";", each trimmed; an empty text (or
// only blanks) is the empty list.
std::vector<std::string> list_items(std::string_view text);

// A set of attributes: names separated by commas, or written together when
// every attribute is one character; braces or parentheses around it are
// allowed, and "{}" or "∅" is the empty set. False with `error` on a name
// that is no attribute.
bool read_set(const check_exercise& x, std::string_view text, attribute_set& s, std::string& error);
// X->Y (or X → Y), each side a set.
bool read_dependency(const check_exercise& x, std::string_view text, dependency& d,
                     std::string& error);
bool read_dependency_list(const check_exercise& x, std::string_view text,
                          std::vector<dependency>& list, std::string& error);
bool read_set_list(const check_exercise& x, std::string_view text, std::vector<attribute_set>& list,
                   std::string& error);
// yes/no (also true/false, y/n), any case.
bool read_yes_no(std::string_view text, bool& yes, std::string& error);

// "R" for the relation (-1), "R<k>" counted from `numbering`, or a
// schema's own name; false when it names none.
bool read_schema(const check_exercise& x, std::string_view text, int32_t numbering,
                 int32_t& schema);
// The schema's label in part names and reasons: its own name, else R<k>
// counted from 1; "R" for the relation.
std::string schema_label(const check_exercise& x, int32_t schema);

// A part before its head and value are read: from a line of the notation,
// a member of a JSON object, or a cell of a class file.
struct raw_part {
  int64_t line = 0;
  std::string head;   // before the colon, as written
  std::string value;  // after it
  // A tableau's rows, each with its line, when the source gives them apart.
  std::vector<std::pair<int64_t, std::string>> rows;
};

// Reads the heads and values of the raw parts into the sheet.
void read_raw_parts(const check_exercise& x, std::vector<raw_part> raw, answer_sheet& sheet);

#endif  // LOSSLESS_CHECK_VALUES_H_
