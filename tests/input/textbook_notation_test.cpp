// Tests of the reader of textbook notation: each form it reads and the file
// text it writes, each refusal with its line, the one-letter rule clause by
// clause, which texts look like textbook notation (the repository's
// file-format inputs never do), generated decompositions written in many
// styles that must come out as the file format written directly, with the
// same verdict of the test, and random texts, whatever is read of them well
// formed. Longer than most files: one table per part of the grammar, and the
// generators that check them all.
#include "textbook_notation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"
#include "v_matrix.h"

namespace {

// Strings joined with + rather than escapes inside longer literals: a hexadecimal escape takes in
// every hexadecimal digit after it, so an arrow directly followed by a letter such as B would be
// misread by the compiler.
const std::string right_arrow = "\xE2\x86\x92";       // →
const std::string long_right_arrow = "\xE2\x9F\xB6";  // ⟶

// Each text must be read without a fault. The whole reading is compared: the converted text, the
// origin of each of its lines, the schemas' names and the declared relation.
TEST(TextbookNotation, ReadsEachForm) {
  struct form_case {
    std::string title, text, file_text;
    // One entry for each line of file_text, the separating empty line included, giving the line of
    // `text` it came from. In the first case 2, 3, 5, 5 stands for two schemas, the empty line,
    // which takes the line of the first dependency, and that dependency.
    std::vector<int64_t> source_lines;
    // One entry for each schema, in order; an unnamed schema has an empty string, so indexes match
    // the schema lines of file_text.
    std::vector<std::string> schema_names;
    std::vector<std::string> relation;  // empty: none declared
    int64_t relation_line = 0;
  };
  const form_case cases[] = {
      {"R(…) and named schemas R1(…)",
       "R(A, B, C)\nR1(A, B)\nR2(B, C)\n\nB -> C\n",
       "A,B\nB,C\n\nB->C\n",
       {2, 3, 5, 5},
       {"R1", "R2"},
       {"A", "B", "C"},
       1},
      {"R = {…}, R1 = {…}, R1: … and F = {…}",
       "R = {C, A, B}\nR1 = {A, B}\nR2: B, C\nF = {B -> C}\n",
       "A,B\nB,C\n\nB->C\n",
       {2, 3, 4, 4},
       {"R1", "R2"},
       {"C", "A", "B"},
       1},
      {"R = (…), unnamed schemas and a bare dependency",
       "R = (A, B, C)\n{A, B}\n(B, C)\nA -> B\n",
       "A,B\nB,C\n\nA->B\n",
       {2, 3, 4, 4},
       {"", ""},
       {"A", "B", "C"},
       1},
      {"several schemas on a line",
       "R1(A, D), R2(A, B); R3(B, E)\n{A,D}, {A,B}\nA->B\n",
       "A,D\nA,B\nB,E\nA,D\nA,B\n\nA->B\n",
       {1, 1, 1, 2, 2, 3, 3},
       {"R1", "R2", "R3", "", ""},
       {}},
      {"a decomposition of schemas in each form",
       "D = {R1(A, D), {A, B}, (B, E), R4 = {E, A}}\nA -> D\n",
       "A,D\nA,B\nB,E\nE,A\n\nA->D\n",
       {1, 1, 1, 1, 2, 2},
       {"R1", "", "", "R4"},
       {}},
      {"the textbook's exercise: R compact, ρ of compact items",
       "R(ABCDE)\n\xCF\x81 = {AD, AB, BE, CDE, AE}\n"
       "F = {A \xE2\x86\x92 C, B \xE2\x86\x92 C, C \xE2\x86\x92 D, DE \xE2\x86\x92 C, "
       "CE \xE2\x86\x92 A}\n",
       "A,D\nA,B\nB,E\nC,D,E\nA,E\n\nA->C\nB->C\nC->D\nD,E->C\nC,E->A\n",
       {2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3},
       {"", "", "", "", ""},
       {"A", "B", "C", "D", "E"},
       1},
      {"rho: with items of blank-separated names",
       "rho: A D; A B\nA -> B\n",
       "A,D\nA,B\n\nA->B\n",
       {1, 1, 2, 2},
       {"", ""},
       {}},
      {"dependencies after a colon and in braces, separated by ;, empty pieces passed over",
       "R1(A, B, C)\nF: A -> B;; B -> C;\nG = {A -> C; C -> A}\n{B -> A}\n",
       "A,B,C\n\nA->B\nB->C\nA->C\nC->A\nB->A\n",
       {1, 2, 2, 2, 3, 3, 4},
       {"R1"},
       {}},
      {"bare dependency lines, the three arrows, ; and , between them",
       "R1(A, B, C, D)\nA, B -> C, D\nA " + right_arrow + " B\nC " + long_right_arrow +
           " D\nA -> B; C -> D\nA->B, C->D\n",
       "A,B,C,D\n\nA,B->C,D\nA->B\nC->D\nA->B\nC->D\nA->B\nC->D\n",
       {1, 2, 2, 3, 4, 5, 5, 6, 6},
       {"R1"},
       {}},
      {"blank lines, tabs, CR LF and a byte order mark",
       "\xEF\xBB\xBF\r\nR1(\tA ,B )\r\n\r\n  \r\n\tA->B \r\n",
       "A,B\n\nA->B\n",
       {2, 5, 5},
       {"R1"},
       {}},
      {"repeats dropped within a schema and R, kept on a side",
       "R(A, B, A)\nR1(A, B, A)\nA, A -> B\n",
       "A,B\n\nA,A->B\n",
       {2, 3, 3},
       {"R1"},
       {"A", "B"},
       1},
      {"R given as declared, after a schema, not checked against it",
       "R1(A, Q)\nR: A, B, C\nA -> Z\n",
       "A,Q\n\nA->Z\n",
       {1, 3, 3},
       {"R1"},
       {"A", "B", "C"},
       2},
      {"names of several letters, as written",
       "Emp(Ssn, Ename)\nWorks(Ssn, Pnumber, Hours)\nSsn -> Ename\nSsn, Pnumber -> Hours\n",
       "Ssn,Ename\nSsn,Pnumber,Hours\n\nSsn->Ename\nSsn,Pnumber->Hours\n",
       {1, 2, 3, 3, 4},
       {"Emp", "Works"},
       {}},
      {"names blank-separated, primes and accents kept",
       "Vev\xC5\x91(n\xC3\xA9v A' B)\nA' B -> n\xC3\xA9v\n",
       "n\xC3\xA9v,A',B\n\nA',B->n\xC3\xA9v\n",
       {1, 2, 2},
       {"Vev\xC5\x91"},
       {}},
      {"no dependency: the empty line maps to the last line holding something",
       "R1(A, B)\nR2(B, C)\n\n\n",
       "A,B\nB,C\n\n",
       {1, 2, 2},
       {"R1", "R2"},
       {}},
      {"a ; ending a line", "R1(A, B);\n{A -> B};\n", "A,B\n\nA->B\n", {1, 2, 2}, {"R1"}, {}},
  };
  for (const form_case& c : cases) {
    SCOPED_TRACE(c.title);
    const textbook_reading r = read_textbook(c.text);
    // Ends the test at the first text refused, as the comparisons below mean nothing without a
    // reading.
    ASSERT_FALSE(r.refused()) << r.fault_line << ": " << r.fault_message;
    EXPECT_EQ(r.file_text, c.file_text);
    EXPECT_EQ(r.source_lines, c.source_lines);
    EXPECT_EQ(r.schema_names, c.schema_names);
    // An empty `relation` in the table stands for no declaration, so the expected flag and name
    // are derived from it instead of being listed again.
    EXPECT_EQ(r.relation_declared, !c.relation.empty());
    EXPECT_EQ(r.relation_name, c.relation.empty() ? "" : "R");
    EXPECT_EQ(r.relation, c.relation);
    EXPECT_EQ(r.relation_line, c.relation_line);
  }
}

// When may AB mean the two names A and B? The decision is taken once for the whole text: either
// compact names are split in every list, or all are kept whole and the reason is recorded.
TEST(TextbookNotation, OneLetterRule) {
  struct letter_case {
    std::string title, text, file_text;
    std::string kept_whole_because;  // a piece of it; empty: names split
  };
  // Clause (a) wants names of ASCII letters only, (b) some list that writes one-letter names
  // apart, and (c) no separated list with a longer name. In the first case A, B meets (b), so BC
  // becomes B,C. A compact R can stand in for (b), but not outweigh (c): R1(AB, C) still keeps AB
  // whole. The commas of a decomposition separate schemas, so its items AB, BC fail on (b) and not
  // on (c).
  const letter_case cases[] = {
      {"every clause holds", "R1(A, B)\nR2(BC)\nAB -> C\n", "A,B\nB,C\n\nA,B->C\n", ""},
      {"(a) fails: a name holds a digit", "R1(A, B)\nR2(B1C)\n", "A,B\nB1C\n\n",
       "the name \"B1C\" is not only ASCII letters"},
      {"(b) fails: no list with separators", "R1(AB)\nR2(BC)\nAB -> BC\n", "AB\nBC\n\nAB->BC\n",
       "no list writes one-letter names apart"},
      {"(b) by names separated by blanks", "R1(A D)\nR2(DE)\n", "A,D\nD,E\n\n", ""},
      {"(b) by R's list", "R(A, B, C)\nR1(AB)\nR2(BC)\n", "A,B\nB,C\n\n", ""},
      {"(b) by a side of a dependency", "R1(AB)\nR2(BC)\nA, B -> C\n", "A,B\nB,C\n\nA,B->C\n", ""},
      {"(c) fails: a list with separators holds a longer name", "R1(A, B)\nR2(BC, D)\n",
       "A,B\nBC,D\n\n", "the list \"BC, D\" writes names of several letters apart"},
      {"(c) fails on a list in braces meant as compact items", "R(A, B, C, D, E)\n{AD, AB, BE}\n",
       "AD,AB,BE\n\n", "the list \"AD, AB, BE\""},
      {"only compact names, R declared compact", "R(ABC)\nR1(AB)\nR2(BC)\nA -> C\n",
       "A,B\nB,C\n\nA->C\n", ""},
      {"R compact, but (c) fails", "R(ABC)\nR1(AB, C)\n", "AB,C\n\n", "the list \"AB, C\""},
      {"only compact names, no R", "\xCF\x81 = {AB, BC}\nA -> C\n", "AB\nBC\n\nA->C\n",
       "no list writes one-letter names apart"},
      {"lower-case letters", "r1(a, b)\nr2(bc)\n", "a,b\nb,c\n\n", ""},
  };
  for (const letter_case& c : cases) {
    SCOPED_TRACE(c.title);
    const textbook_reading r = read_textbook(c.text);
    ASSERT_FALSE(r.refused()) << r.fault_line << ": " << r.fault_message;
    EXPECT_EQ(r.file_text, c.file_text);
    // The flag and the reason must agree: names are split exactly when no reason for keeping them
    // whole is given.
    EXPECT_EQ(r.letters_split, c.kept_whole_because.empty());
    if (c.kept_whole_because.empty()) {
      EXPECT_EQ(r.kept_whole_because, "");
    } else {
      EXPECT_NE(r.kept_whole_because.find(c.kept_whole_because), std::string::npos)
          << r.kept_whole_because;
    }
  }
}

// A refusal yields nothing to use: besides the line and the message, the converted text and its
// line map must both be empty.
TEST(TextbookNotation, Refusals) {
  struct refusal_case {
    std::string title, text;
    int64_t line;
    std::string message;  // a piece of it
  };
  const refusal_case cases[] = {
      {"dependencies split at either comma", "R1(A, B, C, D, E)\nF = {A, B -> C, D -> E}\n", 2,
       "the line \"F = {A, B -> C, D -> E}\" is ambiguous: \"A, B -> C, D -> E\" may be split"},
      {"a bare line split at either comma", "R1(A, B, C, D, E)\nA, B -> C, D -> E\n", 2,
       "the line \"A, B -> C, D -> E\" is ambiguous"},
      {"two arrows in a row", "R1(A, B, C)\nA -> B -> C\n", 2, "more than one arrow"},
      {"a piece without an arrow", "R1(A, B, C)\nF = {A -> B; C}\n", 2,
       "holds \"C\", which has no arrow"},
      {"an empty left side", "R1(A, C)\n\n-> C\n", 3, "the left side of \"-> C\" is empty"},
      {"an empty right side", "R1(A, C)\nF = {A ->}\n", 2, "the right side of \"A ->\" is empty"},
      {"a second relation", "R(A, B)\nR = {A, B}\nR1(A, B)\n", 2,
       "declares R again: R is declared on line 1"},
      {"a schema without names", "R1()\n", 1, "the line \"R1()\" holds a schema without names"},
      {"empty braces", "R1(A)\n{ }\n", 2, "the line \"{ }\" holds an empty set"},
      {"an empty set of dependencies", "R1(A)\nF = {}\n", 2, "holds an empty set"},
      {"nothing after a colon", "R1(A)\nF:\n", 2, "holds nothing after \":\""},
      {"R without names", "R()\n", 1, "declares R without names"},
      {"names without brackets", "R1(A, B)\nA, B\n", 2, "is neither a schema nor a dependency"},
      {"two sets without a separator", "R1(A, D) R2(A, B)\n", 1, "follows a set without"},
      {"braces around a side", "R1(A, B, C)\n{A, B} -> C\n", 2,
       "without brackets around its sides"},
      {"a set over two lines", "R1(A, B)\nF = {A -> B,\nB -> A}\n", 2, "does not close the \"{\""},
      {"a parenthesis closed by a brace", "R1(A, D}\n", 1, "closes \"(\" with \"}\""},
      {"a bracket that closes nothing", "R1(A, D))\n", 1, "\")\", which closes nothing"},
      {"= without a set", "R1 = A, D\n", 1, "after \"=\" a set is written in braces"},
      {"a double arrow", "R1(A, B)\nA => B\n", 2, "double arrow"},
      {"a control character", "R1(A,\x01 B)\n", 1, "\"R1(A,\\x01 B)\" holds a control character"},
      {"two commas in a row", "R1(A,,B)\n", 1, "holds an empty name"},
      {"a comma ending a schema", "R1(A, B,)\n", 1, "holds an empty name"},
      {"a comma ending a line", "R1(A, B),\n", 1, "ends with \",\""},
      {"; within a schema", "R1(A; B)\n", 1, "holds \";\" within a list of names"},
      {"a colon heading after a set", "R1(A), F: A -> A\n", 1,
       "\"F: A -> A\" stands where a schema"},
      {"D with plain items", "D = {AD, AB}\n", 1, "is ambiguous: D may be a schema"},
      {"dependencies in parentheses", "R1(A, B)\nF = (A -> B)\n", 2, "arrow within parentheses"},
      {"a decomposition written as ρ(…)", "\xCF\x81(AD, AB)\n", 1,
       "writes a decomposition as \xCF\x81(…)"},
      {"schemas and dependencies in one set", "D = {R1(A, B), A -> B}\n", 1,
       "holds brackets and arrows in one set"},
      {"a schema named R in a decomposition", "D = {R(A, B), R1(B, C)}\n", 1,
       "holds a schema named R within a decomposition"},
      {"a set within a schema of a decomposition", "D = {R1((A, B))}\n", 1,
       "holds a set within a schema of a decomposition"},
      {"an empty item of a decomposition", "\xCF\x81 = {AD, , AB}\n", 1,
       "holds an empty item in a decomposition"},
      {"a schema name given twice", "R1(A, B)\nR1(B, C)\n", 2,
       "the schema name \"R1\" is given twice, first on line 1"},
      {"no schema", "R(A, B)\nA -> B\n", 1, "the text holds no schema"},
      {"an empty text", "", 1, "the text holds no schema"},
      {"the first faulty line is told", "R1(A, B)\n\nA, B\nA => B\n", 3, "neither"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.title);
    const textbook_reading r = read_textbook(c.text);
    // A text read by mistake does not end the test, so the remaining cases still run.
    EXPECT_TRUE(r.refused());
    EXPECT_EQ(r.fault_line, c.line);
    EXPECT_NE(r.fault_message.find(c.message), std::string::npos) << r.fault_message;
    EXPECT_EQ(r.file_text, "");
    EXPECT_TRUE(r.source_lines.empty());
  }
}

TEST(TextbookNotation, LooksLikeTextbook) {
  struct look_case {
    std::string text;
    bool textbook;
  };
  // Brackets, = and : may be part of names in the file format, so f(x),y and a=b,c must not count
  // as textbook notation. Nor is a later line enough: after a first line A,B, neither R1(A,B) nor
  // a dependency with the textbook arrow changes the answer. An empty text counts as the file
  // format.
  const look_case cases[] = {
      {"R(A, B, C)\n", true},
      {"R1(A, B)\nA -> B\n", true},
      {"X = {A, B}\n", true},
      {"R1 = (A, B)\n", true},
      {"R1: A, B\n", true},
      {"(A, B)\n", true},
      {"A " + right_arrow + " B\n", true},
      {"A " + long_right_arrow + " B\n", true},
      {"{A,D}, {A,B}\r\n", true},
      {"\xCF\x81 = {AD, AB}\nAB -> C\n", true},
      {"", false},
      {"\n\n", false},
      {"A,B\n\nA->B\n", false},
      {"A->B\n", false},
      {"A,B\nR1(A,B)\n", false},  // a schema line of the file format
      {"A,B\nB,C\n\nB" + right_arrow + "C\n", false},
      {"a=b,c\n\na=b->c\n", false},
      {"Time:start,B\n\nB->Time:start\n", false},
      {"f(x),y\n\ny->f(x)\n", false},
  };
  for (const look_case& c : cases) {
    EXPECT_EQ(looks_like_textbook(c.text), c.textbook) << c.text;
  }
}

// Binary mode keeps CR LF and any byte order mark, so the checks see the bytes the program would
// be given.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the matrix straight from the text, without the front end, so no guess about the notation
// is involved. What the constructor writes to `echo` is thrown away; only the kind of fault
// matters.
bool reads_as_file_format(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream echo;
  const v_matrix m(in, echo);
  return m.fault.kind == fault_kind::none;
}

TEST(TextbookNotation, RepositoryInputsLookLikeTheFileFormat) {
  // Three steps up from this source file: tests/input, tests, then the root of the repository. The
  // test therefore needs the source tree at run time, and this line must change if the file moves
  // to another depth.
  const std::filesystem::path root =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  ASSERT_TRUE(std::filesystem::is_directory(root / "examples")) << root;
  // Inputs that are textbook notation, refused as the file format; and the
  // inputs of the cases that read them so (--notation textbook).
  const std::set<std::string> refused_textbook = {"tests/e2e/explain/hint_parentheses/input.txt"};
  // Looks in the args file beside the input for a line that is exactly `textbook`. The line ends
  // on both sides keep a longer argument from matching, and mean that the word is not found on the
  // first line. An input without an args file counts as not read this way.
  auto read_as_textbook = [&](const std::filesystem::path& input) {
    const std::filesystem::path args = input.parent_path() / "args";
    return std::filesystem::exists(args) &&
           file_bytes(args).find("\ntextbook\n") != std::string::npos;
  };
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(root / "examples")) {
    // examples/check/ holds answers to the examples, not inputs.
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  // Searches all depths, unlike the loop over the examples. Taken are files named input.txt or
  // stdin and whatever stands directly in a folder named files; expected outputs and args files
  // are passed over.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "tests/e2e")) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && (name == "input.txt" || name == "stdin" ||
                                    entry.path().parent_path().filename() == "files")) {
      inputs.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order; sorting makes failures come in the same order on
  // each run.
  std::sort(inputs.begin(), inputs.end());
  int file_format_inputs = 0;
  for (const auto& path : inputs) {
    // generic_string writes forward slashes on each platform, as the paths in refused_textbook do.
    const std::string relative = std::filesystem::relative(path, root).generic_string();
    SCOPED_TRACE(relative);
    const std::string text = file_bytes(path);
    // The order of the branches matters: the listed exceptions come first, then the inputs whose
    // args ask for the notation, and only then is the file format tried. An input that fits none
    // of the three, such as one for a test of refusals, gets no check.
    if (refused_textbook.count(relative) != 0) {
      EXPECT_TRUE(looks_like_textbook(text));
      EXPECT_FALSE(reads_as_file_format(text));
    } else if (read_as_textbook(path)) {
      EXPECT_TRUE(looks_like_textbook(text));
    } else if (reads_as_file_format(text)) {
      EXPECT_FALSE(looks_like_textbook(text));
      ++file_format_inputs;
    }
  }
  EXPECT_GT(file_format_inputs, 0);  // the folders were found and read
}

