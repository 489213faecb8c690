// The judge of the tableaux a student gives: symbol names are free labels,
// only which cells of a column are equal and which hold "a" count. A
// tableau is right when some order of dependency applications (each
// equating two symbols throughout their column, as textbooks chase) takes
// the previous right one (or the initial tableau) to it, or when it is the
// tableau of the tool's own chase after that pass; the final one must
// moreover be where the chase ends, or hold a row all "a". The cells that
// some order of applications reaches are found by applying, from the
// previous tableau, every application whose write the answer shows, until
// none is left: applications only ever equate, and an equality once made
// keeps every later application possible, so this finds all of them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "check_judges.h"
#include "check_values.h"

namespace {

// A tableau by row, in the answer's column order: per cell -1 for "a",
// else the first row of the column that holds the same symbol.
struct tableau_state {
  int32_t rows = 0, columns = 0;
  std::vector<int32_t> cells;
  int32_t& at(int32_t r, int32_t c) {
    return cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
  }
  int32_t at(int32_t r, int32_t c) const {
    return cells[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
  }
  bool operator==(const tableau_state& o) const { return cells == o.cells; }
};

// Labels: "a", "a3", "a_3" are the distinguished symbol; any other is free.
bool distinguished(const std::string& label) {
  if (label.empty() || label[0] != 'a') return false;
  size_t i = 1;
  if (i < label.size() && label[i] == '_') ++i;
  return std::all_of(label.begin() + static_cast<std::ptrdiff_t>(std::min(i, label.size())),
                     label.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         (label.size() == 1 || i < label.size());
}

// The explanation's tableau (0 for "a", k + 1 for row k's initial symbol).
tableau_state from_codes(const check_exercise& x, const std::vector<int32_t>& codes) {
  tableau_state t;
  t.rows = x.e.rows;
  t.columns = static_cast<int32_t>(x.tableau_columns.size());
  t.cells.assign(static_cast<size_t>(t.rows) * static_cast<size_t>(t.columns), -1);
  for (int32_t c = 0; c < t.columns; ++c) {
    const int32_t column = x.tableau_columns[static_cast<size_t>(c)];
    for (int32_t r = 0; r < t.rows; ++r) {
      const int32_t code = x.e.cell(codes, r, column);
      if (code == 0) continue;
      int32_t first = r;
      for (int32_t q = 0; q < r; ++q) {
        if (x.e.cell(codes, q, column) == code) {
          first = q;
          break;
        }
      }
      t.at(r, c) = first;
    }
  }
  return t;
}

// The dependencies in the answer's column order.
std::vector<dependency> answer_columns(const check_exercise& x) {
  std::vector<int32_t> place(x.tableau_columns.size());
  for (size_t c = 0; c < x.tableau_columns.size(); ++c) {
    place[static_cast<size_t>(x.tableau_columns[c])] = static_cast<int32_t>(c);
  }
  std::vector<dependency> fds = x.fds;
  for (dependency& d : fds) {
    for (int32_t& c : d.left) c = place[static_cast<size_t>(c)];
    for (int32_t& c : d.right) c = place[static_cast<size_t>(c)];
    std::sort(d.left.begin(), d.left.end());
    std::sort(d.right.begin(), d.right.end());
  }
  return fds;
}

bool agree(const tableau_state& t, int32_t u, int32_t v, const attribute_set& columns) {
  return std::all_of(columns.begin(), columns.end(),
                     [&](int32_t c) { return t.at(u, c) == t.at(v, c); });
}

// Equates the symbols of rows u and v in column c, everywhere in it.
void equate(tableau_state& t, int32_t u, int32_t v, int32_t c) {
  const int32_t p = t.at(u, c), q = t.at(v, c);
  const int32_t to = p < 0 || q < 0 ? -1 : std::min(p, q);
  for (int32_t r = 0; r < t.rows; ++r) {
    if (t.at(r, c) == p || t.at(r, c) == q) t.at(r, c) = to;
  }
}

// Every application from `t` whose write `goal` shows, until none is left.
void apply_shown(const std::vector<dependency>& fds, const tableau_state& goal, tableau_state& t) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const dependency& d : fds) {
      for (int32_t u = 0; u < t.rows; ++u) {
        for (int32_t v = u + 1; v < t.rows; ++v) {
          if (!agree(t, u, v, d.left)) continue;
          for (int32_t c : d.right) {
            if (t.at(u, c) != t.at(v, c) && goal.at(u, c) == goal.at(v, c)) {
              equate(t, u, v, c);
              changed = true;
            }
          }
        }
      }
    }
  }
}

