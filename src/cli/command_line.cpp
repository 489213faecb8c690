#include "command_line.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "messages.h"

bool command_line_reader::next() {
  if (index_ + 1 >= argc_) return false;
  word_ = argv_[++index_];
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
  return word_ == name || word_.compare(0, name.size() + 1, name + "=") == 0;
}

bool command_line_reader::value(const std::string& name, std::string& into) {
  if (word_.compare(0, name.size() + 1, name + "=") == 0) {
    into = word_.substr(name.size() + 1);
    return true;
  }
  if (word_ != name || index_ + 1 >= argc_) return false;
  into = argv_[++index_];
  return true;
}

std::istream* open_input(const std::string& name, std::ifstream& file) {
  if (name == "-") return &std::cin;
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) return nullptr;
  file.open(name);
  return file.is_open() ? &file : nullptr;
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
