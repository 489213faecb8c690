// The input reader: sections, splitting, ordering, the echo, and the faults
// that the chase cannot work with.
#include <gtest/gtest.h>

#include <sstream>

#include "v_matrix.h"

namespace {

using names = std::vector<std::string>;
using name_sets = std::vector<std::set<std::string>>;
using dependencies = std::vector<std::pair<names, names>>;

// One input with the record and echo expected from it. An empty fault means none; a fault does not
// stop the reading, so the other fields are compared in full even then.
struct reader_case {
  const char* title;
  std::string input;
  std::string echo;
  name_sets schemas;
  names attributes;
  dependencies fds;
  std::string fault;
};

// The first line is empty and is skipped before the schemas, and two empty lines part the
// sections. The empty ninth line ends the dependencies, so the tenth is never read.
const std::string ten_lines =
    "\nName,Dept,Name\nDept,Floor\nPhone,Floor\n\n\nDept->Floor\n"
    "Name,Dept->Phone,Floor\n\nFloor->Dept\n";
// An exact prefix of the ten lines, which lets the cases below cut their inputs by its size.
const std::string nine_echoed =
    "\nName,Dept,Name\nDept,Floor\nPhone,Floor\n\n\nDept->Floor\n"
    "Name,Dept->Phone,Floor\n\n";
// Schemas keep the order of their lines, while a name repeated within a line counts once.
const name_sets ten_schemas = {
    {"Dept", "Name"}, {"Dept", "Floor"}, {"Floor", "Phone"}};
// The union of the schemas' names, each once, in byte order.
const names ten_attributes = {"Dept", "Floor", "Name", "Phone"};
// Unlike the schemas, each side keeps its names as written: Name stays before Dept.
const dependencies ten_fds = {{{"Dept"}, {"Floor"}},
                              {{"Name", "Dept"}, {"Phone", "Floor"}}};

TEST(Reader, FillsTheRecordAndEchoesEveryLineRead) {
  // Cutting one byte off the nine lines leaves a final line end, after which one more empty line
  // is read and echoed; cutting two leaves none, and the echo is one line shorter. Without an
  // arrow the left side has no names and the right starts at the second character: "PQ" gives Q,
  // "P" one empty name, "P,Q" an empty name and Q. Only the first fault is kept, so X is reported
  // and not Y or PQ after it.
  const reader_case cases[] = {
      {"ten lines: reading stops at the empty line after the dependencies",
       ten_lines, nine_echoed, ten_schemas, ten_attributes, ten_fds, ""},
      {"CR LF line ends read like LF", "\r\nName,Dept,Name\r\nDept,Floor\r\n"
       "Phone,Floor\r\n\r\n\r\nDept->Floor\r\nName,Dept->Phone,Floor\r\n\r\n"
       "Floor->Dept\r\n", nine_echoed, ten_schemas, ten_attributes, ten_fds,
       ""},
      {"final line end: one more read, echoed as an empty line",
       ten_lines.substr(0, nine_echoed.size() - 1), nine_echoed, ten_schemas,
       ten_attributes, ten_fds, ""},
      {"no final line end: no further read",
       ten_lines.substr(0, nine_echoed.size() - 2),
       nine_echoed.substr(0, nine_echoed.size() - 1), ten_schemas,
       ten_attributes, ten_fds, ""},
      {"empty file", "", "\n", {}, {}, {}, ""},
      {"three empty lines", "\n\n\n", "\n\n\n\n", {}, {}, {}, ""},
      {"one schema line", "P,Q\n", "P,Q\n\n", {{"P", "Q"}}, {"P", "Q"}, {},
       ""},
      {"one schema line, no line end", "P,Q", "P,Q\n", {{"P", "Q"}},
       {"P", "Q"}, {}, ""},
      {"schema line then empty lines", "P,Q\n\n\n\n", "P,Q\n\n\n\n\n",
       {{"P", "Q"}}, {"P", "Q"}, {}, ""},
      {"byte-wise order, empty names", "b,B,a\n,AB,A\n", "b,B,a\n,AB,A\n\n",
       {{"B", "a", "b"}, {"", "A", "AB"}}, {"", "A", "AB", "B", "a", "b"}, {},
       ""},
      {"bytes above 127 come last", "\xe9,z,Z\n", "\xe9,z,Z\n\n",
       {{"Z", "z", "\xe9"}}, {"Z", "z", "\xe9"}, {}, ""},
      {"repeated schema lines count again", "P,Q\nP,Q\nQ,P\n",
       "P,Q\nP,Q\nQ,P\n\n", {{"P", "Q"}, {"P", "Q"}, {"P", "Q"}}, {"P", "Q"},
       {}, ""},
      {"a blank and a lone comma are names", " \n,\n", " \n,\n\n", {{" "}, {""}},
       {"", " "}, {}, ""},
      {"a CR inside a line or at the very end is kept", "A\rB,C\r",
       "A\rB,C\r\n", {{"A\rB", "C\r"}}, {"A\rB", "C\r"}, {}, ""},
      {"a NUL byte is part of a name", std::string("N\0m,X\n", 6),
       std::string("N\0m,X\n\n", 7), {{std::string("N\0m", 3), "X"}},
       {std::string("N\0m", 3), "X"}, {}, ""},
      {"no arrow: no left name, right side from the second character",
       "P,Q\n\nPQ\nP\nP,Q\n", "P,Q\n\nPQ\nP\nP,Q\n\n", {{"P", "Q"}},
       {"P", "Q"}, {{{}, {"Q"}}, {{}, {""}}, {{}, {"", "Q"}}},
       "Hibas fuggoseg: \"PQ\""},
      {"first fault in file order, left side first",
       "P,Q\n\nP->Q\nX,P->Y\nPQ\n", "P,Q\n\nP->Q\nX,P->Y\nPQ\n\n",
       {{"P", "Q"}}, {"P", "Q"},
       {{{"P"}, {"Q"}}, {{"X", "P"}, {"Y"}}, {{}, {"Q"}}},
       "Ismeretlen attributum: \"X\""},
      {"a name only in a dependency is no attribute", "P\n\nP->Q\n",
       "P\n\nP->Q\n\n", {{"P"}}, {"P"}, {{{"P"}, {"Q"}}},
       "Ismeretlen attributum: \"Q\""},
  };
  for (const reader_case& c : cases) {
    SCOPED_TRACE(c.title);
    std::istringstream in(c.input);
    std::ostringstream out;
    // The constructor does all the reading and echoing, so the checks follow at once.
    v_matrix m(in, out);
    EXPECT_EQ(out.str(), c.echo);
    EXPECT_EQ(m.schemas, c.schemas);
    EXPECT_EQ(m.attributes, c.attributes);
    EXPECT_EQ(m.fds, c.fds);
    // Repeated schemas are rows of their own: "P,Q", "P,Q", "Q,P" make three rows but two columns.
    EXPECT_EQ(m.row_count, static_cast<int32_t>(c.schemas.size()));
    EXPECT_EQ(m.col_count, static_cast<int32_t>(c.attributes.size()));
    // Reading sets the sizes but leaves the cells unfilled.
    EXPECT_TRUE(m.matrix.empty());
    EXPECT_EQ(m.input_fault, c.fault);
  }
}

// A line is split at its first arrow and each side at every comma, with nothing trimmed or
// dropped. An empty side is therefore one empty name, unlike the left side of a line without an
// arrow, which has none.
TEST(Reader, SplitsDependencyLines) {
  struct dependency_case {
    std::string line;
    names left;
    names right;
    std::string fault;
  };
  // In "P-->Q" the first "->" starts at the second dash, so the left name is "P-". In "P->Q->R"
  // the rest, "Q->R", is a single name. Repeated names stay, in their order, and are no fault.
  const dependency_case cases[] = {
      {"P,Q->R", {"P", "Q"}, {"R"}, ""},
      {"->P", {""}, {"P"}, "Ismeretlen attributum: \"\""},
      {"P->", {"P"}, {""}, "Ismeretlen attributum: \"\""},
      {"->", {""}, {""}, "Ismeretlen attributum: \"\""},
      {"P,->Q", {"P", ""}, {"Q"}, "Ismeretlen attributum: \"\""},
      {"P->Q,R,", {"P"}, {"Q", "R", ""}, "Ismeretlen attributum: \"\""},
      {"P,,Q->R", {"P", "", "Q"}, {"R"}, "Ismeretlen attributum: \"\""},
      {"P->Q->R", {"P"}, {"Q->R"}, "Ismeretlen attributum: \"Q->R\""},
      {"P-->Q", {"P-"}, {"Q"}, "Ismeretlen attributum: \"P-\""},
      {"R,R->Q,P,Q", {"R", "R"}, {"Q", "P", "Q"}, ""},
      {"P, Q->R", {"P", " Q"}, {"R"}, "Ismeretlen attributum: \" Q\""},
      {" ->P", {" "}, {"P"}, "Ismeretlen attributum: \" \""},
  };
  for (const dependency_case& c : cases) {
    SCOPED_TRACE(c.line);
    // The schema line makes P, Q and R the known attributes, so a fault comes only from a name
    // outside these three. The empty line opens the dependency section.
    std::istringstream in("P,Q,R\n\n" + c.line + "\n");
    std::ostringstream out;
    v_matrix m(in, out);
    // Must hold before the first dependency is indexed below.
    ASSERT_EQ(m.fds.size(), 1u);
    EXPECT_EQ(m.fds[0].first, c.left);
    EXPECT_EQ(m.fds[0].second, c.right);
    EXPECT_EQ(m.input_fault, c.fault);
  }
}

// An output stream that stops accepting bytes must not stop the reading.
TEST(Reader, ReadsOnWhenTheOutputFails) {
  std::istringstream in("A,B\nB,C\n\nB->C\n");
  std::ostringstream out;
  // Set before the reader starts, so even the first echoed line fails to be written.
  out.setstate(std::ios::badbit);
  v_matrix m(in, out);
  // Both schemas and the dependency after the empty line must be there, which shows that reading
  // went past the first failed write.
  EXPECT_EQ(m.row_count, 2);
  EXPECT_EQ(m.fds.size(), 1u);
}

}  // namespace
