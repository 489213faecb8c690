// The check library on the textbook exercise R(A,B,C,D,E) with R1 = AD,
// R2 = AB, R3 = BE, R4 = CDE, R5 = AE and F = {A->C, B->C, C->D, DE->C,
// CE->A}: tables of answers, each with its judgment (several correct covers
// and decompositions among them); the sheet's faults with their lines; JSON
// answers and a class's CSV and JSON Lines files; rubrics and summaries.
#include "check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Read once, on the first call, and then shared by the tests as const. B and E stand on no right
// side of F, so every key holds both, and {B,E}+ reaches all of R through B->C, C->D and CE->A:
// that makes BE the one key that the tables below rely on.
const check_exercise& textbook() {
  static const check_exercise x = [] {
    std::ifstream in(std::string(LOSSLESS_EXAMPLES_DIR) + "/textbook_lossless.txt");
    return read_exercise(in, read_options{});
  }();
  return x;
}

// The category has to match exactly, while the reason only has to contain the piece given here, so
// the words around it can change without touching the table.
struct judged_case {
  const char* answer;  // one part, in the notation
  bool right;
  const char* category;
  const char* reason;  // a piece of the reason
};

// Some right answers differ from F. The cover A->C; B->C; C->D; DE->A is right because DE->A and
// A->C give DE->C, while C->D and DE->A give CE->A. The decomposition BC; ACE; CD; BE loses D,E->C
// because no schema allows a step from {D,E}: neither D alone nor E alone determines anything
// more.
const judged_case judged_cases[] = {
    {"lossless: yes", true, "right", "row 3 all \"a\""},
    {"lossless: NO", false, "wrong verdict", "lossless"},
    {"preserving: no; lost: A->C; B->C; CE->A", true, "right", "is lost"},
    {"preserving: no", true, "right", "A->C is lost"},
    {"preserving: yes", false, "wrong verdict", "A->C is lost"},
    {"preserving: no; lost: B->C; CE->A", false, "lost left out", "A->C is lost too"},
    {"preserving: no; lost: A->C; B->C; CE->A; C->D", false, "preserved named lost",
     "C->D is preserved"},
    {"preserving: no; lost: A->B", false, "not implied", "A->B does not hold"},
    {"preserving: maybe", false, "unreadable", "line 1: \"maybe\" is neither yes nor no"},
    {"keys: BE", true, "right", "the one key"},
    {"keys: {B, E}", true, "right", ""},
    {"keys: BCE", false, "not minimal", "C can go"},
    {"keys: BE; AB", false, "not a superkey", "{A,B}+ = {A,B,C,D}"},
    {"keys:", false, "key missing", "{B,E} is a key too"},
    {"keys: BQ", false, "unreadable", "\"Q\" is no attribute of the exercise"},
    {"prime: B, E", true, "right", "{B,E}"},
    {"prime: B", false, "missing attribute", "E is missing: it is in the key {B,E}"},
    {"prime: B,E,A", false, "extra attribute", "A does not belong: it is in no key"},
    {"closure A: A, C, D", true, "right", "{A,C,D}"},
    {"closure A: A,C", false, "missing attribute", "D is missing: C->D adds it"},
    {"closure A: ACDE", false, "extra attribute", "E does not belong"},
    {"closure D,E: A,C,D,E", true, "right", ""},
    {"cover: A->C; B->C; C->D; DE->C; CE->A", true, "right", "minimal"},
    {"cover: C->D; E,C->A; D,E->C; B->C; A->C", true, "right", ""},
    {"cover: A->C; B->C; C->D; DE->A", true, "right", ""},
    {"cover: A->C; B->C; C->D; DE->C", false, "not equivalent", "C,E->A of F does not follow"},
    {"cover: A->C; B->C; C->D; DE->C; CE->A; A->D", false, "redundant dependency",
     "A->D is redundant"},
    {"cover: A->C; B->C; C->D; DE->C; CE->A; AB->C", false, "extraneous attribute",
     "is extraneous in A,B->C"},
    {"cover: A->C,D; B->C; C->D; DE->C; CE->A", false, "right side not single", "A->C,D"},
    {"cover: A->B", false, "not equivalent", "A->B does not follow from F"},
    {"canonical cover: A->C; B->C; C->D; DE->C; CE->A", true, "right", ""},
    {"canonical cover: A->C,D; B->C; C->D; DE->C; CE->A", false, "extraneous attribute",
     "D is extraneous on the right of A->C,D"},
    {"canonical cover: A->C; A->C; B->C; C->D; DE->C; CE->A", false, "left side repeated",
     "{A} is the left side"},
    {"nf R: 1NF", true, "right", "B->C violates 2NF"},
    {"nf R: 3NF", false, "too high", "R is in 1NF"},
    {"nf R4: 3NF", true, "right", "C->D violates BCNF"},
    {"nf R4: 2nf", false, "too low", "R4 is in 3NF"},
    {"nf R1: BCNF", true, "right", "R1 is in BCNF"},
    {"nf R2: 6NF", false, "unreadable", "is no normal form"},
    // Past BCNF by the chase: R2 has no key of two attributes or more.
    {"nf R2: 4NF", false, "too low", "R2 is in 5NF"},
    {"nf R2: 5NF", true, "right", "R2 is in 5NF"},
    {"superkey A,E: no", true, "right", "{A,E}+ = {A,C,D,E}, not all of R"},
    {"superkey ABE: no", false, "wrong answer", "all of R"},
    {"implies D,E->A: yes", true, "right", "{D,E}+ = {A,C,D,E}, which holds {A}"},
    {"implies A->B: yes", false, "wrong answer", "without {B}"},
    {"violations bcnf: A->C; B->C; C->D; DE->C; CE->A", true, "right", ""},
    {"violations bcnf: A->C; C->D", false, "violation left out", "B->C violates BCNF too"},
    {"violations bcnf R4: C->D", true, "right", ""},
    {"violations bcnf R4:", false, "violation left out", "C->D violates BCNF too"},
    {"violations 3nf R4: C->D", false, "no violation", "every attribute of {D} is prime"},
    {"violations 3nf R4:", true, "right", "no dependency of F violates 3NF"},
    {"violations 2nf: B->C", true, "right", ""},
    {"violations 2nf: A->C; B->C", false, "no violation", "{A} is no proper part of a key"},
    {"violations bcnf R1: A->C", false, "no violation", "does not lie within the schema"},
    {"3nf: BC; ACE; CDE; BE", true, "right", "preserving"},
    {"3nf: AC; BC; CD; ADE; BE", true, "right", ""},
    {"3nf: BC; ACE; CDE", false, "lossy", "not lossless"},
    {"3nf: BC; ACE; CD; BE", false, "not preserving", "D,E->C is lost"},
    {"3nf: BC; ACE; CDE; BE; AC", false, "schema within another", "{A,C} lies within {A,C,E}"},
    {"3nf: BC; ACE; BE", false, "not covering R", "D is in no schema"},
    {"3nf: ABCDE", false, "not in 3NF", "violates it"},
    {"bcnf: CD; AC; ABE", true, "right", "every schema in BCNF"},
    {"bcnf: BC; CD; ABE", true, "right", ""},
    {"bcnf: AE; AC; CD; BE", false, "lossy", ""},
    {"bcnf: BC; ACE; CDE; BE", false, "not in BCNF", "{A,C,E} is not in BCNF"},
    {"tableau after pass 1:\n"
     " a   x1  x2 a  x3\n a a x2 a y\n a a x2 a a\n a z a a a\n a w a a a",
     false, "wrong cell", "row 3, column A"},
    {"tableau after pass 1:\n"
     " a b12 b13 a b15\n a a b13 a b25\n a a a a a\n a b42 a a a\n a b52 a a a",
     true, "right", "as the chase of lossless-explain writes it"},
    // Renaming each symbol throughout its column, as textbooks do.
    {"tableau after pass 1:\n"
     " a b12 a a b15\n a a a a b25\n a a a a a\n a b42 a a a\n a b52 a a a",
     true, "right", "some order of applications yields it"},
    {"tableau after pass 1:\n"
     " a b12 b13 a b15\n a a b13 b24 b25\n b31 a b13 b34 a\n b41 b42 a a a\n a b52 b13 b54 a",
     true, "right", "some order of applications yields it"},
    {"tableau after pass 1:\n"
     " a b12 a a b15\n a a a a b25\n a a a a a\n a b42 a a a\n a b52 a a b55",
     false, "wrong cell", "row 5, column E held \"a\""},
    {"tableau after pass 1:\n"
     " a b12 b13 a b15\n a a b13 b24 b25\n b31 a b13 b34 a\n b41 b42 a a a\n a b52 b13 b54 b13",
     false, "wrong cell", "row 5, column E held \"a\""},
    {"tableau after pass 1:\n a b12 b13 a b15\n a a b13 a", false, "wrong shape", "2 rows"},
    {"tableau final:\n"
     " a x a a y\n a a a a z\n a a a a a\n a q a a a\n a w a a a",
     true, "right", "where the chase"},
    // Stopped at the first row all "a": textbooks may.
    {"tableau final:\n"
     " a b12 b13 a b15\n a a b13 a b25\n a a a a a\n a b42 a a a\n a b52 a a a",
     true, "right", "where the chase of lossless-explain ends"},
    {"tableau final:\n"
     " a b12 a a b15\n a a a a b25\n a a a a a\n a b42 a a a\n a b52 a a b55",
     false, "wrong cell", "row 5, column E"},
    {"tableau final:\n"
     " a b12 b13 a b15\n a a b13 b24 b25\n b31 a b13 b34 a\n b41 b42 a a a\n a b52 b13 b54 a",
     false, "not final", "row 2, column D is still to be written: C->D"},
    {"tableau final:\n"
     " a b12 b13 a b15\n a a b23 b24 b25\n b31 a b33 b34 a\n b41 b42 a a a\n a b52 b53 b54 a",
     false, "not final", "row 2, column C is still to be written: A->C"},
    {"numbering: 0\ntableau final:\n"
     " a b12 b13 a b15\n a a b23 b24 b25\n b31 a b33 b34 a\n b41 b42 a a a\n a b52 b53 b54 a",
     false, "not final", "row 1, column C"},
    {"numbering: 0\nnf R3: 3NF", true, "right", "R4 is in 3NF"},
};