// A decomposition over one-letter names written in textbook notation in one
// of many styles, with what reading it must give.
struct generated_text {
  // `textbook` is the text given to the reader; `file_format` and the fields below are what the
  // reading must give back, worked out by the generator from its own lists and not by calling the
  // reader.
  std::string textbook, file_format;
  std::vector<int64_t> source_lines;
  std::vector<std::string> schema_names, relation;
  int64_t relation_line = 0;
};

// Works in three stages: random lists of names, then the styles to write them in, then the text
// together with the expected reading. Every choice comes from `rng`, so adding, removing or moving
// a draw changes all texts generated after it.
generated_text generate(std::mt19937& rng) {
  // A number from 0 to n - 1. n must be above 0, as the remainder by zero is undefined; the
  // callers see to it that the lists they draw from are not empty.
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto pick = [&](const std::vector<std::string>& options) {
    return options[below(static_cast<int>(options.size()))];
  };
  // From 2 to 7 attributes.
  const int attribute_count = 2 + below(6);
  // Leaves room for the consecutive letters that follow: with 7 attributes the offset is at most
  // 18, so the last letter is at most offset 24, still within the alphabet. All names of a text
  // share one case.
  const char first_letter = static_cast<char>((below(2) ? 'a' : 'A') + below(26 - attribute_count));
  // Distinct names mostly, now and then one written twice.
  auto random_names = [&](std::vector<std::string> from, int most) {
    // `from` is a copy, so shuffling and cutting it leaves the caller's list as it was. The length
    // is 1 to `most`, bounded by the size, so resize cannot add empty names.
    std::shuffle(from.begin(), from.end(), rng);
    from.resize(1 + below(std::min(most, static_cast<int>(from.size()))));
    // One time in four a name is repeated, so A,B may become A,B,A and a list may hold one name
    // more than `most`. This exercises the rule that repeats go from schemas but stay on the sides
    // of dependencies.
    if (below(4) == 0) {
      from.insert(from.begin() + below(static_cast<int>(from.size()) + 1),
                  from[below(static_cast<int>(from.size()))]);
    }
    return from;
  };
  std::vector<std::string> letters;
  for (int k = 0; k < attribute_count; ++k) {
    letters.emplace_back(1, static_cast<char>(first_letter + k));
  }

  // Lists of names: 0 the relation, then the schemas, then left and right
  // sides of the dependencies.
  std::vector<std::vector<std::string>> lists(1);
  // Each schema holds at least one name, and there is at least one schema, so `used` below is not
  // empty when the dependencies draw from it.
  const int schema_count = 1 + below(5);
  for (int k = 0; k < schema_count; ++k) lists.push_back(random_names(letters, 4));
  // The distinct names the schemas really hold, which may be fewer than `letters`. Dependencies
  // draw from these alone, so the file format finds no unknown name and the verdicts can be
  // compared.
  std::vector<std::string> used;
  for (size_t k = 1; k < lists.size(); ++k) {
    for (const std::string& name : lists[k]) {
      if (std::find(used.begin(), used.end(), name) == used.end()) used.push_back(name);
    }
  }
  // R is exactly the union of the schemas, in an order of its own, since the reading must keep the
  // order in which R is written.
  lists[0] = used;
  std::shuffle(lists[0].begin(), lists[0].end(), rng);
  // Dependency k takes two entries, left then right, starting at 1 + schema_count + 2k. With three
  // schemas, dependency 0 is lists 4 and 5 and dependency 1 is lists 6 and 7. The loops below that
  // write them depend on this.
  const int dependency_count = below(6);
  for (int k = 0; k < dependency_count; ++k) {
    lists.push_back(random_names(used, 3));
    lists.push_back(random_names(used, 2));
  }

  const int relation_style = below(4);     // none, R(…), R = {…}, R = (…)
  const int schema_layout = below(4);      // a line each, several a line, D = {…}, ρ = {…}
  const int dependency_layout = below(4);  // a line each, F = {…}, F: …, one bare line
  const bool commas_between_dependencies = below(2) == 0;
  // Chosen for each list by itself, so one text can mix AB with A, B; the one-letter rule must
  // then split the compact ones.
  std::vector<bool> compact(lists.size());
  for (size_t k = 0; k < lists.size(); ++k) compact[k] = below(2) == 0;
  // Names written together need a list of one-letter names written apart,
  // unless R is written together too and nothing is written apart.
  bool apart = false, together = false;
  for (size_t k = 0; k < lists.size(); ++k) {
    // A single name looks the same in both styles and so proves nothing, and with style 0 the
    // relation is not written at all.
    if (lists[k].size() < 2 || (k == 0 && relation_style == 0)) continue;
    (compact[k] ? together : apart) = true;
  }
  const bool relation_together = relation_style != 0 && compact[0] && lists[0].size() >= 2;
  // Repairs a text whose names would be kept whole. With no R, the schemas AB and BC would stay
  // the names AB and BC, so the first list of two or more names is written apart. Such a list
  // exists: something is written together, and it is not the relation.
  if (together && !apart && !relation_together) {
    for (size_t k = 1; k < lists.size(); ++k) {
      if (lists[k].size() >= 2) {
        compact[k] = false;
        break;
      }
    }
  }

  // One separator is drawn for the whole list. With blanks_only it holds no comma, which is needed
  // wherever a comma already separates the lists themselves; a compact list has no separator at
  // all.
  auto written = [&](size_t k, bool blanks_only) {
    std::string text;
    const std::string separator =
        blanks_only ? pick({" ", "  ", "\t"}) : pick({", ", ",", " ", " , ", ",\t"});
    for (const std::string& name : lists[k]) {
      text += (text.empty() || compact[k] ? "" : separator) + name;
    }
    return text;
  };

  std::vector<std::string> lines;
  // Sometimes puts a blank line first, empty or of a blank and a tab, so that line numbers do not
  // simply follow the statements. The size after adding is the number of the new line, counted
  // from 1.
  auto add_line = [&](const std::string& line) {
    if (below(4) == 0) lines.emplace_back(below(2) ? "" : " \t");
    lines.push_back(line);
    return static_cast<int64_t>(lines.size());
  };
  generated_text g;
  if (relation_style != 0) {
    const std::string open = relation_style == 1 ? "R(" : relation_style == 2 ? "R = {" : "R = (";
    // Styles 1 and 3 open a parenthesis and style 2 a brace; the closing sign has to match or the
    // text is refused.
    g.relation_line = add_line(open + written(0, false) + (relation_style == 2 ? "}" : ")"));
    g.relation = lists[0];
  }

  std::vector<int64_t> schema_lines(schema_count);
  std::vector<std::string> items;  // the schemas as written, for one line
  for (int k = 0; k < schema_count; ++k) {
    const size_t list = static_cast<size_t>(k) + 1;
    const std::string name = "R" + std::to_string(k + 1);
    // Layout 3 writes bare items in one set, where there is no place for a schema name, so all its
    // names are expected empty.
    const bool named = schema_layout != 3 && below(2) == 0;
    g.schema_names.push_back(named ? name : "");
    if (schema_layout == 3) {
      // Commas may separate the items here, so within an item names are set apart by blanks or
      // written together.
      items.push_back(written(list, true));
      continue;
    }
    // The colon form R1: A, B is drawn only where a schema has a line of its own, as a colon
    // heading after another set on the line is refused.
    const int form = below(named && schema_layout == 0 ? 3 : 2);
    const std::string names = written(list, false);
    std::string item;
    if (named) {
      item = form == 0   ? name + "(" + names + ")"
             : form == 1 ? name + " = {" + names + "}"
                         : name + ": " + names;
    } else {
      item = form == 0 ? "{" + names + "}" : "(" + names + ")";
    }
    if (schema_layout == 0) {
      schema_lines[k] = add_line(item);
    } else {
      items.push_back(item);
    }
  }
  if (schema_layout != 0) {
    std::string line = schema_layout == 2   ? "D = {"
                       : schema_layout == 3 ? pick({"\xCF\x81 = {", "rho = {"})
                                            : "";
    // The separator is drawn anew for each gap, so commas and semicolons can be mixed on one line.
    for (size_t k = 0; k < items.size(); ++k) line += (k ? pick({", ", "; ", ","}) : "") + items[k];
    if (schema_layout != 1) line += "}";
    // All schemas share this line, so each of them must be mapped to the same number.
    const int64_t at = add_line(line);
    std::fill(schema_lines.begin(), schema_lines.end(), at);
  }

  std::vector<int64_t> dependency_lines(dependency_count);
  std::string together_line;
  for (int k = 0; k < dependency_count; ++k) {
    const size_t left = 1 + static_cast<size_t>(schema_count) + 2 * k;
    // When commas separate the dependencies, the sides must hold none: A, B -> C, D -> E would be
    // refused as ambiguous, while A B -> C, D -> E can be read. With semicolons, or a line for
    // each dependency, the sides may use commas.
    const bool blanks_only = dependency_layout != 0 && commas_between_dependencies;
    const std::string arrow = pick({"->", " -> ", right_arrow, " " + right_arrow + " ",
                                    long_right_arrow, " " + long_right_arrow + " "});
    const std::string dependency =
        written(left, blanks_only) + arrow + written(left + 1, blanks_only);
    if (dependency_layout == 0) {
      dependency_lines[k] = add_line(dependency);
    } else {
      together_line += (k ? (commas_between_dependencies ? ", " : "; ") : "") + dependency;
    }
  }
  // Without dependencies nothing is written, since F = {} and F: with nothing after it are
  // refusals.
  if (dependency_layout != 0 && dependency_count > 0) {
    const std::string line = dependency_layout == 1   ? "F = {" + together_line + "}"
                             : dependency_layout == 2 ? "F: " + together_line
                                                      : together_line;
    const int64_t at = add_line(line);
    std::fill(dependency_lines.begin(), dependency_lines.end(), at);
  }

  // One kind of line end serves the whole text. The byte order mark, added one time in four, can
  // stand only at its very start.
  const std::string line_end = below(2) ? "\n" : "\r\n";
  if (below(4) == 0) g.textbook = "\xEF\xBB\xBF";
  for (const std::string& line : lines) g.textbook += line + line_end;

  auto joined = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
  };
  for (int k = 0; k < schema_count; ++k) {
    // The first occurrence of a name decides its place, so B, A, B is expected as B,A.
    std::vector<std::string> distinct;
    for (const std::string& name : lists[static_cast<size_t>(k) + 1]) {
      if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) {
        distinct.push_back(name);
      }
    }
    g.file_format += joined(distinct) + "\n";
    g.source_lines.push_back(schema_lines[k]);
  }
  g.file_format += "\n";
  // The empty line takes the line of the first dependency. Without dependencies it takes that of
  // the last schema, which is then the last line holding anything.
  g.source_lines.push_back(dependency_count > 0 ? dependency_lines[0] : schema_lines.back());
  for (int k = 0; k < dependency_count; ++k) {
    const size_t left = 1 + static_cast<size_t>(schema_count) + 2 * k;
    // The sides are joined as drawn, repeats included, unlike the schemas above.
    g.file_format += joined(lists[left]) + "->" + joined(lists[left + 1]) + "\n";
    g.source_lines.push_back(dependency_lines[k]);
  }
  return g;
}