// The cell a judgment names, as the row and the column of the tableau.
struct tableau_cell {
  int32_t row, column;
};

void mark(judgment& j, tableau_cell at) {
  j.cell_row = at.row;
  j.cell_column = at.column;
}

struct tableau_judge {
  const check_exercise& x;
  const answer_sheet& sheet;
  std::vector<dependency> fds;

  std::string name(int32_t c) const {
    return x.e.attributes[static_cast<size_t>(x.tableau_columns[static_cast<size_t>(c)])];
  }
  std::string cell(int32_t r, int32_t c) const {
    return row_text(sheet, r) + ", column " + name(c);
  }

  // Reads the answer's rows; false with the judgment wrong.
  bool read(const answer_part& p, tableau_state& s, judgment& j) const {
    s.rows = x.e.rows;
    s.columns = static_cast<int32_t>(x.tableau_columns.size());
    s.cells.assign(static_cast<size_t>(s.rows) * static_cast<size_t>(s.columns), -1);
    if (static_cast<int64_t>(p.rows.size()) != s.rows) {
      wrong(j, "wrong shape",
            "line " + std::to_string(p.line) + ": " + std::to_string(p.rows.size()) +
                " rows; the tableau has " + std::to_string(s.rows));
      return false;
    }
    for (int32_t r = 0; r < s.rows; ++r) {
      const std::vector<std::string>& row = p.rows[static_cast<size_t>(r)];
      if (static_cast<int64_t>(row.size()) != s.columns) {
        wrong(j, "wrong shape",
              "line " + std::to_string(p.row_lines[static_cast<size_t>(r)]) + ": " +
                  std::to_string(row.size()) + " cells; the tableau has " +
                  std::to_string(s.columns) + " columns");
        return false;
      }
    }
    for (int32_t c = 0; c < s.columns; ++c) {
      for (int32_t r = 0; r < s.rows; ++r) {
        const std::string& label = p.rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
        if (distinguished(label)) continue;
        int32_t first = r;
        for (int32_t q = 0; q < r; ++q) {
          if (p.rows[static_cast<size_t>(q)][static_cast<size_t>(c)] == label) {
            first = q;
            break;
          }
        }
        s.at(r, c) = first;
      }
    }
    return true;
  }

  // The first cell of `s` that no order of applications from `from`
  // yields, named in `j`; true when there is none.
  bool reachable(const tableau_state& from, const tableau_state& s, judgment& j) const {
    for (int32_t r = 0; r < s.rows; ++r) {
      for (int32_t c = 0; c < s.columns; ++c) {
        if (from.at(r, c) < 0 && s.at(r, c) >= 0) {
          mark(j, {r, c});
          wrong(j, "wrong cell", cell(r, c) + " held \"a\", and an \"a\" stays");
          return false;
        }
        const int32_t q = from.at(r, c);
        if (q >= 0 && q < r && s.at(q, c) != s.at(r, c)) {
          mark(j, {r, c});
          wrong(j, "wrong cell",
                cell(r, c) + " held the symbol of " + row_text(sheet, q) +
                    ", and equal symbols stay equal");
          return false;
        }
      }
    }
    tableau_state t = from;
    apply_shown(fds, s, t);
    for (int32_t r = 0; r < s.rows; ++r) {
      for (int32_t c = 0; c < s.columns; ++c) {
        if (t.at(r, c) == s.at(r, c)) continue;
        // The row the answer makes it equal to, which t keeps apart.
        int32_t other = -1;
        for (int32_t q = 0; q < s.rows && other < 0; ++q) {
          if (q != r && s.at(q, c) == s.at(r, c) && t.at(q, c) != t.at(r, c)) other = q;
        }
        std::string what = s.at(r, c) < 0 ? "\"a\"" : "the symbol of " + row_text(sheet, other);
        if (other < 0) what = "a symbol of its own";
        std::string need;
        for (const dependency& d : fds) {
          if (!std::binary_search(d.right.begin(), d.right.end(), c) || other < 0) continue;
          for (int32_t b : d.left) {
            if (t.at(r, b) != t.at(other, b)) {
              need = ": " + dependency_text(x, x.fds[static_cast<size_t>(&d - fds.data())]) +
                     " would need " + row_text(sheet, std::min(r, other)) + " and " +
                     row_text(sheet, std::max(r, other)) + " to agree on " + name(b) +
                     ", which no order of applications makes";
              break;
            }
          }
          if (!need.empty()) break;
        }
        if (need.empty()) need = ": no order of applications writes it";
        mark(j, {r, c});
        std::string reason = cell(r, c);
        reason += " holds ";
        reason += what;
        reason += need;
        wrong(j, "wrong cell", reason);
        return false;
      }
    }
    return true;
  }

