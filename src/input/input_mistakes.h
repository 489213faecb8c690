// Input mistakes that `lossless` reads without a word or refuses without
// saying why: the warnings of an input read and the hints of its fault.
#ifndef LOSSLESS_INPUT_MISTAKES_H_
#define LOSSLESS_INPUT_MISTAKES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "read_input.h"

// What the reader read and where its sections lie, in lines of the input
// file from 1.
struct read_layout {
  std::vector<std::string_view> lines;  // every line read, without its end
  int64_t schema_line = 1;              // the first schema's
  // The first line holding something after the empty line that ends the
  // dependency section, and that line; 0 when the reading stopped at the
  // end of the input.
  int64_t unread_line = 0;
  int64_t end_line = 0;
  std::string unread_text;  // the start of the unread line

  // Line `number` (from 1) as read; empty past the lines read.
  std::string_view line(int64_t number) const {
    return number >= 1 && static_cast<size_t>(number) <= lines.size()
               ? lines[static_cast<size_t>(number - 1)]
               : std::string_view();
  }
};

// Adds to `e` (read, not yet chased) its warnings and, when it is refused
// by the reader, the hints for its fault. `fault_name` is the name that no
// schema has, when that is the fault; else null.
void find_input_mistakes(const read_layout& layout, const std::string* fault_name,
                         input_reading& e);

// With R declared in `e` (read, lines the input's, `row_lines` the line of
// each schema): a name outside R becomes the fault when it comes at or
// before the reader's, with its hints; an attribute of R that no schema
// holds, and a schema within another or the same as another, are warnings.
void find_relation_mistakes(const std::vector<int64_t>& row_lines, input_reading& e);

#endif  // LOSSLESS_INPUT_MISTAKES_H_