// The verdict line that `lossless` writes for the input, or its message.
std::string verdict(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, console;
  // The prefix keeps a refusal from equalling either verdict, so one would show up as an extra
  // entry in the set the round-trip test collects.
  if (run_test(in, out, console) != 0) return "refused: " + console.str();
  const std::string text = out.str();
  // The output ends with a line end, so the search starts just before it and finds the end of the
  // line before. For "x\nyes\n", of size 6, it starts at 4, finds 1 and returns "yes\n". With a
  // single line rfind gives npos, and npos + 1 is 0, the start of the text. The returned line
  // keeps its line end.
  const size_t start = text.rfind('\n', text.size() - 2);
  return text.substr(start + 1);
}

TEST(TextbookNotation, GeneratedDecompositionsRoundTrip) {
  // The fixed seed makes a run repeatable, so a failing text comes up again while it is being
  // looked into.
  std::mt19937 rng(20240611);
  std::set<std::string> verdicts;
  for (int k = 0; k < 400; ++k) {
    const generated_text g = generate(rng);
    // The trace is the generated text itself, which is enough to reproduce a failure without the
    // generator.
    SCOPED_TRACE(g.textbook);
    const textbook_reading r = read_textbook(g.textbook);
    ASSERT_FALSE(r.refused()) << r.fault_line << ": " << r.fault_message;
    EXPECT_EQ(r.file_text, g.file_format);
    EXPECT_EQ(r.source_lines, g.source_lines);
    EXPECT_EQ(r.schema_names, g.schema_names);
    EXPECT_EQ(r.relation, g.relation);
    EXPECT_EQ(r.relation_line, g.relation_line);
    EXPECT_TRUE(looks_like_textbook(g.textbook));
    const std::string expected = verdict(g.file_format);
    // Runs the whole test on the text the reader produced and on the expected one, so equal texts
    // are also shown to end in the same verdict.
    EXPECT_EQ(verdict(r.file_text), expected);
    // Collected so that the check after the loop can tell that the generator reached both
    // outcomes; a batch that gave one verdict alone would prove less than it seems.
    verdicts.insert(expected);
  }
  // Both verdicts came up, and no refusal.
  EXPECT_EQ(verdicts, (std::set<std::string>{std::string(lossless_verdict) + "\n",
                                             std::string(not_lossless_verdict) + "\n"}));
}

