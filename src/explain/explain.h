// The explanation of one test: the input as read, every cell write of the
// chase that `lossless` runs, the tableaux, the verdict, and what the verdict
// rests on (a proof, or a counterexample). Renderers turn it into text,
// markdown, LaTeX or JSON; the model knows nothing of them.
#ifndef LOSSLESS_EXPLAIN_H_
#define LOSSLESS_EXPLAIN_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "read_input.h"

// Sizes past which an explanation is cut down or refused.
struct explain_limits {
  // Refused for size: more cell writes than anyone reads, or a tableau whose
  // text alone would run to gigabytes.
  size_t writes = 1000000;
  uint64_t cells = 10000000;
  // When the tableaux after all passes together hold more cells than this,
  // they are left out (the writes rebuild them).
  uint64_t pass_tableau_cells = 1000000;
  // The chase with MVDs and JDs: its rows and steps.
  tuple_chase_limits tuple_chase;
  // When the groups of all steps together hold more rows than this, they
  // are left out: each step then shows only its rows u and v.
  uint64_t group_rows = 2000000;
  // A counterexample's join of projections with more tuples than this, on
  // the way or at the end, is left out: no one reads it.
  size_t join_tuples = 1000;
};

// One cell write. Symbols are coded as in the chase: 0 for "a", k + 1 for the
// initial symbol of row k in the write's column.
struct explained_write {
  int64_t step;  // writes of one group and column, or one renaming, share it
  int32_t dependency;
  int32_t column;
  int32_t row;
  int32_t from;
  int32_t to;
  // The justification: u and v agree on the dependency's left columns, u
  // held `from` and v held `to` in the column, as the tableau stood before
  // the step.
  int32_t u;
  int32_t v;
  int32_t group;  // index into explanation::groups; -1 when left out
  bool renaming;
};

struct explained_pass {
  size_t first_write = 0, end_write = 0;  // range of explanation::writes
  std::vector<int32_t> tableau;           // by row, after the pass; empty if left out
};

// The input's fields (attributes, schemas, dependencies, warnings, the
// refusal) come from the reading; the rest from the chase.
struct explanation : input_reading {
  // With a refusal: whether the chase still ran and gave the verdict.
  bool verdict_known = false;
  std::vector<int32_t> initial;  // by row

  // Every write, the passes' in pass order, then the finishing chase's.
  std::vector<explained_write> writes;
  std::vector<std::vector<int32_t>> groups;  // rows, ascending
  bool groups_left_out = false;
  std::vector<explained_pass> passes;  // one per algoritmus call
  int64_t repeat_pass = 0;             // from 1; 0 when the passes settle
  int64_t same_as_pass = 0;
  size_t finish_first_write = 0;  // the renaming writes run to the end
  bool tableaux_left_out = false;
  uint64_t pass_tableau_cells = 0;     // the limit that left them out
  std::vector<int32_t> final_tableau;  // by row

  bool lossless = false;
  int32_t all_a_row = -1;
  std::vector<size_t> proof;  // indices into writes, ascending
  // The counterexample: the final tableau's distinct rows, in order of first
  // appearance, and the projection of that relation on every schema.
  std::vector<int32_t> relation_rows;
  std::vector<std::vector<std::vector<int32_t>>> projections;
  // The natural join of the projections, tuples of every column in
  // ascending order of their symbols (the all-"a" tuple first), each marked
  // when the relation lacks it; left out past explain_limits::join_tuples.
  std::vector<std::vector<int32_t>> join;
  std::vector<char> join_extra;
  bool join_left_out = false;
  size_t join_tuple_limit = 0;  // the limit it was built under
  // The relation with values, as textbooks write an instance: in each
  // column "a" is 1, and the other symbols 2, 3, ... in the order the
  // relation's tuples first hold them. values[column][symbol]; 0 for a
  // symbol that the relation does not hold.
  std::vector<std::vector<int32_t>> values;

  // With MVDs or JDs: the chase with added rows over every dependency
  // (all_dependencies: the FDs, then the MVDs and JDs), in place of the
  // FD chase of `lossless`, whose fields above then stay empty but for
  // `initial`, `final_tableau` (the added rows after the schemas'), `lossless`,
  // `all_a_row` and the counterexample's.
  bool tuple_chased = false;
  tuple_chase_result tuple_chase;

  int32_t value(int32_t code, int32_t column) const {
    return values[static_cast<size_t>(column)][static_cast<size_t>(code)];
  }
  int32_t cell(const std::vector<int32_t>& tableau, int32_t row, int32_t column) const {
    return tableau[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                   static_cast<size_t>(column)];
  }
};

// Reads the input (the bytes of an input file of `lossless`), runs the chase
// as `lossless` does, recording it, and builds the explanation or the
// refusal. Throws nothing but std::bad_alloc from outside the chase.
explanation explain(std::string_view input, const explain_limits& limits = {});
// The same, reading the input from a stream, as `reading` says.
explanation explain(std::istream& in, const explain_limits& limits = {});
explanation explain(std::istream& in, const read_options& reading,
                    const explain_limits& limits = {});

// Puts the columns in the order the names first appear in the schema lines,
// renumbering every column of the explanation.
void order_columns_as_written(explanation& e);

#endif  // LOSSLESS_EXPLAIN_H_
