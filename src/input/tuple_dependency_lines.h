// The lines of an input's dependency section that hold a multivalued
// dependency (X->>Y) or a join dependency (*(X1; X2; ...; Xn)): found as
// the input streams by, and handed to the reader of `lossless` as a
// placeholder FD on the same line, so that its lines, its echo and its
// faults stay where they are. `lossless` itself never reads through this:
// there a line with "->>" stays the FD whose right side starts with ">".
#ifndef LOSSLESS_TUPLE_DEPENDENCY_LINES_H_
#define LOSSLESS_TUPLE_DEPENDENCY_LINES_H_

#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

// One MVD or JD line, as written (without its line end).
struct tuple_dependency_line {
  int64_t line = 0;
  std::string text;
};

// Whether a dependency line (CR dropped) is an MVD: its first "->" is
// followed by ">"; or a JD: it starts with "*(" and ends with ")".
bool is_mvd_line(const std::string& line);
bool is_jd_line(const std::string& line);

// Passes `in` through line by line; in the dependency section an MVD or JD
// line is recorded and replaced by "N->N", N the first name of the first
// schema line that holds no "->", which the reader takes as a trivial FD on
// that line. Without such a name the line is passed as it is.
class tuple_dependency_filter : public std::streambuf {
 public:
  explicit tuple_dependency_filter(std::istream& in) : in_(in) {}
  const std::vector<tuple_dependency_line>& lines() const { return found_; }

 protected:
  int_type underflow() override;

 private:
  // Reads the next line of `in_` into `line_` (its LF kept); false at the end.
  bool next_line();
  std::istream& in_;
  std::string line_;
  enum class section { before, schemas, gap, dependencies, after } where_ = section::before;
  int64_t number_ = 0;
  bool first_ = true;
  std::string first_name_;
  bool has_name_ = false;
  std::vector<tuple_dependency_line> found_;
};

#endif  // LOSSLESS_TUPLE_DEPENDENCY_LINES_H_