// Texts of the notation's pieces in random order: whatever is read must be
// an input file that the file-format reader reads schema by schema and
// dependency by dependency as written, every name without blanks or control
// characters; and nothing crashes (the sanitized build runs this too).
TEST(TextbookNotation, WhatIsReadIsTheFileFormat) {
  // A and B are listed twice and so come up twice as often, which makes it likelier that names
  // agree. The loose - and > can meet to form an arrow, and a lone \r tests a carriage return that
  // ends no line.
  const std::vector<std::string> pieces = {
      "R", "R1", "A",    "B",  "AB", "\xCF\x81", "D", "F",  " ",         ",",
      ";", ":",  "=",    "(",  ")",  "{",        "}", "->", right_arrow, "-",
      ">", "\n", "\r\n", "\t", "A1", "\r",       "A", "B",  "C"};
  std::mt19937 rng(7);
  std::set<std::string> read_texts;
  for (int k = 0; k < 100000; ++k) {
    std::string text;
    // From 1 to 24 pieces: short enough that a fair number of texts happen to be well formed.
    const int length = 1 + static_cast<int>(rng() % 24);
    for (int i = 0; i < length; ++i) text += pieces[rng() % pieces.size()];
    const textbook_reading r = read_textbook(text);
    // A refusal is a proper answer to a random text; the claims below concern what was accepted.
    if (r.refused()) continue;
    SCOPED_TRACE(text);
    read_texts.insert(r.file_text);
    std::istringstream in(r.file_text);
    std::ostringstream echo;
    const v_matrix m(in, echo);
    // An unknown name is allowed because read_textbook does not check dependencies against the
    // schemas: A -> Z is converted as it stands. Another kind of fault would mean that the
    // converted text is not in the file format.
    EXPECT_TRUE(m.fault.kind == fault_kind::none || m.fault.kind == fault_kind::unknown_name);
    EXPECT_EQ(static_cast<size_t>(m.row_count), r.schema_names.size());
    // Writes the dependencies again from what the matrix parsed. Comparing them with the converted
    // text shows that no name was split, merged or lost on the way between the two readers.
    std::string dependencies;
    for (const auto& [left, right] : m.fds) {
      std::string line;
      for (const std::string& name : left) line += (line.empty() ? "" : ",") + name;
      line += "->";
      for (size_t i = 0; i < right.size(); ++i) line += (i ? "," : "") + right[i];
      dependencies += line + "\n";
    }
    // The first pair of line ends closes the last schema line and the empty line after it, so the
    // dependencies start two characters further on. Without dependencies both sides are empty.
    EXPECT_EQ(r.file_text.substr(r.file_text.find("\n\n") + 2), dependencies);
    // The one added is the empty line between the sections, which has its own entry in the map.
    EXPECT_EQ(r.source_lines.size(), m.schemas.size() + 1 + m.fds.size());
    for (const std::string& name : m.attributes) {
      EXPECT_TRUE(!name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: the bytes of an accented letter or of ρ would be
        // negative, and so count as lying below the blank.
        return static_cast<unsigned char>(c) <= ' ' || c == 127;
      })) << name;
    }
  }
  EXPECT_GT(read_texts.size(), 100u);  // the pieces make texts that are read
}

}  // namespace

