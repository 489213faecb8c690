// The command line of lossless-explain and lossless-normalize: options
// written --name VALUE or --name=VALUE, and what the programs say on
// standard error when a run ends early. (`lossless` takes no options.)
#ifndef LOSSLESS_COMMAND_LINE_H_
#define LOSSLESS_COMMAND_LINE_H_

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "read_input.h"

// Reads the arguments from left to right, the program's name first (and
// skipped). Call next() until it returns false; then word() is the current
// argument, and is_option and value ask about it.
class command_line_reader {
 public:
  explicit command_line_reader(std::vector<std::string> arguments)
      : arguments_(std::move(arguments)) {}

  bool next();
  const std::string& word() const { return word_; }
  // An operand: any word after the first "--" (which next() skips), "-"
  // (standard input), or a word not starting with '-'.
  bool operand() const;
  // The word is --name or --name=VALUE.
  bool is_option(const std::string& name) const;
  // The value of option `name`: after '=', or the next word (consumed).
  // False when the word is --name and nothing follows.
  bool value(const std::string& name, std::string& into);
  // When the word is an option of `once` (their names, as "--format") that
  // an earlier word gave already, its name; else "". One value each: a
  // second would silently win over the first.
  std::string repeated(const std::vector<std::string>& once);

 private:
  std::vector<std::string> arguments_;
  size_t index_ = 0;
  bool only_operands_ = false;
  std::string word_;
  std::vector<std::string> given_;  // options of `once` given so far
};

// The options of every program that reads its input through the front end:
// --relation NAMES (R declared) and --notation file|textbook. True when
// the current word is one of them: read into `reading`, or, when its value
// is wrong, `error` says so.
bool reading_option(command_line_reader& words, read_options& reading, std::string& error);
// Their lines of a program's --help, the descriptions at `column`.
std::string reading_options_help(size_t column);

// A count of --work-limit or --key-limit: decimal digits only, at least 1,
// at most 2^63 - 1. False for anything else.
bool parse_count(const std::string& text, uint64_t& into);

// The stream of INPUT `name`: standard input for "-", else `file` opened on
// it; nullptr when it cannot be read (a folder cannot).
std::istream* open_input(const std::string& name, std::ifstream& file);

// --help (writes `help`) and --version (writes the program and `version`)
// on standard output: true when the word was one of them, and the run ends
// with status 0.
bool help_or_version(const std::string& word, const char* program, const std::string& help,
                     const char* version);

// The main of a program that reads through the front end: readies the
// process (standard streams, the file size signal), runs `run` on the
// command line's words, and says what ended it when an exception did
// (status 1): no exception leaves the program.
int program_main(const char* program, int argc, char** argv,
                 int (*run)(command_line_reader& words));

// Say "PROGRAM: WHAT" and the usage on standard error; returns status 2.
int wrong_command_line(const char* program, const char* usage, const std::string& what);
// Say "PROGRAM: WHERE: WHAT" on standard error; returns status 1.
int complain(const char* program, const std::string& where, const std::string& what);

#endif  // LOSSLESS_COMMAND_LINE_H_
