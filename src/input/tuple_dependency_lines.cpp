// The MVD and JD lines of an input, found as it streams to the reader.
#include "tuple_dependency_lines.h"

#include <ios>
#include <string>

bool is_mvd_line(const std::string& line) {
  const size_t arrow = line.find("->");
  return arrow != std::string::npos && arrow + 2 < line.size() && line[arrow + 2] == '>';
}

bool is_jd_line(const std::string& line) {
  return line.size() >= 3 && line.compare(0, 2, "*(") == 0 && line.back() == ')';
}

bool tuple_dependency_filter::next_line() {
  line_.clear();
  if (where_ == section::after) {
    // Past the section: whole pieces, not lines.
    char piece[1 << 16];
    in_.read(piece, sizeof piece);
    line_.assign(piece, static_cast<size_t>(in_.gcount()));
    return !line_.empty();
  }
  std::getline(in_, line_);
  // Thrown out of underflow, a read error sets the reading stream's badbit.
  if (in_.bad()) throw std::ios_base::failure("the input cannot be read");
  const bool ended = !in_.eof();  // a LF ended the line
  if (!ended && line_.empty()) return false;
  ++number_;
  std::string text = line_;
  if (first_ && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  first_ = false;
  if (!text.empty() && text.back() == '\r' && ended) text.pop_back();
  const bool empty = text.empty();
  switch (where_) {
    case section::before:
      if (!empty) {
        where_ = section::schemas;
        // A name without "->", so that the placeholder splits as meant.
        for (size_t start = 0;;) {
          const size_t comma = text.find(',', start);
          const std::string name = text.substr(start, comma - start);
          if (name.find("->") == std::string::npos) {
            first_name_ = name;
            has_name_ = true;
            break;
          }
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
      break;
    case section::schemas:
      if (empty) where_ = section::gap;
      break;
    case section::gap:
      if (!empty) where_ = section::dependencies;
      break;
    case section::dependencies:
      if (empty) where_ = section::after;
      break;
    case section::after:
      break;
  }
  if (where_ == section::dependencies && has_name_ && (is_mvd_line(text) || is_jd_line(text))) {
    found_.push_back({number_, text});
    line_ = first_name_ + "->" + first_name_;
  }
  if (ended) line_ += '\n';
  return true;
}

tuple_dependency_filter::int_type tuple_dependency_filter::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!next_line()) return traits_type::eof();
  setg(&line_[0], &line_[0], &line_[0] + line_.size());
  return traits_type::to_int_type(*gptr());
}