namespace {

TEST(TextbookNotation, MultivaluedAndJoinDependencies) {
  struct tuple_case {
    std::string title, text, file_text;
  };
  // In a JD the separators have two levels. With semicolons between components, commas separate
  // names; with commas between components, each component is written compactly, so SP, PJ, SJ
  // becomes S,P;P,J;S,J. That comma list does not keep the names whole, as a list of longer names
  // in a schema would. The converted form has semicolons between components and commas within
  // them, whichever way it was written.
  const tuple_case cases[] = {
      {"an MVD in a set", "R(C, T, B)\nR1(C, T); R2(C, B)\nF = {C ->> T}\n", "C,T\nC,B\n\nC->>T\n"},
      {"the two-headed arrow", "R(C, T, B)\nR1(C, T); R2(C, B)\nC \xE2\x86\xA0 T, B\n",
       "C,T\nC,B\n\nC->>T,B\n"},
      {"an MVD beside an FD", "R(A, B, C)\n(A, B), (A, C)\nA ->> B; B -> C\n",
       "A,B\nA,C\n\nA->>B\nB->C\n"},
      {"the join of one-letter components",
       "R(S, P, J)\n(S, P), (P, J), (S, J)\n"
       "\xE2\x8B\x88{SP, PJ, SJ}\n",
       "S,P\nP,J\nS,J\n\n*(S,P;P,J;S,J)\n"},
      {"a star of one-letter components", "R(S, P, J)\n(S, P), (P, J)\n*(SP, PJ, SJ)\n",
       "S,P\nP,J\n\n*(S,P;P,J;S,J)\n"},
      {"components apart by semicolons",
       "R(Sup, Part, Proj)\n(Sup, Part), (Part, Proj)\n"
       "*(Sup, Part; Part, Proj; Sup, Proj)\n",
       "Sup,Part\nPart,Proj\n\n*(Sup,Part;Part,Proj;Sup,Proj)\n"},
  };
  for (const tuple_case& c : cases) {
    SCOPED_TRACE(c.title);
    const textbook_reading r = read_textbook(c.text);
    ASSERT_FALSE(r.refused()) << r.fault_message;
    EXPECT_EQ(r.file_text, c.file_text);
  }
  const std::string refused[] = {
      "R(A, B)\n(A), (B)\n*(A, B\n",     // unbalanced
      "R(A, B)\n(A), (B)\n*(AB, )\n",    // an empty component
      "R(A, B)\n(A), (B)\n*(A B, B)\n",  // a blank within a compact component
      "R(A, B)\n(A), (B)\n*(A, B) x\n",  // text after the JD
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(read_textbook(text).refused());
  }
}

}  // namespace
