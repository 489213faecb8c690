// The chase with added rows written out: one layout for text, Markdown and
// LaTeX (a writer per format for headings, paragraphs and tables), and its
// JSON.
#include "tuple_chase_render.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// How a format writes the few things this explanation is made of.
struct writer {
  explain_format format;
  // A reference, so the writer must not outlive the stream.
  std::ostream& out;
  // Holds a plain pointer to the labels, which `render_tuple_chase` sets after the writer is
  // built.
  render_words words;

  // The title is written as given. Text from outside must be passed through `words.name` first, as
  // the caller does with `options.title`.
  void heading(const std::string& title) const {
    if (format == explain_format::markdown) {
      out << "\n## " << title << "\n\n";
    } else if (format == explain_format::latex) {
      out << "\n\\subsection*{" << title << "}\n";
    } else {
      out << '\n' << title << '\n';
    }
  }
  // Only plain text is wrapped. The empty line in front is what starts a new paragraph in Markdown
  // and LaTeX.
  void paragraph(const std::string& text) const {
    if (format == explain_format::text) {
      out << '\n';
      print_wrapped(out, text, "", "");
    } else {
      out << '\n' << text << '\n';
    }
  }
  void item(const std::string& text) const {
    if (format == explain_format::markdown) {
      out << "- " << text << '\n';
    } else if (format == explain_format::latex) {
      out << "\\item " << text << '\n';
    } else {
      // The second, deeper prefix sets continuation lines apart from the start of the next item.
      print_wrapped(out, text, "  ", "    ");
    }
  }
  void begin_list() const {
    // LaTeX alone needs an environment around its items, so each `begin_list` must be matched by
    // an `end_list`.
    if (format == explain_format::latex) out << "\\begin{itemize}\n";
  }
  void end_list() const {
    if (format == explain_format::latex) out << "\\end{itemize}\n";
  }
  // A table: the header and the rows of cells, as the format writes them.
  void table(const std::vector<std::string>& header,
             const std::vector<std::vector<std::string>>& rows) const {
    if (format == explain_format::markdown) {
      out << '|';
      for (const std::string& h : header) out << ' ' << h << " |";
      out << "\n|";
      // Markdown takes the lines as a table only if this separator row has as many cells as the
      // header.
      for (size_t i = 0; i < header.size(); ++i) out << " --- |";
      out << '\n';
      for (const auto& row : rows) {
        out << '|';
        for (const std::string& cell : row) out << ' ' << cell << " |";
        out << '\n';
      }
      return;
    }
    if (format == explain_format::latex) {
      // The first column is set left and the others centred: four header cells give "lccc". The
      // header must not be empty, since `size() - 1` would wrap to a huge count.
      out << "\\begin{tabular}{l" << std::string(header.size() - 1, 'c') << "}\n";
      for (size_t i = 0; i < header.size(); ++i) out << (i ? " & " : "") << header[i];
      out << " \\\\\n\\hline\n";
      for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) out << (i ? " & " : "") << row[i];
        out << " \\\\\n";
      }
      out << "\\end{tabular}\n";
      return;
    }
    // Plain text needs two passes: the widths of all cells first, then the lines. Widths come from
    // `shown_width` and not from the byte count, so that columns line up as displayed.
    std::vector<size_t> width(header.size(), 0);
    for (size_t i = 0; i < header.size(); ++i) width[i] = shown_width(header[i]);
    for (const auto& row : rows) {
      // Indexes `width` by cell, so a row must not have more cells than the header.
      for (size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], shown_width(row[i]));
    }
    auto line = [&](const std::vector<std::string>& cells) {
      std::string text = "  ";
      for (size_t i = 0; i < cells.size(); ++i) {
        text += cells[i];
        // The subtraction cannot go below zero, as `width` is the largest in its column. A cell 2
        // wide in a column 5 wide gets 5 spaces: 3 to fill and 2 between columns. The last cell
        // gets none, so lines have no trailing spaces.
        if (i + 1 < cells.size()) text += std::string(width[i] - shown_width(cells[i]) + 2, ' ');
      }
      out << text << '\n';
    };
    line(header);
    for (const auto& row : rows) line(row);
  }
};

