/*
 * Walks the argument list for the command-line programs and holds what they share at start and on
 * failure. program_main prepares the process, wraps the arguments in a reader and hands it to the
 * program's run function, which loops on next() and asks about the current word. The reader keeps
 * a position, the current word and the options given so far; taking a separate value moves the
 * position but not the word. The message functions return the exit status, so callers can return
 * their result directly.
 */
#include "command_line.h"

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "messages.h"
#include "platform.h"

bool command_line_reader::next() {
  // Adding 1 before comparing skips the program's name and also copes with an empty list.
  if (index_ + 1 >= arguments_.size()) return false;
  word_ = arguments_[++index_];
  // Only the first "--" is skipped; a later one is returned as an operand.
  if (word_ == "--" && !only_operands_) {
    only_operands_ = true;
    return next();
  }
  return true;
}

bool command_line_reader::operand() const {
  return only_operands_ || word_ == "-" || word_.empty() || word_[0] != '-';
}

bool command_line_reader::is_option(const std::string& name) const {
  // The "=" is part of the comparison, so "--format=json" matches --format but "--formats" does
  // not.
  return word_ == name || word_.compare(0, name.size() + 1, name + "=") == 0;
}

bool command_line_reader::value(const std::string& name, std::string& into) {
  if (word_.compare(0, name.size() + 1, name + "=") == 0) {
    // "--title=" succeeds with an empty value; callers that need text test for empty themselves.
    into = word_.substr(name.size() + 1);
    return true;
  }
  if (word_ != name || index_ + 1 >= arguments_.size()) return false;
  // The next word is taken as it stands, even when it starts with '-'. word_ keeps the option's
  // name.
  into = arguments_[++index_];
  return true;
}

std::string reading_options_help(size_t column) {
  const std::pair<const char*, std::vector<const char*>> options[] = {
      {"--relation NAMES",
       {"R declared: its attributes separated by commas. A name",
        "outside R is refused; an attribute of R that no schema",
        "holds is dropped (then never lossless)"}},
      {"--notation N",
       {"file (the default: the input file format of lossless)",
        "or textbook: R(A, B), R1: A, B, {A, B}, F = {A -> B}"}},
  };
  std::string text;
  for (const auto& option : options) {
    std::string line = std::string("  ") + option.first;
    // With column 17, "  --relation NAMES" (18 characters) gets a line of its own, while "
    // --notation N" (14) is padded and shares its line with the first description.
    if (line.size() >= column) {
      text += line + "\n";
      line.clear();
    }
    for (const char* words : option.second) {
      line.resize(column, ' ');
      text += line + words + "\n";
      line.clear();
    }
  }
  return text;
}

bool reading_option(command_line_reader& words, read_options& reading, std::string& error) {
  std::string text;
  if (words.is_option("--relation")) {
    if (!words.value("--relation", text) || text.empty()) {
      error = "--relation needs names";
    } else {
      reading.relation_declared = true;
      reading.relation = relation_names(text);
    }
    return true;
  }
  if (words.is_option("--notation")) {
    if (!words.value("--notation", text) || (text != "file" && text != "textbook")) {
      error = "--notation needs file or textbook";
    } else {
      reading.notation = text == "file" ? input_notation::file : input_notation::textbook;
    }
    return true;
  }
  return false;
}

std::string command_line_reader::repeated(const std::vector<std::string>& once) {
  if (operand()) return "";
  for (const std::string& name : once) {
    if (!is_option(name)) continue;
    if (std::find(given_.begin(), given_.end(), name) != given_.end()) return name;
    given_.push_back(name);
  }
  return "";
}

std::istream* open_input(const std::string& name, std::ifstream& file) {
  if (name == "-") return &std::cin;
  // On some systems a folder opens like a file and fails only when read, so it is turned away
  // first.
  if (is_directory(name)) return nullptr;
  open_file(file, name);
  // The result may point at the caller's file, which must outlive its use.
  return file.is_open() ? &file : nullptr;
}

bool help_or_version(const std::string& word, const char* program, const std::string& help,
                     const char* version) {
  if (word == "--help") {
    std::cout << help;
  } else if (word == "--version") {
    std::cout << program << ' ' << version << '\n';
  } else {
    return false;
  }
  std::cout.flush();
  return true;
}

int program_main(const char* program, int argc, char** argv,
                 int (*run)(command_line_reader& words)) {
  ensure_standard_streams();
  ignore_file_size_signal();
  // Has to come before any input or output on the standard streams.
  std::ios::sync_with_stdio(false);
  try {
    command_line_reader words(utf8_arguments(argc, argv));
    return run(words);
  } catch (...) {
    std::cerr << program << ": " << explain_exception_message(std::current_exception()) << '\n';
  }
  return 1;
}

// Names and words from the command line reach the terminal with their
// control bytes quoted, as input text does.
int wrong_command_line(const char* program, const char* usage, const std::string& what) {
  std::cerr << program << ": " << escape_control_bytes(what) << '\n' << usage;
  std::cerr.flush();
  return 2;
}

int complain(const char* program, const std::string& where, const std::string& what) {
  std::cerr << program << ": " << escape_control_bytes(where) << ": " << escape_control_bytes(what)
            << '\n';
  std::cerr.flush();
  return 1;
}

bool parse_count(const std::string& text, uint64_t& into) {
  // Nineteen digits stay below 2^64, so the loop cannot overflow; the test after it then enforces
  // 2^63 - 1.
  if (text.empty() || text.size() > 19) return false;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n == 0 || n > (uint64_t{1} << 63) - 1) return false;
  into = n;
  return true;
}
