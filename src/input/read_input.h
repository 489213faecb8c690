// The front end that every program but `lossless` reads through: an input
// file read as `lossless` reads it (by `v_matrix`), with what its writer
// most likely meant where `lossless` reads otherwise: warnings, and the
// hints of a refusal. Higher layers extend `input_reading` with their own
// results; nothing here knows of them.
#ifndef LOSSLESS_READ_INPUT_H_
#define LOSSLESS_READ_INPUT_H_

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tuple_chase.h"

class v_matrix;

// How the input is written: the file format of `lossless`, or the notation
// of textbooks (R(A, B), F = {A -> B}), rewritten into the file format first.
enum class input_notation { file, textbook };

// What the user said besides the input: its notation, and the relation R
// when declared (--relation); else R is the union of the schemas.
struct read_options {
  input_notation notation = input_notation::file;
  bool relation_declared = false;
  std::vector<std::string> relation;  // names as given, in that order
};

// A schema that adds nothing to the decomposition: it lies within another,
// or is the same as an earlier one.
struct redundant_schema {
  int32_t schema = 0;  // row
  int32_t within = 0;  // the row it lies within, or equals
  bool same = false;
};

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

// A multivalued dependency X->>Y, or a join dependency *(X1; ...; Xn), as
// read from its line.
struct input_tuple_dependency {
  bool join = false;                                 // a JD; else an MVD
  std::vector<std::string> left, right;              // an MVD's sides as written
  std::vector<std::vector<std::string>> components;  // a JD's, as written
  int64_t line = 0;
  std::string text;                                  // the line as written
  std::vector<int32_t> left_columns, right_columns;  // distinct, ascending
  std::vector<std::vector<int32_t>> component_columns;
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
  // The MVDs and JDs, in line order; FDs stay in `dependencies`.
  std::vector<input_tuple_dependency> tuple_dependencies;
  // The dependency lines as read (FDs, MVDs and JDs), in the file format,
  // without line ends.
  std::vector<std::string> dependency_lines;
  int32_t rows = 0, columns = 0;
  // By row, the schema's name where the input gives one (textbook
  // notation); empty when no schema has a name.
  std::vector<std::string> schema_names;

  // R when declared: its names as given, those that no schema holds (in
  // column order), and the schemas that add nothing. The line R was
  // declared on, 0 when on the command line.
  bool relation_declared = false;
  std::vector<std::string> relation;
  int64_t relation_line = 0;
  std::vector<std::string> dropped;
  std::vector<redundant_schema> redundant;

  // The input in the file format, when it was written otherwise (textbook
  // notation): what `lossless` reads as the same test.
  std::string file_text;

  bool refused() const { return !fault_message.empty(); }
  bool has_tuple_dependencies() const { return !tuple_dependencies.empty(); }
};

// Every dependency of the reading over its columns: the FDs in order, then
// the MVDs and JDs in order (the index the explanations give them).
std::vector<general_dependency> all_dependencies(const input_reading& r);
// Dependency `d` of that list as its line writes it.
std::string dependency_line_text(const input_reading& r, size_t d);

// Reads the input from `in` as `options` say: the test, as `lossless` reads
// it, into `m` (emplaced: textbook notation is rewritten into the file
// format first, and a declared R gives the tableau its columns), and into
// `r` its attributes, schemas and dependencies, its warnings, and the
// refusal of a faulty input with its hints. Reads on past the end of the
// dependencies only to find unread lines. Returns the line of the first
// schema, in the file format as `m` read it. Lines in `r` are the input's.
int64_t read_input(std::istream& in, const read_options& options, std::optional<v_matrix>& m,
                   input_reading& r);

// The names of a --relation value: separated by commas, as a schema line
// writes them.
std::vector<std::string> relation_names(const std::string& text);

#endif  // LOSSLESS_READ_INPUT_H_