std::string cell_text(const writer& w, int32_t code, int32_t column) {
  // LaTeX symbols come from `latex_symbol`, which is handed the numbering base directly instead of
  // reading it from the words.
  if (w.format == explain_format::latex) {
    return latex_symbol(code, column, w.words.number_from, false);
  }
  return w.words.symbol(code, column);
}

// `cells` holds the tableau row by row with `e.columns` codes each. Rows from `initial_rows` on
// are marked as added, so the same call serves the initial and the final tableau.
void write_tableau(const writer& w, const explanation& e, const std::vector<int32_t>& cells,
                   int32_t initial_rows) {
  std::vector<std::string> header{"row"};
  for (int32_t c = 0; c < e.columns; ++c) header.push_back(w.words.column(c));
  std::vector<std::vector<std::string>> rows;
  // The row count follows from the cell count: 12 cells in 4 columns are 3 rows. With no columns
  // it is set to 0, which avoids a division by zero.
  const int32_t n = e.columns ? static_cast<int32_t>(cells.size() / e.columns) : 0;
  for (int32_t r = 0; r < n; ++r) {
    std::vector<std::string> row{w.words.number(r) + (r >= initial_rows ? " (added)" : "")};
    for (int32_t c = 0; c < e.columns; ++c) {
      // The cast comes before the product, so a large tableau does not overflow 32 bits.
      row.push_back(cell_text(w, cells[static_cast<size_t>(r) * e.columns + c], c));
    }
    rows.push_back(std::move(row));
  }
  w.table(header, rows);
}

std::string rows_text(const std::vector<int32_t>& rows, const render_words& words) {
  std::string text;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The first row is tested before the last, so that a single row gets no " and ". Rows 1, 4 and
    // 6, counted from 0, give "1, 4 and 6".
    text += i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ";
    text += words.number(rows[i]);
  }
  return text;
}

// Step `k`'s sentence: the events [first, end) of one step.
std::string step_text(const explanation& e, const std::vector<general_dependency>& deps,
                      size_t first, size_t end, explain_format format, const writer& w) {
  const tuple_chase_result& r = e.tuple_chase;
  // The first event speaks for the step: dependency, column, symbols and source rows are read from
  // it alone, and a renaming's other events add just their rows.
  const chase_event& ev = r.events[first];
  const render_words& words = w.words;
  const general_dependency& dep = deps[static_cast<size_t>(ev.dependency)];
  const std::string by = "dependency " + words.number(ev.dependency) + " (" +
                         general_dependency_shown(e, static_cast<size_t>(ev.dependency), words) +
                         ")";
  // Events count steps from 1, while `words.number` takes a number counted from 0.
  std::string text = "Step " + words.number(ev.step - 1) + ": ";
  if (ev.added) {
    text += "row " + words.number(ev.row) + " added by " + by + ", joining ";
    // An MVD joins two rows: the first gives the columns of X and Y, the second the rest. The
    // union counts a column on both sides once.
    if (dep.kind == dependency_kind::mvd) {
      const attribute_set xy = set_union(dep.left, dep.right);
      text += "row " + words.number(ev.from[0]) + " on " + joined_columns(xy, words) +
              " with row " + words.number(ev.from[1]) + " on the rest, which agree on " +
              (dep.left.empty() ? std::string("no column") : joined_columns(dep.left, words));
    } else {
      // Source row `k` supplies component `k`, so `from` and `components` run in parallel. A row
      // may be named more than once, when it serves several components.
      for (size_t k = 0; k < ev.from.size(); ++k) {
        text += (k ? ", " : "") + std::string("row ") + words.number(ev.from[k]) + " on " +
                joined_columns(dep.components[k], words);
      }
    }
    text += ": (";
    // The full tuple is shown from the event's own cells, not from the final tableau, where later
    // renamings may have changed it.
    for (int32_t c = 0; c < e.columns; ++c) {
      text += (c ? ", " : "") + cell_text(w, ev.cells[static_cast<size_t>(c)], c);
    }
    text += ")";
    return text;
  }
  std::vector<int32_t> written;
  // Each event of a renaming is one written cell, all in one column, so the rows are all that need
  // collecting.
  for (size_t k = first; k < end; ++k) written.push_back(r.events[k].row);
  // With an empty left side every two rows agree, which the sentence puts as agreeing on "no
  // column".
  text += by + " on rows " + words.number(ev.from[0]) + " and " + words.number(ev.from[1]) +
          ", which agree on " +
          (dep.left.empty() ? std::string("no column") : joined_columns(dep.left, words)) +
          ": in column " + words.column(ev.column) + ", " +
          cell_text(w, ev.from_symbol, ev.column) + " becomes " +
          cell_text(w, ev.to_symbol, ev.column) + " in row" + (written.size() > 1 ? "s " : " ") +
          rows_text(written, words);
  (void)format;
  return text;
}

}  // namespace

