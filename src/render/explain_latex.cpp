// The explanation as a LaTeX fragment: itemized steps, tabular tableaux set
// in pieces that fit the page, the cells written in a pass in bold (names
// and symbols: latex_names.cpp).
#include <algorithm>
#include <cctype>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>

#include "explain_render.h"

namespace {

std::string names_list(const std::vector<std::string>& names, const render_words& words) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i ? ", " : "") + words.shown(names[i]);
  }
  return text;
}

// A table of at most this many rows fits on a page; a longer one is set as
// several, the header repeated, so that no row is lost at a page's foot.
constexpr size_t rows_per_tabular = 40;

// Widths in points at 10 pt of the characters of Computer Modern (T1
// fonts: the same widths, near enough), from the space to the tilde.
constexpr double ascii_width_pt[95] = {
    3.33, 2.78, 5.00, 8.33, 5.00, 8.33, 7.78, 2.78,  3.89, 3.89, 5.00, 7.78, 2.78, 3.33, 2.78, 5.00,
    5.00, 5.00, 5.00, 5.00, 5.00, 5.00, 5.00, 5.00,  5.00, 5.00, 2.78, 2.78, 7.78, 7.78, 7.78, 4.72,
    7.78, 7.50, 7.08, 7.22, 7.64, 6.81, 6.53, 7.85,  7.50, 3.61, 5.14, 7.78, 6.25, 9.17, 7.50, 7.78,
    6.81, 7.78, 7.36, 5.56, 7.22, 7.50, 7.50, 10.28, 7.50, 7.50, 6.11, 2.78, 5.00, 2.78, 5.00, 5.00,
    2.78, 5.00, 5.56, 4.44, 5.56, 4.44, 3.06, 5.00,  5.56, 2.78, 3.06, 5.28, 2.78, 8.33, 5.56, 5.00,
    5.56, 5.28, 3.92, 3.94, 3.89, 5.56, 5.28, 7.22,  5.28, 5.28, 4.44, 5.00, 2.78, 5.00, 5.00};

// Estimated width in points at 10 pt of what a cell's LaTeX prints: each
// character by its width, the commands that print a sign (\textbar, \to,
// \{ ...) by theirs, the others ($, braces, \mathbf, \allowbreak) nothing;
// a subscript at `script` times the size of the rest. What latex_name writes for a character
// pdflatex cannot set, [U+XXXX], counts as the nine signs it prints.
double latex_width_pt(const std::string& latex, double script) {
  double width = 0;
  int depth = 0, script_depth = -1;  // brace depth, and that of a subscript
  bool subscript_next = false;
  for (size_t i = 0; i < latex.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(latex[i]);
    const double scale = script_depth >= 0 ? script : 1.0;
    if (c == '\\') {
      size_t end = i + 1;
      while (end < latex.size() && std::isalpha(static_cast<unsigned char>(latex[end]))) ++end;
      const std::string command = latex.substr(i + 1, end - i - 1);
      if (command.empty() && end < latex.size()) {
        // \_ \{ \} \$ \& \# \%: the sign itself.
        const unsigned char sign = static_cast<unsigned char>(latex[end]);
        width += scale * (sign >= 32 && sign < 127 ? ascii_width_pt[sign - 32] : 5.0);
        i = end;
        continue;
      }
      if (command == "to") {
        width += scale * 10.0;
      } else if (command.rfind("text", 0) == 0) {
        width += scale * (command == "textbar" ? 2.78 : 5.0);
      }
      i = end - 1;
      continue;
    }
    if (c == '$') continue;
    if (c == '_') {
      subscript_next = true;
      continue;
    }
    if (c == '{') {
      ++depth;
      if (subscript_next) script_depth = depth;
      subscript_next = false;
      continue;
    }
    if (c == '}') {
      if (depth == script_depth) script_depth = -1;
      --depth;
      continue;
    }
    subscript_next = false;
    if ((c & 0xC0) == 0x80) continue;  // inside a UTF-8 character
    // A letter of Latin-1 or Latin Extended-A: about an upper-case one.
    width += scale * (c >= 32 && c < 127 ? ascii_width_pt[c - 32] : 7.5);
  }
  return width;
}

// LaTeX's sizes for tables, largest first: how much narrower than at 10 pt
// each sets text, and its subscripts than its text. The fonts of small
// sizes are drawn wider than their size says (cmr7's digits are 81% as
// wide as cmr10's, cmr5's 68%), and \tiny's subscripts are as large as its
// text (both 5 pt).
struct table_size {
  double scale, script;
  const char* name;
};
constexpr table_size table_sizes[] = {{1.0, 0.81, ""},
                                      {0.92, 0.83, "\\small"},
                                      {0.85, 0.89, "\\footnotesize"},
                                      {0.81, 0.84, "\\scriptsize"},
                                      {0.68, 1.0, "\\tiny"}};

