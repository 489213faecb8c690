// The first fault the reader meets in an input: what it is, where, and the
// text it concerns, as read. The reader records it; the console texts of
// both programs are made from it in messages.cpp.
#ifndef LOSSLESS_INPUT_FAULT_H_
#define LOSSLESS_INPUT_FAULT_H_

#include <cstdint>
#include <string>

enum class fault_kind {
  none,
  no_arrow,       // a dependency line without "->"; `text` is the line
  unknown_name,   // a dependency names no attribute; `text` is the name
  unreadable,     // reading failed (not the end of the input); no `text`
  out_of_memory,  // a line, or the input, is more than the memory to be had
};

struct input_fault_info {
  fault_kind kind = fault_kind::none;
  // Line of the input file, from 1; 0 when none. For unreadable and
  // out_of_memory, the line being read, which is not echoed.
  int64_t line = 0;
  std::string text;  // the line or name as read, unquoted, unescaped
};

#endif  // LOSSLESS_INPUT_FAULT_H_