std::string general_dependency_shown(const input_reading& e, size_t d, const render_words& words) {
  if (d < e.dependencies.size()) return dependency_shown(d, words);
  // Numbers below the FD count are FDs, and the rest run on into the tuple dependencies: with 3
  // FDs, `d` = 4 is `tuple_dependencies[1]`.
  const input_tuple_dependency& t = e.tuple_dependencies[d - e.dependencies.size()];
  if (!t.join) {
    // LaTeX is told by its arrow alone. Words with an arrow other than "->" get the LaTeX double
    // arrow here, so keep this in mind when adding a format.
    const bool latex = words.arrow != "->";
    return joined(t.left, words) + (latex ? "$\\rightarrow\\!\\!\\!\\!\\rightarrow$" : "->>") +
           joined(t.right, words);
  }
  // A star of its own in Markdown, never the start of emphasis.
  std::string text = words.name("*") + "(";
  for (size_t k = 0; k < t.components.size(); ++k) {
    // Components are parted by ";" because the names inside one may be parted by a comma.
    text += (k ? "; " : "") + joined(t.components[k], words);
  }
  return text + ")";
}

void render_tuple_chase(const explanation& e, explain_format format, const render_options& options,
                        std::ostream& out) {
  // Must live as long as `w`, whose words keep a pointer to it.
  const name_labels labels(e);
  writer w{format, out,
           format == explain_format::latex      ? latex_words()
           : format == explain_format::markdown ? markdown_words()
                                                : plain_words()};
  // Numbering and labels have to be set before the first call that writes a number, a column or a
  // dependency.
  w.words.number_from = options.number_from;
  w.words.labels = &labels;
  const render_words& words = w.words;
  const tuple_chase_result& r = e.tuple_chase;
  // Its order must match the numbering of `general_dependency_shown`, FDs first, since one index
  // is used for both.
  const std::vector<general_dependency> deps = all_dependencies(e);
  // A given title replaces the default one, which exists in Markdown only.
  if (!options.title.empty()) {
    w.heading(words.name(options.title));
  } else if (format == explain_format::markdown) {
    out << "# The lossless-join test with added rows, step by step\n";
  }
  // A caller that has already written the legend sets this flag, so that it does not appear twice.
  if (!options.legend_written) write_legend(labels, format, out);
  w.heading("Schemas (rows of the tableau)");
  w.begin_list();
  for (int32_t row = 0; row < e.rows; ++row) {
    w.item(words.number(row) + "  " + schema_name_prefix(e, row, words) +
           joined(e.written_schemas[static_cast<size_t>(row)], words));
  }
  w.end_list();
  w.heading("Dependencies (functional, multivalued, join)");
  w.begin_list();
  for (size_t d = 0; d < deps.size(); ++d) {
    // Same split of the index as in `general_dependency_shown`, here to find the input line.
    const int64_t line = d < e.dependencies.size()
                             ? e.dependencies[d].line
                             : e.tuple_dependencies[d - e.dependencies.size()].line;
    w.item(words.number(static_cast<int64_t>(d)) + "  " + general_dependency_shown(e, d, words) +
           "  (line " + std::to_string(line) + ", " + dependency_kind_name(deps[d].kind) + ")");
  }
  w.end_list();
  w.heading("Initial tableau");
  write_tableau(w, e, r.initial, r.initial_rows);
  w.paragraph(
      "The chase with added rows: an FD renames a symbol in a column where two rows agree on its "
      "left side; an MVD X->>Y adds the row with X and Y of one of two rows that agree on X and "
      "the rest of the other; a JD adds every tuple of the join of the rows' projections on all "
      "its components at once. No symbol is made, so the chase ends; it stops when a row is all "
      "\"a\".");
  w.heading("Steps");
  if (r.events.empty()) w.paragraph("No dependency adds a row or writes a cell.");
  w.begin_list();
  // Takes runs of neighbouring events with the same step as one item: steps 1, 1, 2 give [0, 2)
  // and [2, 3). Events of one step must therefore stand together.
  for (size_t first = 0; first < r.events.size();) {
    size_t end = first + 1;
    while (end < r.events.size() && r.events[end].step == r.events[first].step) ++end;
    w.item(step_text(e, deps, first, end, format, w));
    first = end;
  }
  w.end_list();
  w.heading("Final tableau");
  // Still the initial row count, so that the rows the chase added are marked.
  write_tableau(w, e, r.tableau, r.initial_rows);
  w.heading(e.lossless ? "Verdict: lossless" : "Verdict: not lossless");
  if (e.lossless) {
    std::string proof;
    for (size_t k = 0; k < r.proof.size(); ++k) {
      // Proof steps count from 1 like the events, so they get the same - 1 and match the numbers
      // in the list of steps.
      proof += (k ? ", " : "") + words.number(r.proof[k] - 1);
    }
    // An empty proof means that no step was needed: the row was all "a" in the initial tableau.
    w.paragraph("Lossless: row " + words.number(e.all_a_row) + " is all \"a\"." +
                (r.proof.empty() ? std::string(" It was so from the start.")
                                 : " It rests on step" +
                                       std::string(r.proof.size() > 1 ? "s " : " ") + proof + "."));
    return;
  }
  w.paragraph(
      "Not lossless. A counterexample: the final tableau read as a relation r (each symbol a "
      "value, repeated rows once) satisfies every dependency, and the natural join of its "
      "projections on the schemas holds the tuple of all \"a\" (each schema's row has \"a\" on "
      "its schema), which r lacks.");
  std::vector<int32_t> distinct;
  // Copies the chosen rows of the final tableau one after another. They are cut out by `r.width`
  // and read back by `e.columns`, so the two must be equal.
  for (int32_t row : e.relation_rows) {
    const auto begin = r.tableau.begin() + static_cast<std::ptrdiff_t>(row) * r.width;
    distinct.insert(distinct.end(), begin, begin + r.width);
  }
  w.heading("The relation r");
  std::vector<std::string> header;
  header.reserve(static_cast<size_t>(e.columns));
  for (int32_t c = 0; c < e.columns; ++c) header.push_back(words.column(c));
  std::vector<std::vector<std::string>> rows;
  rows.reserve(e.relation_rows.size());
  for (size_t i = 0; i < e.relation_rows.size(); ++i) {
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(e.columns));
    for (int32_t c = 0; c < e.columns; ++c) {
      row.push_back(cell_text(w, distinct[i * static_cast<size_t>(e.columns) + c], c));
    }
    rows.push_back(row);
  }
  // Without columns there is no table to write, and `table` needs at least one header cell.
  if (!header.empty()) w.table(header, rows);
}

