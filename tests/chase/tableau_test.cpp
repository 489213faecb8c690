// The initial tableau, the verdict, column lookup and IntToString.
#include <gtest/gtest.h>

#include <sstream>

#include "messages.h"
#include "run.h"
#include "v_matrix.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define LOSSLESS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOSSLESS_ASAN 1
#endif
#endif

namespace {

using tableau = std::vector<std::vector<std::string>>;

TEST(Tableau, InitialSymbols) {
  struct tableau_case {
    std::string schema_lines;
    tableau expected;
    bool lossless;
  };
  const tableau_case cases[] = {
      {"A,B\nB,C\nA,C,D\n",
       {{"a", "a", "b02", "b03"}, {"b10", "a", "a", "b13"}, {"a", "b21", "a", "a"}},
       false},
      {"B,C,D,E,F,G,H,I,J,K,L,M\nA,B\n",
       {{"b00", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a"},
        {"a", "a", "b12", "b13", "b14", "b15", "b16", "b17", "b18", "b19", "b110", "b111", "b112"}},
       false},
      {"A,B,C\nB\n", {{"a", "a", "a"}, {"b10", "a", "b12"}}, true},
      {"A\nB\n", {{"a", "b01"}, {"b10", "a"}}, false},
      {"A\nB\nA,B\n", {{"a", "b01"}, {"b10", "a"}, {"a", "a"}}, true},
  };
  for (const tableau_case& c : cases) {
    SCOPED_TRACE(c.schema_lines);
    std::istringstream in(c.schema_lines);
    std::ostringstream out;
    v_matrix m(in, out);
    m.kezd_feltolt();
    EXPECT_EQ(m.matrix, c.expected);
    EXPECT_EQ(m.check(), c.lossless);
  }
}

TEST(Tableau, RowAndColumnIndicesRunTogether) {
  // Rows 11 and 1 reach the same texts in different columns.
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += "X" + std::to_string(i) + "\n";
  lines += "Y0,Y1\n";  // 13 rows, 14 columns
  std::istringstream in(lines);
  std::ostringstream out;
  v_matrix m(in, out);
  m.kezd_feltolt();
  ASSERT_EQ(m.row_count, 13);
  ASSERT_EQ(m.col_count, 14);
  EXPECT_EQ(m.matrix[1][12], "b112");
  EXPECT_EQ(m.matrix[11][2], "b112");
  EXPECT_EQ(m.matrix[10][0], "b100");
}

TEST(Tableau, CheckLooksForARowOfDistinguishedSymbols) {
  struct check_case {
    const char* title;
    tableau cells;
    int32_t col_count;
    bool lossless;
  };
  const check_case cases[] = {
      {"no rows", {}, 3, false},
      {"only the last row", {{"a", "b01"}, {"b10", "a"}, {"a", "a"}}, 2, true},
      {"all but one cell", {{"a", "a", "b02"}, {"a", "b11", "a"}}, 3, false},
      {"rows of no cells", {{}, {}}, 0, true},
      {"a symbol that only starts with a", {{"a", "ab"}}, 2, false},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.title);
    std::istringstream in("");
    std::ostringstream out;
    v_matrix m(in, out);
    m.matrix = c.cells;
    m.row_count = static_cast<int32_t>(c.cells.size());
    m.col_count = c.col_count;
    EXPECT_EQ(m.check(), c.lossless);
  }
}

TEST(Tableau, IndexofFindsExactNames) {
  std::istringstream in("A,B\nC,D\n");
  std::ostringstream out;
  v_matrix m(in, out);
  const std::pair<std::string, int32_t> cases[] = {{"C", 2},  {"A", 0},   {"D", 3}, {"E", -1},
                                                   {"c", -1}, {" C", -1}, {"", -1}, {"AB", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(m.indexof(c.first), c.second);
  }
}

TEST(Tableau, IntToString) {
  const std::pair<int32_t, const char*> cases[] = {{0, "0"},
                                                   {7, "7"},
                                                   {12, "12"},
                                                   {110, "110"},
                                                   {-3, "-3"},
                                                   {2147483647, "2147483647"},
                                                   {-2147483647 - 1, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(IntToString(c.first), c.second);
}

// A tableau that cannot fit in memory is refused before it is built.
TEST(Tableau, RefusesATableauLargerThanMemory) {
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "n" + std::to_string(i) + "\n";
  std::istringstream in(lines);
  std::ostringstream out;
  v_matrix m(in, out);
  EXPECT_THROW(m.kezd_feltolt(), std::bad_alloc);
  EXPECT_TRUE(m.matrix.empty());
}

// 1,000 schemas over 100,000 names (700 KB of input) ask for a tableau of a
// hundred million cells: past the fixed budget, however much memory the
// machine has. A schema holding every name gives the verdict without one.
TEST(Tableau, HugeTableauFromASmallInput) {
  const int names = 100000, rows = 1000;
  struct huge_case {
    const char* what;
    bool first_holds_all;
    int status;
    std::string console;
  };
  const huge_case cases[] = {
      {"the first schema holds every name", true, 0, ""},
      {"no schema holds every name", false, 1, std::string(out_of_memory_message) + "\n"},
  };
  for (const huge_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string input;
    const int first_names = c.first_holds_all ? names : names - 1;
    for (int j = 0; j < first_names; ++j) input += (j == 0 ? "X" : ",X") + std::to_string(j);
    input += "\n";
    for (int i = 1; i < rows; ++i) input += "X" + std::to_string(names - i) + "\n";
    input += "\nX0->X1\n";
    std::istringstream in(input);
    std::ostringstream out, console;
    EXPECT_EQ(run_test(in, out, console), c.status);
    EXPECT_EQ(console.str(), c.console);
    // The echo ends with the empty line read at the end of the input.
    const std::string echo = input + "\n";
    const std::string expected = c.status == 0 ? echo + "\n" + lossless_verdict + "\n" : echo;
    EXPECT_TRUE(out.str() == expected);
  }
}

#if !defined(_WIN32) && !defined(LOSSLESS_ASAN)
// Under a limit on the process's address space a tableau that the machine
// could hold but the process cannot is refused before any of it is built.
// (AddressSanitizer reserves more address space than any such limit.)
void build_under_address_space_limit() {
  unsigned long long size_pages = 0;
  std::ifstream("/proc/self/statm") >> size_pages;
  const rlim_t limit = size_pages * static_cast<rlim_t>(sysconf(_SC_PAGE_SIZE)) + (256ULL << 20);
  const struct rlimit address_space = {limit, limit};
  if (setrlimit(RLIMIT_AS, &address_space) != 0) std::exit(2);
  // 4,096 rows and columns: about 650 MB of cells.
  std::string lines;
  for (int i = 0; i < 4096; ++i) lines += "n" + std::to_string(i) + "\n";
  std::istringstream in(lines);
  std::ostringstream out;
  v_matrix m(in, out);
  try {
    m.kezd_feltolt();
  } catch (const std::bad_alloc&) {
    std::exit(m.matrix.capacity() == 0 ? 0 : 3);
  }
  std::exit(4);
}

TEST(Tableau, RefusesATableauLargerThanTheProcessMayHave) {
  EXPECT_EXIT(build_under_address_space_limit(), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