const table_size& size_named(const char* font_size) {
  for (const auto& size : table_sizes) {
    if (std::string(font_size) == size.name) return size;
  }
  return table_sizes[0];
}

// The width a table may take: an article page's text width, less a
// paragraph's indent, and a share for what the estimate misses.
constexpr double line_pt = (345 - 15) / 1.05;
// The padding and rules around a cell, the same in every size.
constexpr double cell_padding_pt = 12.4;

// The printed width in the size of each column's widest cell, with the
// padding and rules around it.
std::vector<double> column_widths(const std::vector<std::string>& header,
                                  const std::vector<std::vector<std::string>>& body,
                                  const table_size& size) {
  std::vector<double> widths(header.size(), 0);
  for (size_t c = 0; c < header.size(); ++c) {
    widths[c] = latex_width_pt(header[c], size.script);
    for (const auto& row : body) {
      if (c < row.size()) widths[c] = std::max(widths[c], latex_width_pt(row[c], size.script));
    }
    widths[c] = widths[c] * size.scale + cell_padding_pt;
  }
  return widths;
}

// The size a table is set in: the largest at which it fits the line, else
// the smallest (and it is set in pieces of columns).
const char* font_size_for(const std::vector<std::string>& header,
                          const std::vector<std::vector<std::string>>& body) {
  for (const auto& size : table_sizes) {
    double width = 0;
    for (const double w : column_widths(header, body, size)) width += w;
    if (width <= line_pt) return size.name;
  }
  return table_sizes[std::size(table_sizes) - 1].name;
}

// The columns after the label columns in pieces [first, end), each of
// which fits the line, less `reserved_pt`, with the label columns, at the
// font size: one piece when the whole table does.
std::vector<std::pair<size_t, size_t>> column_pieces(
    const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& body,
    size_t label_columns, const char* font_size, double reserved_pt = 0) {
  const size_t columns = header.size();
  const std::vector<double> width = column_widths(header, body, size_named(font_size));
  double labels = 0;
  for (size_t c = 0; c < label_columns; ++c) labels += width[c];
  std::vector<std::pair<size_t, size_t>> pieces;
  size_t first = label_columns;
  while (first < columns || pieces.empty()) {
    size_t end = first;
    double used = labels;
    while (end < columns && (end == first || used + width[end] <= line_pt - reserved_pt)) {
      used += width[end++];
    }
    pieces.emplace_back(first, end);
    if (end == first) break;
    first = end;
  }
  return pieces;
}

// A table in pieces: the columns that fit the page's width at a time, the
// label columns repeated, and at most rows_per_tabular rows at a time, the
// header repeated.
void print_tabular(std::ostream& out, const std::vector<std::string>& header,
                   const std::vector<std::vector<std::string>>& body, size_t label_columns,
                   const char* font_size) {
  const auto pieces = column_pieces(header, body, label_columns, font_size);
  for (const auto& piece : pieces) {
    auto line = [&](const std::vector<std::string>& cells) {
      for (size_t c = 0; c < label_columns; ++c) out << (c ? " & " : "") << cells[c];
      for (size_t c = piece.first; c < piece.second; ++c) {
        out << (c ? " & " : "") << cells[c];
      }
      out << " \\\\\n";
    };
    size_t first = 0;
    do {
      const size_t end = std::min(body.size(), first + rows_per_tabular);
      out << '\n'
          << (*font_size ? "{" : "") << font_size << (*font_size ? "\n" : "")
          << "\\begin{tabular}{|";
      for (size_t c = 0; c < label_columns; ++c) out << "l|";
      for (size_t c = piece.first; c < piece.second; ++c) out << "c|";
      out << "}\n\\hline\n";
      line(header);
      out << "\\hline\n";
      for (size_t r = first; r < end; ++r) line(body[r]);
      out << "\\hline\n\\end{tabular}" << (*font_size ? "}" : "") << "\n\n";
      first = end;
    } while (first < body.size());
  }
}

// How the tableaux of an explanation are set, the same for all: a row's
// schema in full when the tableau fits the page so, else only R and the
// row's number (the schemas are listed in the input), and the font size.
struct tableau_layout {
  bool short_labels = false;
  const char* font_size = "";
};

std::string row_label(const explanation& e, int32_t row, const render_words& words) {
  const std::string name = schema_name(e, row, words);
  return name.empty() ? "$R_{" + words.number(row) + "}$" : name;
}