  // A write still to be made on `s`, when there is one.
  bool pending(const tableau_state& s, judgment& j) const {
    for (size_t d = 0; d < fds.size(); ++d) {
      for (int32_t u = 0; u < s.rows; ++u) {
        for (int32_t v = u + 1; v < s.rows; ++v) {
          if (!agree(s, u, v, fds[d].left)) continue;
          for (int32_t c : fds[d].right) {
            if (s.at(u, c) == s.at(v, c)) continue;
            const int32_t to = s.at(u, c) < 0 || s.at(v, c) >= 0 ? v : u;
            mark(j, {to, c});
            wrong(j, "not final",
                  cell(to, c) + " is still to be written: " + dependency_text(x, x.fds[d]) +
                      ", as " + row_text(sheet, u) + " and " + row_text(sheet, v) +
                      " agree on its left side");
            return true;
          }
        }
      }
    }
    return false;
  }
};

bool all_a_row(const tableau_state& s) {
  for (int32_t r = 0; r < s.rows; ++r) {
    bool all = true;
    for (int32_t c = 0; c < s.columns && all; ++c) all = s.at(r, c) < 0;
    if (all) return true;
  }
  return false;
}

}  // namespace

void judge_tableaux(const check_exercise& x, const answer_sheet& sheet,
                    std::vector<judgment>& judgments) {
  const tableau_judge judge{x, sheet, answer_columns(x)};
  // In pass order, the final tableau last.
  std::vector<size_t> order;
  for (size_t i = 0; i < sheet.parts.size(); ++i) {
    const part_kind k = sheet.parts[i].kind;
    if ((k == part_kind::tableau_pass || k == part_kind::tableau_final) &&
        sheet.parts[i].repeated_on.empty()) {
      order.push_back(i);
    }
  }
  auto rank = [&](size_t i) {
    return sheet.parts[i].kind == part_kind::tableau_final ? INT64_MAX : sheet.parts[i].pass;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return rank(a) < rank(b); });
  tableau_state previous = from_codes(x, x.e.initial);
  // The tableaux of the tool's own chase, which writes the rows of a group
  // rather than renaming a symbol throughout its column: a student who
  // follows lossless-explain draws these.
  std::vector<tableau_state> passes;
  for (const explained_pass& pass : x.e.passes) {
    passes.push_back(pass.tableau.empty() ? tableau_state{} : from_codes(x, pass.tableau));
  }
  const tableau_state tool_final = from_codes(x, x.e.final_tableau);
  for (size_t i : order) {
    const answer_part& p = sheet.parts[i];
    judgment& j = judgments[i];
    tableau_state s;
    if (!judge.read(p, s, j)) continue;
    const bool final = p.kind == part_kind::tableau_final;
    bool tool = false;
    if (!final && p.pass >= 1 && static_cast<size_t>(p.pass) <= passes.size()) {
      tool = s == passes[static_cast<size_t>(p.pass - 1)];
    }
    if (final) {
      tool = s == tool_final ||
             std::any_of(passes.begin(), passes.end(),
                         [&](const tableau_state& t) { return t == s && all_a_row(t); });
    }
    if (tool) {
      right(j, final ? "where the chase of lossless-explain ends"
                     : "as the chase of lossless-explain writes it");
      previous = s;
      continue;
    }
    if (!judge.reachable(previous, s, j)) continue;
    if (final && !all_a_row(s) && judge.pending(s, j)) continue;
    right(j, !final         ? "some order of applications yields it"
             : all_a_row(s) ? "a row all \"a\": the chase may stop here"
                            : "where the chase ends");
    previous = s;
  }
}