TEST(check_judges, each_answer_is_judged_by_definition) {
  for (const judged_case& c : judged_cases) {
    const answer_sheet sheet = read_answer_notation(textbook(), c.answer, "student");
    // An answer that cannot be read, such as keys: BQ, is still a part and is judged "unreadable".
    // Faults are for lines that yield no part, so even those cases pass here.
    ASSERT_TRUE(sheet.faults.empty()) << c.answer << ": " << sheet.faults[0].message;
    // A numbering line is no part of its own; it sets how schemas are counted. With numbering 0
    // the name R3 in "nf R3: 3NF" means the fourth schema, {C,D,E}, which the reason calls R4.
    ASSERT_EQ(sheet.parts.size(), 1u) << c.answer;
    const graded_sheet g = judge_sheet(textbook(), sheet);
    const judgment& j = g.parts[0];
    EXPECT_EQ(j.right, c.right) << c.answer << "\n" << j.reason;
    EXPECT_EQ(j.category, c.category) << c.answer << "\n" << j.reason;
    EXPECT_NE(j.reason.find(c.reason), std::string::npos) << c.answer << "\n" << j.reason;
    // The same part judged alone agrees with the sheet's judgment.
    const judgment alone = judge_part(textbook(), sheet, sheet.parts[0]);
    // Only the category is compared, since the reason was checked above.
    EXPECT_EQ(alone.category, j.category) << c.answer;
  }
}

