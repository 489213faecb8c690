// The explanation as markdown: headings, lists and tables; the cells written
// in a pass in bold.
#include <algorithm>
#include <ostream>
#include <string>

#include "explain_render.h"
#include "messages.h"

// Every ASCII punctuation character of a name is escaped with a backslash,
// so that no name reads as markup; a control byte, which would end a table
// row (a CR) or reach a terminal, shows as its control picture (U+2400 and
// on: ␍ for a CR); the empty name shows as "".
std::string markdown_name(const std::string& name) {
  // An empty cell or list entry would look as if nothing were there, so the quotes stand in for
  // it; they go out unescaped, unlike a quote inside a name.
  if (name.empty()) return "\"\"";
  std::string text;
  // A name of blanks alone makes both searches give npos, which the condition below tests first,
  // so each of its blanks becomes an open box.
  const size_t first_shown = name.find_first_not_of(' ');
  const size_t last_shown = name.find_last_not_of(' ');
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      // A length of 0 means that no well-formed character starts here; the single byte is then
      // written as hex and the scan goes on at the next byte, so 0xFF comes out as \\xff.
      const size_t length = utf8_character_length(name, i);
      if (length == 0) {
        text += "\\" + byte_as_hex(u);  // the backslash escaped
      } else {
        text.append(name, i, length);
        // The loop's own increment steps over the last byte of the character.
        i += length - 1;
      }
      continue;
    }
    // Blanks that a table cell or a paragraph would drop or merge, at the
    // ends or beside another blank, show as the open box.
    if (c == ' ' &&
        (first_shown == std::string::npos || i < first_shown || i > last_shown ||
         (i > 0 && name[i - 1] == ' ') || (i + 1 < name.size() && name[i + 1] == ' '))) {
      text += "\xE2\x90\xA3";  // ␣
      continue;
    }
    if (u < 0x20 || u == 0x7F) {
      // The control pictures follow the order of the control codes, and DEL has its own at U+2421.
      // They lie in the three-byte range of UTF-8: a CR, 0x0D, gives U+240D and so the bytes E2 90
      // 8D.
      const unsigned picture = u == 0x7F ? 0x2421 : 0x2400 + u;
      text += static_cast<char>(0xE0 | (picture >> 12));
      text += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (picture & 0x3F));
      continue;
    }
    // The four ranges are the ASCII characters between and around the digits and letters, so a_b|c
    // becomes a\_b\|c and the bar can't split a table cell.
    if ((u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
        (u >= 0x7B && u <= 0x7E)) {
      text += '\\';
    }
    text += c;
  }
  return text;
}

// One shared instance, built on the first call, that counts from 0 and has no labels. A renderer
// that needs other settings changes its own copy, as render_markdown does.
const render_words& markdown_words() {
  static const render_words words{markdown_name, symbol_text, "->"};
  return words;
}

namespace {

// Names pass through words.shown, so a long one appears by its label and the result is already
// escaped; no names give an empty string.
std::string names_list(const std::vector<std::string>& names, const render_words& words) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i ? ", " : "") + words.shown(names[i]);
  }
  return text;
}

// Works by column number, which needs words.labels set: words.column reads it without a null
// check.
std::string columns_list(int32_t columns, const render_words& words) {
  std::string text;
  for (int32_t c = 0; c < columns; ++c) text += (c ? ", " : "") + words.column(c);
  return text;
}

// Cells are written as they come, so the caller must have escaped them; two cells a and b give "|
// a | b |".
void print_row(std::ostream& out, const std::vector<std::string>& cells) {
  out << '|';
  for (const std::string& cell : cells) out << ' ' << cell << " |";
  out << '\n';
}

// Markdown takes the lines for a table only when the delimiter row has as many cells as the
// header, hence one "---|" for each cell.
void print_header(std::ostream& out, const std::vector<std::string>& cells) {
  print_row(out, cells);
  out << '|';
  for (size_t i = 0; i < cells.size(); ++i) out << "---|";
  out << '\n';
}

