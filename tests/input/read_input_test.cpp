// The front end: an input read as `lossless` reads it, with the warnings
// of what its writer most likely meant and the hints of a refusal.
#include "read_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "v_matrix.h"

namespace {

// Runs the front end on text held in memory. The matrix that read_input may fill goes out of scope
// here, so the tests built on this helper judge the reading alone: its warnings, hints, faults and
// parsed parts.
input_reading read(const std::string& input, const read_options& options = {}) {
  std::istringstream in(input);
  std::optional<v_matrix> m;
  input_reading r;
  read_input(in, options, m, r);
  return r;
}

// Inputs read with no relation declared. Whether a case is refused is not asserted here; the
// checks are on the lines of the warnings and on the hints that go with a refusal.
TEST(ReadInput, WarningsAndHints) {
  struct mistake_case {
    std::string title, input;
    std::vector<int64_t> warning_lines;
    std::string fault_hint;  // a piece of the first hint expected; empty: none
  };
  const mistake_case cases[] = {
      {"a sound input", "A,B\nB,C\n\nB->C\n", {}, ""},
      {"no empty line before the dependencies", "A,B\nB,C\nB->C\n", {3, 3}, ""},
      {"an empty dependency section", "\n\nA,B\nB,C\n\n", {4}, ""},
      {"unread lines after CR LF empty lines", "A,B\r\n\r\nA->B\r\n\r\n\r\n  \r\n", {6}, ""},
      {"a last unread line without its line end", "A,B\n\nA->B\n\nB", {5}, ""},
      {"only empty lines after the dependencies", "A,B\n\nA->B\n\n\r\n\n", {}, ""},
      {"a blank around a name", "A, B\n\nA->B\n", {}, "\" B\" differs from it only by blanks"},
      {"another case", "Ab,C\n\nAB->C\n", {}, "\"Ab\" differs from it only by case"},
      {"names written together, fewest names", "A,B,AB2,C\n\nAB2C->A\n", {}, "\"AB2,C\" written"},
      {"a name in parentheses", "R(A,B)\n\nA->B\n", {1}, "\"R(A\": a schema is written"},
      {"a textbook arrow",
       "A,B\n\nA\xE2\x86\x92"
       "B\n",
       {},
       "the arrow of a dependency is"},
      {"nothing points to the unknown name", "A,B\n\nA->Q\n", {}, ""},
      {"an empty file", "", {1}, ""},
      {"empty lines only", "\n\n", {1}, ""},
  };
  for (const mistake_case& c : cases) {
    SCOPED_TRACE(c.title);
    const input_reading e = read(c.input);
    std::vector<int64_t> lines;
    for (const input_warning& w : e.warnings) lines.push_back(w.line);
    EXPECT_EQ(lines, c.warning_lines);
    // An empty expectation is a check too: no hint may be given. A->Q relies on it, since neither
    // A nor B resembles Q.
    if (c.fault_hint.empty()) {
      EXPECT_TRUE(e.fault_hints.empty());
    } else {
      // Stops the test before element 0 of an empty list is read; the cases after it are then not
      // run.
      ASSERT_FALSE(e.fault_hints.empty());
      EXPECT_NE(e.fault_hints[0].find(c.fault_hint), std::string::npos) << e.fault_hints[0];
    }
  }
}

// The textbook exercise R(A,B,C,D,E), F = {A->C, B->C, C->D, DE->C, CE->A},
// decomposed into AD, AB, BE, CDE, AE (lossless), and the slips a student
// makes in writing it: each is said at its line, and the sound input and
// near misses that are no slips give no warning.
const char exercise_schemas[] = "A,D\nA,B\nB,E\nC,D,E\nA,E\n";
const char exercise_dependencies[] = "A->C\nB->C\nC->D\nD,E->C\nC,E->A\n";

std::string exercise() { return std::string(exercise_schemas) + "\n" + exercise_dependencies; }

// `text` with its first `from` replaced by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
  // `from` must occur in the text: otherwise find gives npos and replace throws std::out_of_range.
  // Cases that replace a whole schema line include its line end in `from`, so that a longer line
  // cannot match.
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Unlike the cases above, these inputs must all be read, not refused: a slip gives warnings and
// the reading goes on.
TEST(ReadInput, SlipsSaidAtTheirLines) {
  struct slip_case {
    std::string title, input;
    std::vector<int64_t> warning_lines;
    std::string warning;  // a piece of the first warning; empty: no warning
  };
  const slip_case cases[] = {
      {"the exercise as written", exercise(), {}, ""},
      {"the relation line copied first",
       "R(A,B,C,D,E)\n" + exercise(),
       {1},
       "the name \"R(A\" holds \"(\""},
      {"R itself listed as a schema",
       "A,B,C,D,E\n" + exercise(),
       {1},
       "this schema holds every attribute"},
      {"a name in the wrong case",
       with(exercise(), "A,D\n", "a,d\n"),
       {1, 1},
       "\"a\" is in this schema only and in no dependency, and differs from \"A\" only by case"},
      {"a blank before a name",
       with(exercise(), "A,D\n", "A, D\n"),
       {1},
       "differs from \"D\" only by blanks"},
      {"a long name misspelt",
       "Name,Dept\nDept,Floor\nName,Flor\n\nDept->Floor\n",
       {3},
       "\"Flor\" is in this schema only and in no dependency, and differs from \"Floor\" by one"},
      {"names written together", "A,B\nB,C\nAC\n\nB->C\n", {3}, "is the attributes \"A,C\""},
      {"a trailing comma in a schema and a dependency",
       with(with(exercise(), "A,D\n", "A,D,\n"), "A->C\n", "A->C,\n"),
       {1, 7},
       "the line holds an empty name"},
      {"no empty line before the dependencies",
       std::string(exercise_schemas) + exercise_dependencies,
       {6, 7, 8, 9, 10, 10},
       "the schema line \"A->C\" holds \"->\""},
      {"the same letter in two normalisations",
       "\xC3\xA9,B\nB,e\xCC\x81\n\nB->\xC3\xA9\n",
       {2},
       "differ only in Unicode normalisation or in characters that show nothing (U+0065 U+0301"},
      {"a zero-width space inside a name",
       "Name,Dept\nDe\xE2\x80\x8Bpt,Floor\n\nDept->Floor\nDe\xE2\x80\x8Bpt->Floor\n",
       {2},
       "U+0044 U+0065 U+200B U+0070 U+0074"},
      {"a letter and the letter with an accent", "e,B\nB,\xC3\xA9\n\nB->e\nB->\xC3\xA9\n", {}, ""},
      // Close names that a dependency uses, or that several schemas hold,
      // are meant: no warning.
      {"close names in dependencies", "Emp1,Emp2\nEmp2,Dept\n\nEmp2->Dept\nEmp1->Emp2\n", {}, ""},
      {"one schema alone holding everything", "A,B\n\nA->B\n", {}, ""},
  };
  for (const slip_case& c : cases) {
    SCOPED_TRACE(c.title);
    const input_reading e = read(c.input);
    EXPECT_FALSE(e.refused()) << e.fault_message;
    std::vector<int64_t> lines;
    for (const input_warning& w : e.warnings) lines.push_back(w.line);
    EXPECT_EQ(lines, c.warning_lines);
    // A missing warning has already failed the comparison of lines, so the text is looked at only
    // when there is an element 0 to read.
    if (!c.warning.empty() && !e.warnings.empty()) {
      EXPECT_NE(e.warnings[0].message.find(c.warning), std::string::npos) << e.warnings[0].message;
    }
  }
}

// Options as if R had been declared from outside the input. The flag and the names are separate
// fields and both are set; textbook() below builds on this helper.
read_options declaring(const std::string& names) {
  read_options options;
  options.relation_declared = true;
  options.relation = relation_names(names);
  return options;
}

// With R declared: a name outside R is a fault at its line; an attribute
// of R that no schema holds is dropped, and a schema within another or
// the same as another is redundant, each with a warning.
TEST(ReadInput, DeclaredRelation) {
  {
    SCOPED_TRACE("R as the schemas' union");
    // R holds exactly the attributes of the schemas and no schema lies within another, so
    // declaring it adds no warning, no dropped attribute and no redundant schema.
    const input_reading e = read(exercise(), declaring("A,B,C,D,E"));
    EXPECT_FALSE(e.refused());
    EXPECT_TRUE(e.warnings.empty());
    EXPECT_TRUE(e.dropped.empty());
    EXPECT_TRUE(e.redundant.empty());
  }
  struct fault_case {
    std::string title, input, relation;
    int64_t line;
  };
  const fault_case faults[] = {
      {"a misspelt one-letter name in a schema", with(exercise(), "C,D,E", "C,D,F"), "A,B,C,D,E",
       4},
      {"a name outside R in a dependency", with(exercise(), "C->D", "C->G"), "A,B,C,D,E", 9},
      {"an empty name outside R", with(exercise(), "A,E\n", "A,E,\n"), "A,B,C,D,E", 5},
  };
  for (const fault_case& c : faults) {
    SCOPED_TRACE(c.title);
    const input_reading e = read(c.input, declaring(c.relation));
    EXPECT_EQ(e.fault_line, c.line) << e.fault_message;
    EXPECT_NE(e.fault_message.find("is not an attribute of the relation R (A,B,C,D,E)"),
              std::string::npos)
        << e.fault_message;
  }
  {
    SCOPED_TRACE("an attribute of R in no schema");
    // F is in R and in a dependency but in no schema. Declaring R is what makes F a known name, so
    // the input is read and the loss is told as a warning.
    const input_reading e = read(exercise() + "F->A\n", declaring("A,B,C,D,E,F"));
    EXPECT_FALSE(e.refused()) << e.fault_message;
    EXPECT_EQ(e.dropped, std::vector<std::string>{"F"});
    // The dropped attribute keeps its column: five attributes held by the schemas, and F.
    EXPECT_EQ(e.columns, 6);
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_NE(e.warnings[0].message.find("the decomposition drops \"F\""), std::string::npos);
  }
  {
    SCOPED_TRACE("schemas within another and the same as another");
    const input_reading e = read("A,B,C\nA,B\nC,D\nD,C\n\nA->B\n", declaring("A,B,C,D"));
    ASSERT_EQ(e.redundant.size(), 2u);
    EXPECT_EQ(std::make_tuple(e.redundant[0].schema, e.redundant[0].within, e.redundant[0].same),
              std::make_tuple(1, 0, false));
    EXPECT_EQ(std::make_tuple(e.redundant[1].schema, e.redundant[1].within, e.redundant[1].same),
              std::make_tuple(3, 2, true));
    std::vector<int64_t> lines;
    for (const input_warning& w : e.warnings) lines.push_back(w.line);
    EXPECT_EQ(lines, (std::vector<int64_t>{2, 4}));
  }
}

// No bundled example cries wolf.
TEST(ReadInput, ExamplesReadWithoutWarnings) {
  // The names are listed by hand, so a new example is covered once it is added here.
  for (const char* name :
       {"lossless.txt", "not_lossless.txt", "never_settles.txt", "ten_attributes.txt",
        "textbook_emp_proj.txt", "textbook_emp_proj_lossy.txt", "textbook_lossless.txt",
        "textbook_lossy.txt"}) {
    SCOPED_TRACE(name);
    // The build has to define LOSSLESS_EXAMPLES_DIR as a string literal. Binary mode hands the
    // line ends over as they are stored.
    std::ifstream file(std::string(LOSSLESS_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(file.is_open());
    std::ostringstream text;
    text << file.rdbuf();
    const input_reading e = read(text.str());
    EXPECT_FALSE(e.refused());
    // Reports each warning with its line and text, which says more than a failed check that the
    // list is empty.
    for (const input_warning& w : e.warnings) ADD_FAILURE() << w.line << ": " << w.message;
  }
}

// With an empty `relation` nothing is declared through the options, which leaves the declaration
// to the text's own relation line.
read_options textbook(const std::string& relation = "") {
  read_options options = relation.empty() ? read_options{} : declaring(relation);
  options.notation = input_notation::textbook;
  return options;
}

// Textbook notation through the front end: the same test as its file
// format, R declared by its relation line, the schemas' names kept, and
// every line (faults, warnings, dependencies) the line of the text written.
TEST(ReadInput, TextbookNotation) {
  const std::string written =
      "R(A,B,C,D,E)\nR1(A,D), R2(A,B), R3(B,E), R4(C,D,E), R5(A,E)\n"
      "F = {A->C, B->C, C->D, DE->C, CE->A}\n";
  {
    SCOPED_TRACE("the exercise");
    const input_reading e = read(written, textbook());
    const input_reading as_file = read(exercise());
    EXPECT_FALSE(e.refused()) << e.fault_message;
    EXPECT_TRUE(e.warnings.empty());
    EXPECT_EQ(e.schemas, as_file.schemas);
    EXPECT_EQ(e.dependency_lines, as_file.dependency_lines);
    // The converted text must equal the exercise byte for byte, not merely mean the same.
    EXPECT_EQ(e.file_text, exercise());
    EXPECT_TRUE(e.relation_declared);
    EXPECT_EQ(e.relation_line, 1);
    EXPECT_EQ(e.schema_names, (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5"}));
    for (const input_dependency& d : e.dependencies) EXPECT_EQ(d.line, 3);
  }
  struct line_case {
    std::string title, input, relation;
    int64_t fault_line;  // 0: read
    std::vector<int64_t> warning_lines;
    std::string message;  // a piece of the fault's or first warning's
  };
  const line_case cases[] = {
      {"a name outside the relation line's R",
       with(written, "R3(B,E)", "R3(B,G)"),
       "",
       2,
       {},
       "\"G\" is not an attribute of the relation R"},
      {"an attribute of R in no schema",
       with(written, "R(A,B,C,D,E)", "R(A,B,C,D,E,G)"),
       "",
       0,
       {1},
       "the decomposition drops \"G\""},
      {"a name no schema has, at its own line",
       "R1(A, D)\nR2(A, B)\nA -> B\nB -> X\n",
       "",
       4,
       {},
       "\"X\" is not an attribute of any schema"},
      {"a relation line other than --relation",
       written,
       "A,B,C,D",
       1,
       {},
       "differs from the one --relation declares"},
      {"an ambiguous line", "R1(A, B)\nF = {A, B -> C, B -> A}\n", "", 2, {}, "ambiguous"},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.title);
    const input_reading e = read(c.input, textbook(c.relation));
    EXPECT_EQ(e.fault_line, c.fault_line) << e.fault_message;
    std::vector<int64_t> lines;
    for (const input_warning& w : e.warnings) lines.push_back(w.line);
    EXPECT_EQ(lines, c.warning_lines);
    // A fault takes precedence over warnings. Mixing a string literal with strings makes the whole
    // expression a temporary std::string, whose life the const reference extends to the end of the
    // loop body.
    const std::string& said = e.refused()          ? e.fault_message
                              : e.warnings.empty() ? ""
                                                   : e.warnings[0].message;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
  }
}

}  // namespace

namespace {

TEST(ReadInput, MultivaluedAndJoinDependencies) {
  struct dependency_case {
    std::string title, input;
    size_t fds, mvds, jds;
    std::vector<int64_t> lines;  // of the MVDs and JDs
  };
  const dependency_case cases[] = {
      {"an MVD", "C,T\nC,B\n\nC->>T\n", 0, 1, 0, {4}},
      {"an FD, an MVD, a JD", "A,B\nB,C\n\nA->B\nB->>C\n*(A,B;B,C)\n", 1, 1, 1, {5, 6}},
      {"CR LF line ends", "A,B\r\nB,C\r\n\r\nB->>C\r\n*(A,B;B,C)\r\n", 0, 1, 1, {4, 5}},
      {"after empty lines at the start", "\n\nA,B\nB,C\n\n\n*(A,B;B,C)\n", 0, 0, 1, {7}},
      {"not past the dependency section", "A,B\nB,C\n\nA->B\n\nB->>C\n", 1, 0, 0, {}},
  };
  for (const dependency_case& c : cases) {
    SCOPED_TRACE(c.title);
    const input_reading r = read(c.input);
    ASSERT_FALSE(r.refused()) << r.fault_message;
    EXPECT_EQ(r.dependencies.size(), c.fds);
    size_t mvds = 0, jds = 0;
    std::vector<int64_t> lines;
    // MVDs and JDs share one list and are told apart by `join`; FDs are kept in `dependencies`.
    for (const input_tuple_dependency& t : r.tuple_dependencies) {
      (t.join ? jds : mvds) += 1;
      lines.push_back(t.line);
    }
    EXPECT_EQ(mvds, c.mvds);
    EXPECT_EQ(jds, c.jds);
    EXPECT_EQ(lines, c.lines);
    // Every dependency line is kept, in order, for the input written back.
    EXPECT_EQ(r.dependency_lines.size(), c.fds + c.mvds + c.jds);
  }
  // Columns count from 0 in the order A, B, C. So B->>C has left column 1 and right column 2, and
  // the components A,B and B,C are the columns 0,1 and 1,2.
  const input_reading both = read("A,B\nB,C\n\nA->B\nB->>C\n*(A,B;B,C)\n");
  ASSERT_EQ(both.tuple_dependencies.size(), 2u);
  const input_tuple_dependency& mvd = both.tuple_dependencies[0];
  EXPECT_EQ(mvd.left_columns, std::vector<int32_t>{1});
  EXPECT_EQ(mvd.right_columns, std::vector<int32_t>{2});
  const input_tuple_dependency& jd = both.tuple_dependencies[1];
  EXPECT_EQ(jd.components, (std::vector<std::vector<std::string>>{{"A", "B"}, {"B", "C"}}));
  EXPECT_EQ(jd.component_columns, (std::vector<std::vector<int32_t>>{{0, 1}, {1, 2}}));
  EXPECT_EQ(both.dependency_lines, (std::vector<std::string>{"A->B", "B->>C", "*(A,B;B,C)"}));
  // Joins the FD and the two tuple dependencies into one list, expected here in the order fd, mvd,
  // jd, which is also the order of the input's lines.
  const std::vector<general_dependency> all = all_dependencies(both);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].kind, dependency_kind::fd);
  EXPECT_EQ(all[1].kind, dependency_kind::mvd);
  EXPECT_EQ(all[2].kind, dependency_kind::jd);
}

TEST(ReadInput, FaultsOfMultivaluedAndJoinDependencies) {
  struct fault_case {
    std::string title, input;
    int64_t line;
    std::string message_part;
  };
  const fault_case faults[] = {
      {"an MVD naming no attribute", "A,B\nB,C\n\nA->B\nB->>D\n", 5, "\"D\" is not an attribute"},
      {"a JD naming no attribute", "A,B\nB,C\n\n*(A,B;B,E)\n", 4, "\"E\" is not an attribute"},
      {"a JD that leaves out an attribute", "A,B\nB,C\n\n*(A,B;B)\n", 4, "leave out \"C\""},
      {"the first fault by its line", "A,B\nB,C\n\nB->>Q\nA->Z\n", 4, "\"Q\""},
      {"an FD's fault before an MVD's", "A,B\nB,C\n\nA->Z\nB->>Q\n", 4, "\"Z\""},
  };
  for (const fault_case& c : faults) {
    SCOPED_TRACE(c.title);
    const input_reading r = read(c.input);
    ASSERT_TRUE(r.refused());
    EXPECT_EQ(r.fault_line, c.line);
    EXPECT_NE(r.fault_message.find(c.message_part), std::string::npos) << r.fault_message;
  }
}

}  // namespace