// One bad line in an answer, with the fault expected for it. line counts from 1 within the
// answer's text.
struct fault_case {
  std::string answer;
  int64_t line;
  const char* message;  // a piece of it
};

TEST(check_judges, a_tableau_judgment_names_its_cell) {
  struct cell_case {
    const char* answer;
    int32_t row, column;  // from 0, in the answer's columns
  };
  // In the first case only CE->A can write column A, and it needs another row equal to row 4 in C
  // and E. Row 4 holds "a" in C and the others still b13, and symbols once made equal do not part
  // again, so that "a" cannot have been written. In the second, rows 1 and 2 share b13 in C, so
  // C->D still has to carry the "a" of row 1 into row 2, column D.
  const cell_case cases[] = {
      // An "a" no order of applications writes: row 4, column A.
      {"tableau after pass 1:\n a b12 b13 a b15\n a a b13 a b25\n b31 a b13 b34 a\n"
       " a b42 a a a\n a b52 b13 a a",
       3, 0},
      // Still to be written: row 2, column D.
      {"tableau final:\n a b12 b13 a b15\n a a b13 b24 b25\n b31 a b13 b34 a\n"
       " b41 b42 a a a\n a b52 b13 b54 a",
       1, 3},
      // Right: no cell.
      {"tableau final:\n a x a a y\n a a a a z\n a a a a a\n a q a a a\n a w a a a", -1, -1},
  };
  for (const cell_case& c : cases) {
    const graded_sheet g = judge_sheet(textbook(), read_answer_notation(textbook(), c.answer, "s"));
    ASSERT_EQ(g.parts.size(), 1u);
    // Rows and columns count from 0 here, though the reasons count rows from 1. -1 in both says
    // that the judgment names no cell.
    EXPECT_EQ(g.parts[0].cell_row, c.row) << c.answer;
    EXPECT_EQ(g.parts[0].cell_column, c.column) << c.answer;
  }
}

