// The lossless-join test of a decomposition: the record of one test, its
// input reader, the tableau and the chase.
#ifndef LOSSLESS_V_MATRIX_H_
#define LOSSLESS_V_MATRIX_H_

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chase_engine.h"
#include "chase_trace.h"
#include "input_fault.h"

// The distinguished symbol of the tableau.
inline constexpr char distinguished_symbol[] = "a";

// Decimal text of n, with "-" before a negative value.
std::string IntToString(int32_t n);

// The names of a schema line or of a side of a dependency: the text split at
// every comma (a text without a comma, the empty text included, is one name).
std::vector<std::string> split_names(const std::string& text);
// Its inverse: the names joined by commas, as a schema line or a side of a
// dependency writes them.
std::string joined_names(const std::vector<std::string>& names);

// Call order: the constructor, kezd_feltolt, algoritmus until it returns false, check.
//
// One test: the schemas and dependencies read from the input, the attribute
// list that gives the tableau its columns, and the tableau itself.
//
// A tableau cell holds "a", the distinguished symbol, or "b<row><column>",
// the symbol that the cell of that row started with. Symbols are distinct
// only within their column; the chase only ever copies a symbol within its
// column, so every cell holds "a" or the initial symbol of some row.
class v_matrix {
 public:
  // Reads the whole test from `in`, echoing every line read to `out` (LF
  // line ends, flushed line by line). Keeps no reference to either stream.
  // A UTF-8 byte order mark that starts the input is dropped. A read error,
  // or a line or input larger than the memory to be had, ends the reading
  // with that fault.
  v_matrix(std::istream& in, std::ostream& out);
  // The same, with a column for each of `declared_attributes` too, held by
  // a schema or not: the relation R as declared. A declared attribute in no
  // schema is a column without "a", so the test cannot be lossless.
  v_matrix(std::istream& in, std::ostream& out,
           const std::vector<std::string>& declared_attributes);
  v_matrix(const v_matrix&) = delete;
  v_matrix& operator=(const v_matrix&) = delete;

  // Builds the initial tableau; call once, while `matrix` is empty. Throws
  // std::bad_alloc, before building anything, unless tableau_fits_in_memory.
  void kezd_feltolt();

  // Whether the tableau and the chase's working data fit in the memory the
  // process can obtain, and within a fixed budget of 1 GiB.
  bool tableau_fits_in_memory() const;

  // One chase pass: applies every dependency of `fds` once, in order, and
  // returns whether any cell changed. Requires kezd_feltolt and leaves the
  // cells of `matrix` to this function alone. When the passes come back to
  // a tableau they already had, they would never settle: the call then
  // finishes the chase by renaming symbols column-wide, so the next call
  // returns false. Dependencies that name a non-attribute are passed over.
  bool algoritmus();

  // Whether some row is all "a", that is, the decomposition is lossless.
  bool check() const;

  // Whether some schema holds every attribute: its row of the initial
  // tableau is all "a", so the verdict is lossless without building the
  // tableau or chasing it (the chase never overwrites "a").
  bool has_row_of_all_attributes() const;

  // What the chase has done so far (dependencies visited and applied, cells
  // grouped), for tests of its cost.
  chase_work work_done() const { return chase.work(); }

  // Column of an attribute name, or -1. Relies on `attributes` being sorted
  // and free of repeats, as the reader leaves it.
  int32_t indexof(std::string name) const;

  std::vector<std::vector<std::string>> matrix;
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> fds;
  std::vector<std::set<std::string>> schemas;
  std::vector<std::string> attributes;
  int32_t row_count = 0;
  int32_t col_count = 0;
  // The first fault met: a dependency line that the chase cannot apply (no
  // "->", or a name that is no attribute), a read error, or a line or input
  // too large for memory; kind none if there is none.
  input_fault_info fault;
  // The line of the input file, from 1, of each entry of `fds`.
  std::vector<int64_t> fd_lines;
  // Where algoritmus records its steps; null for a plain run.
  chase_trace* trace = nullptr;

 private:
  void read(std::istream& in, std::ostream& out,
            const std::vector<std::string>* declared_attributes);

  chase_engine chase;  // the chase's working state, kept between passes
};

#endif  // LOSSLESS_V_MATRIX_H_
