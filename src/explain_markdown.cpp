// The explanation as markdown: headings, lists and tables; the cells written
// in a pass in bold.
#include <ostream>
#include <string>

#include "explain_render.h"

namespace {

// Every ASCII punctuation character of a name is escaped with a backslash,
// so that no name reads as markup; the empty name shows as "".
std::string markdown_name(const std::string& name) {
  if (name.empty()) return "\"\"";
  std::string text;
  for (char c : name) {
    // The ranges are the four runs of ASCII punctuation between and around the digits and letters,
    // so a_b|c becomes a\_b\|c; a bare | would end a table cell. The cast keeps bytes from 0x80 up
    // positive; they match no range, so UTF-8 sequences pass through whole.
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) ||
        (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E)) {
      text += '\\';
    }
    text += c;
  }
  return text;
}

const render_words& markdown_words() {
  static const render_words words{
      markdown_name,
      [](int32_t code, int32_t column) { return symbol_text(code, column); },
      "->"};
  return words;
}

std::string names_list(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i ? ", " : "") + markdown_name(names[i]);
  }
  return text;
}

// Cells are written as given, so callers must have escaped the names in them.
void print_row(std::ostream& out, const std::vector<std::string>& cells) {
  out << '|';
  for (const std::string& cell : cells) out << ' ' << cell << " |";
  out << '\n';
}

// The line of dashes is what makes the rows a table, and it needs as many cells as the header;
// both are taken from the same list.
void print_header(std::ostream& out, const std::vector<std::string>& cells) {
  print_row(out, cells);
  out << '|';
  for (size_t i = 0; i < cells.size(); ++i) out << "---|";
  out << '\n';
}

// The blank lines before and after separate the table from the text around it; without the last
// one, the next line could be read as another row. `changed` holds one flag per cell, laid out
// like the tableau, or is null when nothing is to be bold.
void print_tableau(std::ostream& out, const explanation& e,
                   const std::vector<int32_t>& tableau,
                   const std::vector<char>* changed) {
  std::vector<std::string> header{"row", "schema"};
  for (const std::string& name : e.attributes) header.push_back(markdown_name(name));
  out << '\n';
  print_header(out, header);
  for (int32_t r = 0; r < e.rows; ++r) {
    std::vector<std::string> row{std::to_string(r), names_list(e.schemas[r])};
    for (int32_t c = 0; c < e.columns; ++c) {
      const size_t i = static_cast<size_t>(r) * static_cast<size_t>(e.columns) +
                       static_cast<size_t>(c);
      const std::string symbol = symbol_text(tableau[i], c);
      row.push_back(changed && (*changed)[i] ? "**" + symbol + "**" : symbol);
    }
    print_row(out, row);
  }
  out << '\n';
}

// Lists the writes from `first` up to but not including `end`. for_each_step hands over one step's
// writes at a time as i to j; the sentence for the step is made from its first write. The two
// spaces of indent make the writes a list inside the step's item.
void print_steps(std::ostream& out, const explanation& e, size_t first,
                 size_t end) {
  out << '\n';
  for_each_step(e, first, end, [&](size_t i, size_t j) {
    out << "- " << step_sentence(e, e.writes[i], markdown_words()) << '\n';
    for (size_t k = i; k < j; ++k) {
      out << "  - " << write_sentence(e.writes[k], markdown_words()) << '\n';
    }
  });
}

}  // namespace