TEST(check_reader, bad_lines_are_faults_with_their_line_and_the_rest_is_read) {
  // What is bad here is mostly the part's name or its place, not its answer: "closure Q" is a
  // fault of the sheet, whereas "keys: BQ" names a known part and is judged unreadable. A lost
  // line belongs to the preserving part before it, so it cannot come first or twice.
  const fault_case cases[] = {
      {"keys: BE\nfrobnicate: 3\n", 2, "unknown part \"frobnicate\""},
      {"keys: BE\njust words\n", 2, "is no part: PART: ANSWER"},
      {"lost: A->C\nkeys: BE\n", 1, "lost is given before preserving"},
      {"preserving: no\nlost: A->C\nlost: B->C\nkeys: BE\n", 3, "lost is given twice"},
      {"numbering: 2\nkeys: BE\n", 1, "numbering is 0 or 1"},
      {"keys: BE\nclosure Q: A\n", 2, "\"Q\" is no attribute"},
      {"keys: BE\nnf R9: 3NF\n", 2, "names no schema"},
      {"keys: BE\nviolations 4nf: A->C\n", 2, "bcnf, 3nf or 2nf"},
      {"keys: BE\ntableau after pass x:\n", 2, "needs the pass's number"},
  };
  for (const fault_case& c : cases) {
    const answer_sheet sheet = read_answer_notation(textbook(), c.answer, "student");
    // Exactly one fault: a refused line must not make its neighbours fail as well.
    ASSERT_EQ(sheet.faults.size(), 1u) << c.answer;
    EXPECT_EQ(sheet.faults[0].line, c.line) << c.answer;
    EXPECT_NE(sheet.faults[0].message.find(c.message), std::string::npos)
        << c.answer << sheet.faults[0].message;
    // The good part is read and judged all the same.
    const graded_sheet g = judge_sheet(textbook(), sheet);
    ASSERT_FALSE(g.parts.empty()) << c.answer;
    // The last part is looked at because in the case with two lost lines a preserving part comes
    // before keys.
    EXPECT_EQ(g.parts.back().part, "keys") << c.answer;
    EXPECT_TRUE(g.parts.back().right) << c.answer;
  }
}

TEST(check_reader, a_part_given_twice_is_wrong_with_both_lines) {
  // The second answer shows that part names are compared without regard to case. Both spellings of
  // the key are right, yet the part is wrong, because giving it twice counts against it whatever
  // the answers say.
  for (const char* answer :
       {"keys: BE\nprime: B,E\nkeys: BE\n", "keys: BE\nprime: B,E\nKEYS: B,E\n"}) {
    const graded_sheet g = judge_sheet(textbook(), read_answer_notation(textbook(), answer, "s"));
    // The two keys lines make one part, which keeps the first one's place, so prime is the second
    // part and is judged as usual.
    ASSERT_EQ(g.parts.size(), 2u);
    EXPECT_FALSE(g.parts[0].right);
    EXPECT_EQ(g.parts[0].category, "given twice");
    EXPECT_NE(g.parts[0].reason.find("lines 1, 3"), std::string::npos) << g.parts[0].reason;
    EXPECT_TRUE(g.parts[1].right);
  }
  // The same closure however it is spelt.
  const answer_sheet sheet =
      read_answer_notation(textbook(), "closure A,E: ACDE\nclosure EA: A,C,D,E\n", "s");
  ASSERT_EQ(sheet.parts.size(), 1u);
  EXPECT_EQ(sheet.parts[0].name, "closure A,E");
  // Only the later lines are listed here; the first one is the part's own line. The attributes are
  // compared as a set, so EA repeats A,E.
  EXPECT_EQ(sheet.parts[0].repeated_on, std::vector<int64_t>{2});
}