void print_tableau(std::ostream& out, const explanation& e, const std::vector<int32_t>& tableau,
                   const std::vector<char>* changed, const render_words& words,
                   const tableau_layout& layout) {
  std::vector<std::string> header{"row"};
  if (!layout.short_labels) header.emplace_back("schema");
  for (int32_t c = 0; c < e.columns; ++c) header.push_back(words.column(c));
  std::vector<std::vector<std::string>> body;
  for (int32_t r = 0; r < e.rows; ++r) {
    std::vector<std::string> row;
    if (layout.short_labels) {
      row.push_back(row_label(e, r, words));
    } else {
      row = {words.number(r),
             schema_name_prefix(e, r, words) + names_list(e.written_schemas[r], words)};
    }
    for (int32_t c = 0; c < e.columns; ++c) {
      const size_t i =
          static_cast<size_t>(r) * static_cast<size_t>(e.columns) + static_cast<size_t>(c);
      row.push_back(latex_symbol(tableau[i], c, words.number_from, changed && (*changed)[i]));
    }
    body.push_back(std::move(row));
  }
  print_tabular(out, header, body, header.size() - static_cast<size_t>(e.columns),
                layout.font_size);
}

tableau_layout layout_of(const explanation& e, const render_words& words) {
  tableau_layout layout;
  std::vector<std::string> header{"row", "schema"}, short_header{"row"};
  for (int32_t c = 0; c < e.columns; ++c) {
    header.push_back(words.column(c));
    short_header.push_back(words.column(c));
  }
  std::vector<std::vector<std::string>> body, short_body;
  for (int32_t r = 0; r < e.rows; ++r) {
    std::vector<std::string> row{
        words.number(r), schema_name_prefix(e, r, words) + names_list(e.written_schemas[r], words)};
    std::vector<std::string> short_row{row_label(e, r, words)};
    for (int32_t c = 0; c < e.columns; ++c) {
      const std::string symbol = latex_symbol(e.cell(e.initial, r, c), c, words.number_from, true);
      row.push_back(symbol);
      short_row.push_back(symbol);
    }
    body.push_back(std::move(row));
    short_body.push_back(std::move(short_row));
  }
  if (*font_size_for(header, body) == '\0') return layout;
  layout.short_labels = true;
  layout.font_size = font_size_for(short_header, short_body);
  return layout;
}

// A counterexample's table, its columns and rows [first, second) of each:
// its caption above it, a marked row's words after it, outside the rules.
void print_shown_tabular(std::ostream& out, const shown_table& t, std::pair<size_t, size_t> columns,
                         std::pair<size_t, size_t> rows, const render_words& words) {
  const bool marks = !t.marked.empty() && columns.second == t.names.size();
  const size_t count = columns.second - columns.first;
  out << "\\begin{tabular}[t]{@{}c@{}}" << (t.caption.empty() ? "" : t.caption + "\\\\[2pt]\n")
      << "\\begin{tabular}{|";
  for (size_t c = 0; c < count; ++c) out << "c|";
  out << (marks ? "l" : "") << "}\n";
  const std::string rule = marks ? "\\cline{1-" + std::to_string(count) + "}\n" : "\\hline\n";
  out << rule;
  for (size_t c = columns.first; c < columns.second; ++c) {
    out << (c > columns.first ? " & " : "") << words.shown(t.names[c]);
  }
  out << (marks ? " &" : "") << " \\\\\n" << rule;
  for (size_t r = rows.first; r < rows.second; ++r) {
    for (size_t c = columns.first; c < columns.second; ++c) {
      out << (c > columns.first ? " & " : "") << t.rows[r][c];
    }
    if (marks) out << " & " << (t.marked[r] ? not_in_relation : "");
    out << " \\\\\n";
  }
  out << rule << "\\end{tabular}\\end{tabular}";
}

// Tables side by side where the line has room, TeX breaking the line
// between two; a table wider than the page is set in pieces of columns, a
// longer one than a page's share in pieces of rows.
void print_tables(std::ostream& out, const std::vector<shown_table>& tables, const char* font_size,
                  const render_words& words) {
  out << "\n{" << font_size << (*font_size ? "\n" : "") << "\\noindent\\raggedright\n";
  bool first_box = true;
  for (const shown_table& t : tables) {
    if (t.names.empty()) continue;
    std::vector<std::string> header;
    header.reserve(t.names.size());
    for (const std::string& name : t.names) header.push_back(words.shown(name));
    const table_size& size = size_named(font_size);
    const double mark_pt = t.marked.empty() ? 0 : latex_width_pt(not_in_relation, 1) + 6;
    const auto pieces = column_pieces(header, t.rows, 0, font_size, mark_pt * size.scale);
    for (const auto& piece : pieces) {
      size_t first = 0;
      do {
        const size_t end = std::min(t.rows.size(), first + rows_per_tabular);
        if (!first_box) out << (first == 0 ? "\\quad\n" : "\n\n\\noindent\n");
        print_shown_tabular(out, t, piece, {first, end}, words);
        out << '\n';
        first_box = false;
        first = end;
      } while (first < t.rows.size());
    }
  }
  out << "\\par}\n\n";
}

}  // namespace

