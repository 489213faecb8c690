// The chase with tuple-generating steps: a tableau under functional,
// multivalued and join dependencies, chased to a fixpoint. A functional
// dependency equates symbols; a multivalued dependency X->>Y adds the row
// that takes X and Y from one of two rows agreeing on X and the rest from
// the other; a join dependency adds every tuple of the join of all its
// components' projections at once. Every step is recorded with the rows and
// the dependency that justify it, and the steps a goal rests on are found.
//
// No step makes a symbol, so the rows are at most the product of the
// distinct symbols per column and the chase ends; it is bounded all the
// same by a row limit and a work limit, past which it stops undecided.
//
// This engine is apart from the one of `lossless` (src/chase/), which only
// has functional dependencies and stays as fast as it is.
#ifndef LOSSLESS_TUPLE_CHASE_H_
#define LOSSLESS_TUPLE_CHASE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dependency_theory.h"

enum class dependency_kind { fd, mvd, jd };

// "fd", "mvd" or "jd".
const char* dependency_kind_name(dependency_kind kind);

// An FD X -> Y, an MVD X ->> Y, or a JD *(C1; ...; Cn) over the columns.
struct general_dependency {
  dependency_kind kind = dependency_kind::fd;
  attribute_set left, right;              // fd, mvd
  std::vector<attribute_set> components;  // jd
};

struct tuple_chase_limits {
  // Rows of the tableau, initial ones included.
  size_t rows = 20000;
  // Elementary steps: a cell compared, copied or renamed.
  uint64_t work = 100000000;
};

// One event of the chase. Events of one step share `step`: a step is one
// added row, or one renaming of a symbol in a column (a write per cell).
struct chase_event {
  int64_t step = 0;
  int32_t dependency = 0;
  bool added = false;
  int32_t row = 0;
  // A write: the column, the symbol replaced and the one written.
  int32_t column = -1, from_symbol = 0, to_symbol = 0;
  // A write: rows u and v, which agree on the FD's left side and held
  // to_symbol (v) and from_symbol (u) in the column. An added row: the rows
  // whose parts it joins, one per component (an MVD: the row giving X and Y,
  // then the row giving the rest).
  std::vector<int32_t> from;
  // An added row: its cells as added (later renamings may change them).
  std::vector<int32_t> cells;
};

// What the chase is after: a row all "a" (row -1), or row `row` holding "a"
// in every column of `columns`, or (row -1 with `columns`) some row all "a"
// on `columns`.
struct chase_goal {
  int32_t row = -1;
  attribute_set columns;  // empty with row -1: every column
  bool none = false;      // no goal: chased to the fixpoint
};

enum class chase_status {
  fixpoint,    // no dependency adds or writes anything: the goal not reached
  goal,        // the goal reached (the chase stops there)
  row_limit,   // refused: the tableau would pass the row limit
  work_limit,  // refused: past the work limit
};

struct tuple_chase_result {
  chase_status status = chase_status::fixpoint;
  int32_t width = 0;
  int32_t initial_rows = 0;
  // Symbols: 0 is "a"; k + 1 the initial symbol of row k in the column.
  std::vector<int32_t> initial, tableau;  // rows × width, row-major
  std::vector<chase_event> events;        // when traced
  int32_t goal_row = -1;                  // the row that reached the goal
  std::vector<int64_t> proof;             // steps the goal rests on, ascending
  uint64_t work = 0;
  size_t row_limit = 0;  // the limits it ran under
  uint64_t work_limit = 0;

  bool decided() const { return status == chase_status::fixpoint || status == chase_status::goal; }
  bool reached() const { return status == chase_status::goal; }
  int32_t rows() const { return width ? static_cast<int32_t>(tableau.size() / width) : 0; }
  int32_t cell(int32_t row, int32_t column) const {
    return tableau[static_cast<size_t>(row) * static_cast<size_t>(width) +
                   static_cast<size_t>(column)];
  }
};

// Chases the tableau whose row k holds "a" in the columns of a_columns[k]
// and its own symbol elsewhere. `trace` keeps the events and finds the
// proof. Dependencies name columns below `width`; a JD's components cover
// them all.
tuple_chase_result run_tuple_chase(int32_t width, const std::vector<attribute_set>& a_columns,
                                   const std::vector<general_dependency>& dependencies,
                                   const chase_goal& goal, const tuple_chase_limits& limits = {},
                                   bool trace = false);

// Why a chase stopped undecided, in words.
std::string chase_refusal(const tuple_chase_result& r);

// --- What the chase decides ---

// Whether the dependencies imply `d` over `width` columns: the chase of the
// two rows of an FD or MVD, or of a JD's components. Undecided past the
// limits (`result.decided()` false).
struct implication_result {
  bool decided = false;
  bool implied = false;
  tuple_chase_result chase;
};
implication_result implies(int32_t width, const std::vector<general_dependency>& dependencies,
                           const general_dependency& d, const tuple_chase_limits& limits = {},
                           bool trace = false);

// The dependency basis of X: the blocks of R - X such that X ->> W is implied
// exactly when W - X is a union of blocks; and X+, the FDs counted that MVDs
// and JDs imply (each attribute of X+ - X a block of its own).
struct basis_result {
  bool decided = false;
  attribute_set closure;
  std::vector<attribute_set> blocks;  // ascending by first attribute
};
basis_result dependency_basis(int32_t width, const std::vector<general_dependency>& dependencies,
                              const attribute_set& x, const tuple_chase_limits& limits = {});

// 4NF and 5NF of a schema S: every nontrivial MVD implied on S has a
// superkey of S on the left; every JD implied on S is implied by S's keys.
using higher_form_result = higher_forms_report;
// Subsets of S are enumerated (2^|S|) for 4NF, and the reduced JDs of S
// for 5NF when S has at most `jd_attributes` attributes; past them, or past
// the work, the form is not decided.
struct higher_form_limits {
  tuple_chase_limits chase;
  int32_t mvd_attributes = 16;
  int32_t jd_attributes = 5;
  uint64_t work = 200000000;
};
higher_form_result higher_forms(int32_t width, const std::vector<general_dependency>& dependencies,
                                const attribute_set& s, const higher_form_limits& limits = {});

#endif  // LOSSLESS_TUPLE_CHASE_H_