namespace {

void json_row(std::string& out, const tuple_chase_result& r, const std::vector<int32_t>& cells,
              int32_t row) {
  // `cells` may be a whole tableau or the cells of one added row, which is then row 0.
  append_json_tuple(out, cells.data() + static_cast<size_t>(row) * r.width, r.width);
}

void json_tableau(std::string& out, const tuple_chase_result& r, const std::vector<int32_t>& cells,
                  uint64_t limit) {
  // A width of 0 gives 0 rows instead of a division by zero.
  const int32_t rows = r.width ? static_cast<int32_t>(cells.size() / r.width) : 0;
  append_json_tableau(out, cells, rows, r.width, "  ", limit);
}

// The events that add rows (or those that rename, `added` false) as a JSON
// array, one object a line: `write` writes an object but its closing brace.
template <class write_event>
void json_events(std::string& out, const tuple_chase_result& r, bool added, uint64_t limit,
                 const write_event& write) {
  out += '[';
  bool first = true;
  for (const chase_event& ev : r.events) {
    if (ev.added != added) continue;
    // Tested before each object, so output stops growing soon after the limit is passed. What the
    // last object adds is caught by the caller's final test.
    if (out.size() > limit) throw output_too_large{};
    // The comma depends on `first` and not on the index, because events of the other sort are
    // skipped.
    out += first ? "\n  " : ",\n  ";
    first = false;
    write(ev);
    out += '}';
  }
  out += ']';
}

}  // namespace