TEST(check_reader, a_huge_answer_is_refused_whole) {
  // Each round adds nine bytes, so the text ends at most nine bytes past the limit and would be
  // readable line by line if its size did not matter.
  std::string huge;
  while (huge.size() <= answer_size_limit) huge += "keys: BE\n";
  // The second text is put in braces, as JSON answers are, so the limit is tried for both forms.
  // It is no valid JSON, but the one fault reported must still be the size.
  for (const answer_sheet& sheet :
       {read_answer(textbook(), huge, "s"), read_answer(textbook(), "{" + huge + "}", "s")}) {
    ASSERT_EQ(sheet.faults.size(), 1u);
    EXPECT_EQ(sheet.faults[0].line, 0);
    EXPECT_NE(sheet.faults[0].message.find("more than the 1048576 read"), std::string::npos)
        << sheet.faults[0].message;
    EXPECT_TRUE(sheet.parts.empty());
  }
}

TEST(check_reader, a_list_of_more_items_than_judged_is_unreadable) {
  std::string cover = "cover: A->C";
  // One item before the loop and 1000 in it make 1001, the first count past the limit.
  for (int i = 0; i < 1000; ++i) cover += "; A->C";
  // The second answer has 1001 semicolons but only three items with text in them. It must be
  // refused all the same, so the empty pieces between semicolons count towards the limit.
  for (const std::string& answer : {cover, "keys: BE" + std::string(1000, ';') + "BE; BE"}) {
    const graded_sheet g = judge_sheet(textbook(), read_answer_notation(textbook(), answer, "s"));
    ASSERT_EQ(g.parts.size(), 1u);
    EXPECT_EQ(g.parts[0].category, "unreadable");
    EXPECT_NE(g.parts[0].reason.find("items: more than the 1000 judged"), std::string::npos)
        << g.parts[0].reason;
  }
}

TEST(check_reader, json_answers_read_as_the_notation) {
  const std::string json =
      "{\"version\": 1, \"student\": \"ann\",\n"
      " \"answers\": {\"lossless\": true, \"keys\": [\"BE\"], \"cover\": [\"A->C\", \"B->C\",\n"
      "   \"C->D\", \"DE->C\", \"CE->A\"],\n"
      "   \"tableau final\": [[\"a\",\"x\",\"a\",\"a\",\"y\"], \"a a a a z\", \"a a a a a\",\n"
      "     \"a q a a a\", \"a w a a a\"],\n"
      "   \"closure Q\": \"A\"}}";
  const answer_sheet sheet = read_answer(textbook(), json, "ann.json");
  // The name inside the JSON wins over the one passed to read_answer.
  EXPECT_EQ(sheet.student, "ann");
  ASSERT_EQ(sheet.faults.size(), 1u);
  EXPECT_EQ(sheet.faults[0].line, 6);
  const graded_sheet g = judge_sheet(textbook(), sheet);
  // lossless, keys, cover and the final tableau; the faulty closure yields no part.
  ASSERT_EQ(g.parts.size(), 4u);
  for (const judgment& j : g.parts) EXPECT_TRUE(j.right) << j.part << ": " << j.reason;
  EXPECT_EQ(g.parts[1].line, 2);

  // A text that ends too early, a version other than 1, and answers that are not an object. Each
  // has to give at least one fault; the wording is left open.
  const char* broken[] = {"{\"version\": 1, \"answers\": {\"keys\": \"BE\"",
                          "{\"version\": 2, \"answers\": {}}", "{\"answers\": [1]}"};
  for (const char* text : broken) {
    EXPECT_FALSE(read_answer(textbook(), text, "s").faults.empty()) << text;
  }
}

