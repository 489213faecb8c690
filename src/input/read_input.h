// The front end that every program but `lossless` reads through: an input
// file read as `lossless` reads it (by `v_matrix`), with what its writer
// most likely meant where `lossless` reads otherwise: warnings, and the
// hints of a refusal. Higher layers extend `input_reading` with their own
// results; nothing here knows of them.
#ifndef LOSSLESS_READ_INPUT_H_
#define LOSSLESS_READ_INPUT_H_

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class v_matrix;

// Something in the input that `lossless` reads otherwise than its writer
// most likely meant: said, never refused.
struct input_warning {
  int64_t line = 0;  // of the input file, from 1
  std::string message;
  std::vector<std::string> hints;
};

// A dependency line as read.
struct input_dependency {
  std::vector<std::string> left, right;  // as written, repeats kept
  int64_t line = 0;
  std::vector<int32_t> left_columns, right_columns;  // distinct, ascending
};

struct input_reading {
  // A refusal, when `fault_message` is not empty: the input line it concerns
  // (from 1) and what is wrong.
  int64_t fault_line = 0;
  std::string fault_message;
  // What may have led to the fault, when something points to it.
  std::vector<std::string> fault_hints;
  // Warnings, in line order; given with a verdict or a refusal alike.
  std::vector<input_warning> warnings;

  std::vector<std::string> attributes;            // column order
  std::vector<std::vector<std::string>> schemas;  // by row, column order
  // By row, the names as the schema line writes them, repeats kept.
  std::vector<std::vector<std::string>> written_schemas;
  std::vector<std::vector<int32_t>> schema_columns;
  std::vector<input_dependency> dependencies;
  int32_t rows = 0, columns = 0;

  bool refused() const { return !fault_message.empty(); }
};

// Fills `r` with the test that `m` read from `in`, echoing `echoed`: its
// attributes, schemas and dependencies, its warnings, and the refusal of a
// faulty input with its hints. Reads on past the end of the dependencies
// only to find unread lines. Returns the line of the first schema.
int64_t read_input(std::istream& in, const v_matrix& m, const std::string& echoed,
                   input_reading& r);

#endif  // LOSSLESS_READ_INPUT_H_
