// The checking of a student's answers to an exercise: the exercise read and
// chased once, an answer sheet read from the notation students write (or
// JSON, or one row of a class's CSV or JSON Lines file), and every part of
// it judged by definition, right or wrong, with a category and a reason.
// A class's judgments are summed up per part. Renderers (which this model
// knows nothing of) write them as text, JSON Lines or a CSV grade sheet.
#ifndef LOSSLESS_CHECK_H_
#define LOSSLESS_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dependency_theory.h"
#include "explain.h"
#include "read_input.h"

// The exercise: its input read and chased as lossless-explain does, and
// what the judges need of it.
struct check_exercise {
  explanation e;
  std::vector<dependency> fds;         // F, by column, in input order
  std::vector<attribute_set> schemas;  // by row
  attribute_set relation;              // every column
  // Every attribute is one character: a set may be written "BE".
  bool one_letter_names = false;
  // The tableau's columns as the student writes them (R's order when
  // declared, else the exercise's column order): the column of each.
  std::vector<int32_t> tableau_columns;
  // Schemas' own names (textbook notation), by row; empty when unnamed.
  std::vector<std::string> schema_names;
  std::map<std::string, int32_t> columns_by_name;

  // Computed once for every sheet: F indexed for closures, the keys and
  // normal form of R and of every schema, each dependency's preservation.
  std::optional<dependency_set> f;
  schema_report relation_report;
  std::vector<schema_report> schema_reports;
  std::vector<preservation_result> preservation;  // per dependency of F

  bool refused() const { return e.refused(); }
  int32_t column_of(const std::string& name) const;  // -1: no attribute
};

// Reads the exercise (an input of lossless, or textbook notation as
// `reading` says) and runs the chase. A refusal is in `e`.
check_exercise read_exercise(std::istream& in, const read_options& reading);
check_exercise read_exercise(std::string_view text, const read_options& reading = {});

// The parts of an answer.
enum class part_kind {
  lossless,
  preserving,  // with its list of lost dependencies, when given
  keys,
  prime,
  closure,
  cover,
  canonical_cover,
  normal_form,
  superkey,
  implies,
  violations,
  third_nf,
  bcnf,
  fourth_nf,  // a 4NF decomposition, by the MVDs and JDs too
  tableau_pass,
  tableau_final,
};

// One part as read. `name` is the part's name as the notation writes it,
// its names in column order ("closure A,B"): one name per part, whatever
// the spelling.
struct answer_part {
  part_kind kind = part_kind::lossless;
  std::string name;
  int64_t line = 0;   // of the answer, from 1; 0 when the source has none
  std::string value;  // after the colon, blanks trimmed; for a tableau its rows
  // The part's subject: the set of a closure or a superkey, the
  // dependency of implies, the schema of nf or violations (-1: R).
  attribute_set subject;
  dependency implied;
  int32_t schema = -1;
  normal_form form = normal_form::boyce_codd;  // of violations
  int64_t pass = 0;                            // of a tableau after pass k
  // preserving: the list after "lost:", and whether it was given.
  bool lost_given = false;
  std::string lost;
  int64_t lost_line = 0;
  // A tableau, its rows of cells as written, and each row's line.
  std::vector<std::vector<std::string>> rows;
  std::vector<int64_t> row_lines;
  // Lines of the same part after the first: the part is then not judged.
  std::vector<int64_t> repeated_on;
};

// Something of the sheet that is no part: an unknown part, a line that
// cannot be read, a file too large.
struct sheet_fault {
  int64_t line = 0;  // 0: the whole sheet
  std::string message;
};

struct answer_sheet {
  std::string student;
  int32_t numbering = 1;  // rows, columns and schemas count from it
  std::vector<answer_part> parts;
  std::vector<sheet_fault> faults;
};

// Past this size an answer is not read (a sheet fault says so).
inline constexpr size_t answer_size_limit = size_t{1} << 20;

// Reads an answer in the notation (one part per line), or in JSON when its
// first character that is no blank is "{".
answer_sheet read_answer(const check_exercise& x, std::string_view text, std::string student);
answer_sheet read_answer_notation(const check_exercise& x, std::string_view text,
                                  std::string student);
answer_sheet read_answer_json(const check_exercise& x, std::string_view text, std::string student);

// A class's answers in one file: CSV with a header row (a column
// "student", the others named by part), or JSON Lines (an object per
// line, as read_answer_json reads one), told apart by the first character.
// Faults of the file itself (no header, a line that is no object) go to
// `faults`; a row's own go to its sheet.
std::vector<answer_sheet> read_class_answers(const check_exercise& x, std::string_view text,
                                             std::vector<sheet_fault>& faults);

// The judgment of one part.
struct judgment {
  std::string part;
  int64_t line = 0;
  bool right = false;
  std::string category;  // "right", or the kind of error
  std::string reason;
  std::string answer;  // the answer as given, for the class's summary
  // A tableau's cell the reason names (the first wrong one, or one still
  // to be written): its row from 0 and its column in the answer's order;
  // -1 when none.
  int32_t cell_row = -1, cell_column = -1;
};

struct graded_sheet {
  std::string student;
  std::vector<judgment> parts;
  std::vector<sheet_fault> faults;
  double score = 0;  // by the rubric, when there is one
};

// Judges every part of the sheet, in the order given.
graded_sheet judge_sheet(const check_exercise& x, const answer_sheet& sheet);
judgment judge_part(const check_exercise& x, const answer_sheet& sheet, const answer_part& part);

// Points per part: the part's name, or "*" for every part not named.
struct rubric {
  std::map<std::string, double> points;
  double points_of(const std::string& part) const;
};
// Reads "PART: POINTS" lines (# starts a comment); false with `error`
// (and its line) when a line cannot be read.
bool read_rubric(std::string_view text, rubric& r, std::string& error);
void score_sheet(const rubric& r, graded_sheet& g);

// A class's judgments per part, in the order the parts first appear.
struct part_summary {
  std::string part;
  size_t answered = 0, right = 0;
  std::map<std::string, size_t> categories;  // of the wrong answers
  std::string most_common_wrong;             // empty when none is wrong
  size_t most_common_wrong_count = 0;
};
std::vector<part_summary> summarize(const std::vector<graded_sheet>& sheets);

// Names of a set in column order, joined by commas.
std::string set_text(const check_exercise& x, const attribute_set& s);
std::string dependency_text(const check_exercise& x, const dependency& d);

#endif  // LOSSLESS_CHECK_H_
