// A small reference model of the tool, kept apart from src/: which lines the
// reader takes in, which console message a test earns, and the textbook
// chase's verdict.
#ifndef LOSSLESS_FUZZ_REFERENCE_H_
#define LOSSLESS_FUZZ_REFERENCE_H_

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace reference {

// The lines the reader takes from `input`, in order, less a byte order
// mark that starts it.
struct reading {
  std::string echo;  // every line read, each with LF
  std::vector<std::string> schema_lines;
  std::vector<std::string> dependency_lines;
};

reading read_input(const std::string& input);

// The message for the first dependency line the chase cannot use: one
// without "->", or one naming something no schema line names; empty if none.
// The line or name is quoted escaped and cut as the console shows it.
std::string dependency_fault(const reading& test);

// The names of each schema line, and the two sides of each dependency line;
// the latter requires an empty dependency_fault.
std::vector<std::set<std::string>> schemas(const reading& test);
std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> dependencies(
    const reading& test);

// Number of columns: the distinct names of all schema lines.
size_t column_count(const reading& test);

// Whether the textbook chase (equate symbols throughout their column, "a"
// winning, until no dependency changes anything) ends with a row of all
// "a". Requires an empty dependency_fault.
bool textbook_lossless(const reading& test);

}  // namespace reference

#endif  // LOSSLESS_FUZZ_REFERENCE_H_