// Both `tableau` and `changed` are flat arrays, row after row, with the same index for the same
// cell; a null `changed` leaves the table without bold. The blank line at the end closes the
// table, since text right below would be read as another row.
void print_tableau(std::ostream& out, const explanation& e, const std::vector<int32_t>& tableau,
                   const std::vector<char>* changed, const render_words& words) {
  std::vector<std::string> header{"row", "schema"};
  for (int32_t c = 0; c < e.columns; ++c) header.push_back(words.column(c));
  out << '\n';
  print_header(out, header);
  for (int32_t r = 0; r < e.rows; ++r) {
    std::vector<std::string> row{
        words.number(r), schema_name_prefix(e, r, words) + names_list(e.written_schemas[r], words)};
    for (int32_t c = 0; c < e.columns; ++c) {
      // With 4 columns, row 2 and column 1 give index 9. The casts come before the product so that
      // it is not computed in 32 bits.
      const size_t i =
          static_cast<size_t>(r) * static_cast<size_t>(e.columns) + static_cast<size_t>(c);
      const std::string symbol = words.symbol(tableau[i], c);
      row.push_back(changed && (*changed)[i] ? "**" + symbol + "**" : symbol);
    }
    print_row(out, row);
  }
  out << '\n';
}

// Tables side by side as one table, an empty column between two: a header
// of captions (when there are), the names in bold in the first row; a
// marked row says so after its table.
void print_tables(std::ostream& out, const std::vector<shown_table>& tables,
                  const render_words& words) {
  // The first loop finds the number of body lines, which is the row count of the tallest table,
  // and whether a caption row is needed.
  bool captions = false;
  size_t height = 0;
  for (const shown_table& t : tables) {
    captions = captions || !t.caption.empty();
    height = std::max(height, t.rows.size());
  }
  // Each table's cells of line `i`: -1 the header, else a row.
  auto cells_of = [&](const shown_table& t, int64_t i, bool names_in_bold) {
    std::vector<std::string> cells;
    const size_t width = std::max<size_t>(t.names.size(), 1);
    if (i < 0) {
      for (const std::string& name : t.names) {
        cells.push_back(names_in_bold ? "**" + words.shown(name) + "**" : words.shown(name));
      }
      // A table without names still takes one column, with this text as its header and a blank
      // cell in its rows.
      if (t.names.empty()) cells.emplace_back("(no attributes)");
    } else if (static_cast<size_t>(i) < t.rows.size()) {
      cells = t.rows[static_cast<size_t>(i)];
      if (t.names.empty()) cells.emplace_back();
    } else {
      // This table has run out of rows while a taller neighbour goes on, so blanks hold its place.
      cells.assign(width, "");
    }
    // The extra column exists as soon as `marked` is not empty, even on lines that carry no mark;
    // the header line, -1, and lines past the end of `marked` get a blank.
    if (!t.marked.empty()) {
      cells.emplace_back(i >= 0 && static_cast<size_t>(i) < t.marked.size() &&
                                 t.marked[static_cast<size_t>(i)]
                             ? not_in_relation
                             : "");
    }
    return cells;
  };
  auto line = [&](int64_t i, bool names_in_bold) {
    std::vector<std::string> cells;
    for (size_t k = 0; k < tables.size(); ++k) {
      if (k) cells.emplace_back();
      const std::vector<std::string> part = cells_of(tables[k], i, names_in_bold);
      cells.insert(cells.end(), part.begin(), part.end());
    }
    return cells;
  };
  out << '\n';
  // A markdown table has a single header row. When captions take it, the names move to the first
  // body row, and bold sets them apart from the data.
  if (captions) {
    std::vector<std::string> header;
    for (size_t k = 0; k < tables.size(); ++k) {
      if (k) header.emplace_back();
      // The header cells are fetched for their number alone and then cleared. A caption over a
      // table of three columns gives the caption and two blanks; part[0] exists because the width
      // is at least 1.
      std::vector<std::string> part = cells_of(tables[k], -1, false);
      for (std::string& cell : part) cell.clear();
      part[0] = tables[k].caption;
      header.insert(header.end(), part.begin(), part.end());
    }
    print_header(out, header);
    print_row(out, line(-1, true));
  } else {
    print_header(out, line(-1, false));
  }
  for (size_t i = 0; i < height; ++i) print_row(out, line(static_cast<int64_t>(i), false));
}

}  // namespace