void render_latex(const explanation& e, const render_options& options, std::ostream& out) {
  outline_hooks h;
  const name_labels labels(e);
  h.words = latex_words();
  h.words.number_from = options.number_from;
  h.words.labels = &labels;
  const render_words& words = h.words;
  const tableau_layout layout = layout_of(e, words);
  h.all_a = "$a$";
  h.open_quote = "``";
  h.close_quote = "''";
  // Breakable after each comma: a tuple of 40 symbols is wider than a line.
  h.a_tuple = [](const std::string& a_list) {
    std::string tuple;
    for (const char c : a_list)
      tuple += c == ',' ? std::string(",\\allowbreak") : std::string(1, c);
    return ", $(" + tuple + ")$";
  };
  h.schema_names = [&](const std::vector<std::string>& names) { return names_list(names, words); };
  h.input = [&] {
    out << "% The lossless-join test, step by step: a fragment written by\n"
           "% lossless-explain. It compiles with pdflatex in a document with\n"
           "% \\usepackage[T1]{fontenc} (standard, part of LaTeX itself) and no\n"
           "% other package; \\subsection* needs a class that has it (article).\n"
           // Lines end ragged rather than stick out where the names leave TeX
           // no break that fills a line.
           "\\begingroup\\raggedright\n";
    if (!options.title.empty()) out << "\\section*{" << latex_name(options.title) << "}\n";
    out << "\\subsection*{Input}\n\n";
    if (!options.legend_written) write_legend(labels, explain_format::latex, out);
    out << "Schemas (rows of the tableau):\n"
           "\\begin{itemize}\n";
    for (int32_t r = 0; r < e.rows; ++r) {
      out << "\\item row " << words.number(r)
          << (layout.short_labels ? ", " + row_label(e, r, words) : std::string()) << ": "
          << (layout.short_labels ? std::string() : schema_name_prefix(e, r, words))
          << names_list(e.written_schemas[r], words) << '\n';
    }
    if (e.rows == 0) out << "\\item none\n";
    out << "\\end{itemize}\nAttributes (columns, in order): ";
    for (int32_t c = 0; c < e.columns; ++c) out << (c ? ", " : "") << words.column(c);
    out << ".\n\nDependencies:\n\\begin{itemize}\n";
    for (size_t d = 0; d < e.dependencies.size(); ++d) {
      out << "\\item dependency " << words.number(static_cast<int64_t>(d)) << ": "
          << joined_columns(labels.written_left(d), words) << " $\\to$ "
          << joined_columns(labels.written_right(d), words) << " (line " << e.dependencies[d].line
          << ")\n";
    }
    if (e.dependencies.empty()) out << "\\item none\n";
    out << "\\end{itemize}\n\n";
  };
  h.heading = [&](const std::string& title) { out << "\\subsection*{" << title << "}\n"; };
  h.tableau = [&](const std::vector<int32_t>& tableau, const std::vector<char>* written) {
    print_tableau(out, e, tableau, written, words, layout);
  };
  h.left_out_note = [&](const std::string& text) { out << text << "\n\n"; };
  h.pass_heading = [&](size_t pass, bool changed) {
    out << "\\subsection*{Pass " << pass << "}\n\n" << (changed ? "" : "No change.\n\n");
  };
  h.renaming_intro = [&](const std::string& text) {
    out << "\\subsection*{Finishing by renaming}\n\n" << text << '\n';
  };
  h.caption = [&](const std::string& after, const std::string& by) {
    out << "\nTableau after " << after << " (cells written " << by << " in bold):\n";
  };
  h.steps_without_tableau = [] {};
  h.steps_begin = "\\begin{itemize}\n";
  h.step_end = "  \\end{itemize}\n";
  h.steps_end = "\\end{itemize}\n";
  h.step = [&](const std::string& text) { out << "\\item " << text << "\n  \\begin{itemize}\n"; };
  h.write = [&](const std::string& text) { out << "  \\item " << text << '\n'; };
  h.lossless = [&](int32_t row) {
    out << "\\subsection*{Verdict: lossless}\n\nRow " << words.number(row) << " is all $a$. ";
  };
  h.not_lossless = [&](const std::string& text) {
    out << "\\subsection*{Verdict: not lossless}\n\n" << text << '\n';
  };
  h.tables = [&](const std::vector<shown_table>& tables) {
    print_tables(out, tables, layout.font_size, words);
  };
  h.schema_label = [](const std::string& number) { return "$R_{" + number + "}$"; };
  h.values = options.values;
  h.closing = [&](const std::string& text) { out << text << '\n'; };
  render_outline(e, h, out);
  out << "\\par\\endgroup\n";
}