void append_json_all_dependencies(std::string& out, const input_reading& e) {
  for (size_t k = 0; k < e.tuple_dependencies.size(); ++k) {
    const input_tuple_dependency& t = e.tuple_dependencies[k];
    // Writes only the MVDs and JDs, on the assumption that the FD objects are already in `out`.
    // The first one therefore starts with a comma unless there are no FDs.
    out += e.dependencies.empty() && k == 0 ? "\n  " : ",\n  ";
    if (t.join) {
      out += "{\"components\": [";
      // A JD gives its components twice, as names and as column numbers, in the same order.
      for (size_t i = 0; i < t.components.size(); ++i) {
        if (i) out += ", ";
        append_json_names(out, t.components[i]);
      }
      out += "], \"component_columns\": [";
      for (size_t i = 0; i < t.component_columns.size(); ++i) {
        if (i) out += ", ";
        append_json_numbers(out, t.component_columns[i]);
      }
      out += "]";
    } else {
      out += "{\"left\": ";
      append_json_names(out, t.left);
      out += ", \"left_columns\": ";
      append_json_numbers(out, t.left_columns);
      out += ", \"right\": ";
      append_json_names(out, t.right);
      out += ", \"right_columns\": ";
      append_json_numbers(out, t.right_columns);
    }
    out += ", \"line\": ";
    append_json_number(out, t.line);
    out += t.join ? ", \"kind\": \"jd\"}" : ", \"kind\": \"mvd\"}";
  }
}

std::string render_tuple_chase_json(const explanation& e, uint64_t limit) {
  std::string out = "{\"version\": 1,\n";
  append_json_warnings(out, e.warnings);
  out += ",\n";
  append_json_input(out, e);
  const tuple_chase_result& r = e.tuple_chase;
  out += ",\n\"initial\": ";
  json_tableau(out, r, r.initial, limit);
  // The FD chase's keys, empty: every step is in "finish" and "added".
  out += ",\n\"passes\": [],\n\"repeat\": null,\n\"finish\": ";
  // One object per written cell, so a renaming of three rows gives three objects with the same
  // step. The write has no group (-1), and its source rows follow under "because". The fields
  // leave the object open, and `json_events` closes it.
  json_events(out, r, false, limit, [&](const chase_event& ev) {
    append_json_write_fields(out, explained_write{ev.step - 1, ev.dependency, ev.column, ev.row,
                                                  ev.from_symbol, ev.to_symbol, 0, 0, -1, false});
    out += ", \"because\": ";
    append_json_numbers(out, ev.from);
  });
  out += ",\n\"added\": ";
  json_events(out, r, true, limit, [&](const chase_event& ev) {
    out += "{\"step\": ";
    // Counted from 0, like the steps in "finish", so the two arrays can be merged by step.
    append_json_number(out, ev.step - 1);
    out += ", \"row\": ";
    append_json_number(out, ev.row);
    out += ", \"dependency\": ";
    append_json_number(out, ev.dependency);
    out += ", \"from\": ";
    append_json_numbers(out, ev.from);
    out += ", \"cells\": ";
    // Row 0, since `ev.cells` holds just the added row.
    json_row(out, r, ev.cells, 0);
  });
  out += ",\n\"final\": ";
  json_tableau(out, r, r.tableau, limit);
  // The steps the proof rests on, counted from 0 as every step in the JSON.
  std::vector<int64_t> proof(r.proof);
  // Works on a copy, as `e` is const and the text renderers expect the proof counted from 1.
  for (int64_t& step : proof) --step;
  append_json_verdict(out, e, proof, limit);
  out += ",\n\"tableaux_left_out\": false,\n\"groups\": []}\n";
  // The parts written since the last test count too, so a result over the limit is never returned.
  if (out.size() > limit) throw output_too_large{};
  return out;
}