// Fills the hooks with markdown writers and lets render_outline call them in order. The lambdas
// capture locals, the labels and h.words among them, by reference, so the hooks must not be used
// after this function returns.
void render_markdown(const explanation& e, const render_options& options, std::ostream& out) {
  outline_hooks h;
  const name_labels labels(e);
  // A copy, so that the numbering and labels of this explanation don't leak into the shared words.
  h.words = markdown_words();
  h.words.number_from = options.number_from;
  h.words.labels = &labels;
  const render_words& words = h.words;
  // Headings one level down when the explanation is a section of a document.
  const std::string level = options.title.empty() ? "#" : "##";
  h.all_a = "\"a\"";
  h.a_tuple = [](const std::string& a_list) { return " (" + a_list + ")"; };
  h.schema_names = [&](const std::vector<std::string>& names) { return names_list(names, words); };
  // The title and the legend are skipped when the caller has written them already, while the
  // section's own heading is written in either case.
  h.input = [&] {
    if (!options.title_written) {
      out << level << ' '
          << (options.title.empty() ? "The lossless-join test, step by step"
                                    : markdown_name(options.title))
          << "\n\n";
    }
    out << level << "# Input\n\n";
    if (!options.legend_written) write_legend(labels, explain_format::markdown, out);
    out << "Schemas (rows of the tableau):\n\n";
    for (int32_t r = 0; r < e.rows; ++r) {
      out << "- row " << words.number(r) << ": " << schema_name_prefix(e, r, words)
          << names_list(e.written_schemas[r], words) << '\n';
    }
    out << "\nAttributes (columns, in order): "
        << (e.attributes.empty() ? std::string("none") : columns_list(e.columns, words))
        << "\n\nDependencies:\n\n";
    for (size_t d = 0; d < e.dependencies.size(); ++d) {
      out << "- dependency " << words.number(static_cast<int64_t>(d)) << ": "
          << dependency_shown(d, words) << " (line " << e.dependencies[d].line << ")\n";
    }
    // Ends the dependency list, so that the next heading stands apart from it.
    out << '\n';
  };
  h.heading = [&](const std::string& title) { out << level << "# " << title << '\n'; };
  h.tableau = [&](const std::vector<int32_t>& tableau, const std::vector<char>* written) {
    print_tableau(out, e, tableau, written, words);
  };
  h.left_out_note = [&](const std::string& text) { out << text << "\n\n"; };
  // An unchanged pass gets its whole text here, as the outline adds no steps or tableau to it; for
  // a changed one the blank line comes from steps_begin.
  h.pass_heading = [&](size_t pass, bool changed) {
    out << level << "# Pass " << pass << '\n' << (changed ? "" : "\nNo change.\n\n");
  };
  h.renaming_intro = [&](const std::string& text) {
    out << level << "# Finishing by renaming\n\n" << text << '\n';
  };
  // The leading newline ends the list of steps before it; otherwise the caption would run on as
  // part of the last item.
  h.caption = [&](const std::string& after, const std::string& by) {
    out << "\nTableau after " << after << " (cells written " << by << " in bold):\n";
  };
  // Gives the blank line after the steps that the caption would have brought.
  h.steps_without_tableau = [&] { out << '\n'; };
  h.steps_begin = "\n";
  h.step = [&](const std::string& text) { out << "- " << text << '\n'; };
  // Two blanks of indent match the width of "- ", which nests the write under its step.
  h.write = [&](const std::string& text) { out << "  - " << text << '\n'; };
  // Ends in a blank and not a newline because render_outline continues the same paragraph with
  // what the verdict rests on.
  h.lossless = [&](int32_t row) {
    out << level << "# Verdict: lossless\n\nRow " << words.number(row) << " is all \"a\". ";
  };
  h.not_lossless = [&](const std::string& text) {
    out << level << "# Verdict: not lossless\n\n" << text << '\n';
  };
  h.tables = [&](const std::vector<shown_table>& tables) { print_tables(out, tables, words); };
  h.schema_label = [](const std::string& number) { return "R" + number; };
  h.values = options.values;
  // The blank line before the text also ends a table printed just above, so the sentence is not
  // taken for a row.
  h.closing = [&](const std::string& text) { out << '\n' << text << '\n'; };
  render_outline(e, h, out);
}