TEST(check_class, csv_and_json_lines_give_a_sheet_per_student) {
  // The heading names the part of each column. Quotes keep the commas of "A, C, D" within one
  // cell, and slashes separate the rows of a tableau written in a single cell. The last line opens
  // a quote that does not end.
  const std::string csv =
      "student,keys,closure A,3nf,tableau after pass 1\n"
      "ann,BE,\"A, C, D\",BC; ACE; CDE; BE,\n"
      "bob,BCE,\"A,C\",BC; ACE; CDE,a b12 b13 a b15 / a a b13 a b25 / a a a a a / a b42 a a a / "
      "a b52 a a a\n"
      "cy,\"BE\n";
  std::vector<sheet_fault> faults;
  const std::vector<answer_sheet> sheets = read_class_answers(textbook(), csv, faults);
  ASSERT_EQ(faults.size(), 1u);  // cy's quote does not end
  EXPECT_NE(faults[0].message.find("does not end"), std::string::npos);
  // ann and bob are complete, yet the open quote refuses the whole file and not just the row of
  // cy.
  EXPECT_TRUE(sheets.empty());

  // The vector still holds the fault about the open quote, which would fail the check for no
  // faults below.
  faults.clear();
  const std::string good = csv.substr(0, csv.rfind("cy,"));
  std::vector<graded_sheet> graded;
  for (const answer_sheet& s : read_class_answers(textbook(), good, faults)) {
    graded.push_back(judge_sheet(textbook(), s));
  }
  ASSERT_TRUE(faults.empty());
  ASSERT_EQ(graded.size(), 2u);
  EXPECT_EQ(graded[0].student, "ann");
  // The empty last cell of ann's row gives no part, so she has three parts where bob has four.
  EXPECT_EQ(graded[0].parts.size(), 3u);
  for (const judgment& j : graded[0].parts) EXPECT_TRUE(j.right) << j.part;
  EXPECT_EQ(graded[1].parts.size(), 4u);
  EXPECT_EQ(graded[1].parts[3].category, "right");

  // One entry per part over all sheets, with keys, the first column, in front. ann's BE is the one
  // right answer, bob's BCE the one wrong.
  const std::vector<part_summary> summary = summarize(graded);
  ASSERT_EQ(summary.size(), 4u);
  EXPECT_EQ(summary[0].part, "keys");
  EXPECT_EQ(summary[0].right, 1u);
  EXPECT_EQ(summary[0].categories.at("not minimal"), 1u);
  EXPECT_EQ(summary[0].most_common_wrong, "BCE");

  rubric r;
  std::string error;
  // The star sets the points of parts that are not named. ann gets 2 for keys, 1.5 for closure A
  // and 1 for 3nf by the star, 4.5 in all.
  ASSERT_TRUE(read_rubric("# points\nkeys: 2\nclosure A: 1.5\n*: 1\n", r, error));
  score_sheet(r, graded[0]);
  EXPECT_DOUBLE_EQ(graded[0].score, 4.5);
  // The second line has no colon, and the error gives its number.
  EXPECT_FALSE(read_rubric("keys: 2\nkeys two\n", r, error));
  EXPECT_EQ(error, "line 2: not PART: POINTS");

  const std::string lines =
      "{\"version\": 1, \"student\": \"ann\", \"answers\": {\"keys\": \"BE\"}}\n"
      "not json\n"
      "\n"
      "{\"version\": 1, \"student\": \"bob\", \"answers\": {\"keys\": \"AB\"}}\n";
  faults.clear();
  const std::vector<answer_sheet> jsonl = read_class_answers(textbook(), lines, faults);
  // Unlike the open quote in the CSV, a bad line here costs only itself: the sheets before and
  // after it are read, and the empty third line is skipped without a fault.
  ASSERT_EQ(jsonl.size(), 2u);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].line, 2);
  EXPECT_EQ(jsonl[1].student, "bob");
  // The part's line is counted in the class's file, not within bob's own object.
  EXPECT_EQ(jsonl[1].parts[0].line, 4);
}

TEST(check_exercise, a_declared_relation_orders_the_tableau_columns) {
  read_options reading;
  reading.notation = input_notation::textbook;
  // The columns run E, D, C, B, A as declared. In pass 1 the rows agree on B, so B->C writes "a"
  // into column C of the first row, giving b1 b2 a a a. Read in alphabetical order the same row
  // would have b1 under A, although R1 holds A, and would be wrong.
  const check_exercise x =
      read_exercise("R(E, D, C, B, A)\nR1 = {A, B}\nR2 = {B, C, D, E}\nF = {B -> C}\n", reading);
  ASSERT_FALSE(x.refused()) << x.e.fault_message;
  const answer_sheet sheet =
      read_answer_notation(x, "tableau after pass 1:\n b1 b2 a a a\n a a a a b5\n", "s");
  const graded_sheet g = judge_sheet(x, sheet);
  ASSERT_EQ(g.parts.size(), 1u);
  EXPECT_TRUE(g.parts[0].right) << g.parts[0].reason;
}

}  // namespace