// Writes the document straight to `out`, without the hooks of render_outline, so a change to the
// outline's wording or order has to be made here as well. The parts follow the chase: input,
// initial tableau, passes, final tableau, verdict. The lossless verdict returns early; what comes
// after it is the counterexample.
void render_markdown(const explanation& e, std::ostream& out) {
  out << "# The lossless-join test, step by step\n\n## Input\n\n"
         "Schemas (rows of the tableau):\n\n";
  for (int32_t r = 0; r < e.rows; ++r) {
    out << "- row " << r << ": " << names_list(e.schemas[r]) << '\n';
  }
  out << "\nAttributes (columns, in order): "
      << (e.attributes.empty() ? std::string("none") : names_list(e.attributes))
      << "\n\nDependencies:\n\n";
  for (size_t d = 0; d < e.dependencies.size(); ++d) {
    const explained_dependency& dep = e.dependencies[d];
    std::string left, right;
    for (size_t i = 0; i < dep.left.size(); ++i) left += (i ? "," : "") + markdown_name(dep.left[i]);
    for (size_t i = 0; i < dep.right.size(); ++i) right += (i ? "," : "") + markdown_name(dep.right[i]);
    out << "- dependency " << d << ": " << left << "->" << right << " (line "
        << dep.line << ")\n";
  }

  out << "\n## Initial tableau\n";
  print_tableau(out, e, e.initial, nullptr);
  if (e.tableaux_left_out) {
    out << "The tableaux after the passes are left out: together they would "
           "hold more than "
        << e.pass_tableau_cells << " cells. The writes rebuild them.\n\n";
  }

  for (size_t p = 0; p < e.passes.size(); ++p) {
    const explained_pass& pass = e.passes[p];
    out << "## Pass " << p + 1 << '\n';
    // An empty range of writes means that the pass changed nothing, so there is neither a list nor
    // a tableau to show.
    if (pass.first_write == pass.end_write) {
      out << "\nNo change.\n\n";
    } else {
      print_steps(out, e, pass.first_write, pass.end_write);
      if (!e.tableaux_left_out) {
        out << "\nTableau after pass " << p + 1
            << " (cells written in this pass in bold):\n";
        // Marks the cells that this pass's writes touched, which print_tableau then sets in bold.
        const auto changed = written_cells(e, pass.first_write, pass.end_write);
        print_tableau(out, e, pass.tableau, &changed);
      } else {
        out << '\n';
      }
    }
    // p counts from 0 and repeat_pass from 1, as in the headings: with repeat_pass 3 the renaming
    // is printed after the pass at p = 2. Its writes run from finish_first_write to the end of
    // e.writes, and its result is the final tableau.
    if (static_cast<int64_t>(p + 1) == e.repeat_pass) {
      out << "## Finishing by renaming\n\nThe tableau after pass "
          << e.repeat_pass << " is the one after pass " << e.same_as_pass
          << ": the passes would repeat forever. The chase is finished by "
             "renaming symbols column-wide.\n";
      print_steps(out, e, e.finish_first_write, e.writes.size());
      if (!e.tableaux_left_out) {
        out << "\nTableau after the renaming (cells written by it in bold):\n";
        const auto changed = written_cells(e, e.finish_first_write, e.writes.size());
        print_tableau(out, e, e.final_tableau, &changed);
      } else {
        out << '\n';
      }
    }
  }

  out << "## Final tableau\n";
  print_tableau(out, e, e.final_tableau, nullptr);

  if (e.lossless) {
    out << "## Verdict: lossless\n\nRow " << e.all_a_row << " is all \"a\". ";
    // With no writes in the proof, the all-"a" row was there from the start and there is nothing
    // to list.
    if (e.proof.empty()) {
      out << "It is so in the initial tableau.\n";
      return;
    }
    out << "The verdict rests on " << e.proof.size() << " of " << e.writes.size()
        << " writes:\n\n";
    // A step's sentence is printed when the step differs from that of the write before, so proof
    // writes of steps 2, 2 and 5 come under two sentences. This relies on the writes of one step
    // being next to each other in the proof.
    int64_t shown_step = -1;
    for (size_t k : e.proof) {
      const explained_write& w = e.writes[k];
      if (w.step != shown_step) out << "- " << step_sentence(e, w, markdown_words()) << '\n';
      shown_step = w.step;
      out << "  - " << write_sentence(w, markdown_words()) << '\n';
    }
    return;
  }

  out << "## Verdict: not lossless\n\nA counterexample: the final tableau "
         "read as a relation (each symbol a value, repeated rows once) "
         "satisfies every dependency:\n\n";
  std::vector<std::string> header;
  for (const std::string& name : e.attributes) header.push_back(markdown_name(name));
  // A table needs at least one column, so a relation without attributes gets a placeholder
  // heading.
  if (header.empty()) header.push_back("(no attributes)");
  print_header(out, header);
  // relation_rows holds row numbers of the final tableau, not tuples, so the symbols are looked up
  // there.
  for (int32_t r : e.relation_rows) {
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(e.columns));
    for (int32_t c = 0; c < e.columns; ++c) {
      row.push_back(symbol_text(e.cell(e.final_tableau, r, c), c));
    }
    print_row(out, row);
  }
  for (size_t s = 0; s < e.projections.size(); ++s) {
    out << "\nIts projection on schema " << s << " ("
        << names_list(e.schemas[s]) << "):\n\n";
    header.clear();
    for (const std::string& name : e.schemas[s]) header.push_back(markdown_name(name));
    print_header(out, header);
    // Position k of a projected tuple belongs to tableau column columns[k], and that number goes
    // into the symbol. For columns 0 and 2, the second value is written as a symbol of column 2,
    // not 1.
    const auto& columns = e.schema_columns[s];
    for (const auto& tuple : e.projections[s]) {
      std::vector<std::string> row;
      for (size_t k = 0; k < columns.size(); ++k) {
        row.push_back(symbol_text(tuple[k], columns[k]));
      }
      print_row(out, row);
    }
  }
  out << "\nThe natural join of the projections holds the tuple of all \"a\" (";
  // Writes one a for each column: three columns give (a, a, a).
  for (int32_t c = 0; c < e.columns; ++c) out << (c ? ", " : "") << "a";
  out << "); the relation does not.\n";
}
