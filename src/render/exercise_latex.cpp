// The question sheet and the answer key of exercises in LaTeX: each
// exercise on a page of its own, the key's summary block first, then the
// chase in short (the initial and the final tableau, a line a write), and
// the full derivations of lossless-explain only when asked.
#include <algorithm>
#include <ostream>
#include <string>

#include "exercise_sheet.h"
#include "explain_properties.h"
#include "properties_render.h"

namespace {

const char preamble[] =
    "\\documentclass{article}\n"
    "\\usepackage[T1]{fontenc}\n"
    "% Room to stretch blanks rather than let a line of long names stick out.\n"
    "\\setlength{\\emergencystretch}{3em}\n"
    "\\begin{document}\n";

sheet_words latex_sheet_words() {
  return {&latex_words(), "\\{", "\\}", "$", "$", true, "\\mbox{", "}"};
}

// Estimated widths in points at 10 pt: a name by its letters (capitals
// wider), a symbol b_{r,c} by its subscript's digits.
double name_width(const std::string& name) {
  double width = 0;
  for (unsigned char c : name) {
    if ((c & 0xC0) == 0x80) continue;  // inside a UTF-8 character
    width += c >= 'A' && c <= 'Z' ? 7.6 : c >= '0' && c <= '9' ? 5.0 : c < 128 ? 5.2 : 7.6;
  }
  return width;
}
double digits(size_t n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

struct tableau_layout {
  const char* size;
  std::vector<std::pair<size_t, size_t>> pieces;  // column ranges
};

// The largest size in which the tableau keeps to the line; when it does in
// none, \scriptsize and pieces of columns that each keep to it. Padding
// (\tabcolsep on both sides) is the same in every size.
tableau_layout layout_of(const exercise& x, size_t rows) {
  std::vector<double> content;
  for (size_t c = 0; c < x.names.size(); ++c) {
    const double symbol = 5.6 + 0.75 * (5.0 * (digits(rows) + digits(c + 1)) + 2.8);
    content.push_back(std::max(name_width(x.names[c]), symbol));
  }
  const double label = 6.9 + 0.7 * 5.0 * digits(rows), padding = 12.4, line = 315;
  const std::pair<double, const char*> sizes[] = {
      {1.0, ""}, {0.92, "\\small"}, {0.85, "\\footnotesize"}, {0.81, "\\scriptsize"}};
  for (const auto& size : sizes) {
    double width = size.first * label + padding;
    for (double w : content) width += size.first * w + padding;
    if (width <= line) return {size.second, {{0, x.names.size()}}};
  }
  tableau_layout layout{"\\scriptsize", {}};
  size_t start = 0;
  double width = 0.81 * label + padding;
  for (size_t c = 0; c < content.size(); ++c) {
    const double w = 0.81 * content[c] + padding;
    if (c > start && width + w > line) {
      layout.pieces.emplace_back(start, c);
      start = c;
      width = 0.81 * label + padding;
    }
    width += w;
  }
  layout.pieces.emplace_back(start, content.size());
  return layout;
}

void tableau(const exercise& x, const explanation& e, const std::vector<int32_t>& cells,
             const std::vector<char>* written, std::ostream& out) {
  const tableau_layout layout = layout_of(x, static_cast<size_t>(e.rows));
  out << "\\begin{center}" << layout.size << "\n";
  for (const auto& piece : layout.pieces) {
    out << "\\begin{tabular}{l|";
    for (size_t c = piece.first; c < piece.second; ++c) out << 'c';
    out << "}\n";
    for (size_t c = piece.first; c < piece.second; ++c) out << " & " << latex_name(x.names[c]);
    out << " \\\\\n\\hline\n";
    for (int32_t r = 0; r < e.rows; ++r) {
      out << "$R_{" << r + 1 << "}$";
      for (size_t c = piece.first; c < piece.second; ++c) {
        const auto column = static_cast<int32_t>(c);
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(e.columns) + c;
        const bool bold = written != nullptr && (*written)[at] != 0;
        out << " & " << latex_symbol(e.cell(cells, r, column), column, 1, bold);
      }
      out << " \\\\\n";
    }
    out << "\\end{tabular}\n";
    if (piece.second != x.names.size()) out << "\\\\[1ex]\n";
  }
  out << "\\end{center}\n";
}

void question_section(const exercise& x, const std::string& title, std::ostream& out) {
  const sheet_words w = latex_sheet_words();
  // The parts of the statement set apart, one a line: easier to read and
  // to copy onto a worksheet than one long sentence.
  out << "\\section*{" << latex_name(title) << "}\n\n{\\sloppy The relation " << relation_text(x, w)
      << " with the functional dependencies\n\\begin{quote}\n";
  const std::vector<std::string> fds = dependency_texts(x, w);
  for (size_t d = 0; d < fds.size(); ++d) out << fds[d] << (d + 1 < fds.size() ? " \\\\\n" : "\n");
  out << "\\end{quote}\nis decomposed into\n\\begin{quote}\n";
  const std::vector<std::string> schemas = schema_texts(x, w);
  for (size_t s = 0; s < schemas.size(); ++s) {
    out << schemas[s] << (s + 1 < schemas.size() ? " \\\\\n" : "\n");
  }
  out << "\\end{quote}\n\\par}\n\n\\begin{enumerate}\n";
  for (const std::string& q : questions(w)) out << "\\item " << q << "\n";
  out << "\\end{enumerate}\n";
}

}  // namespace

void render_key_latex(const exercise& x, const std::string& title, bool derivations,
                      std::ostream& out) {
  const answer_key k = key_of(x, latex_sheet_words(), derivations);
  out << "\\section*{" << latex_name(title) << ": answers}\n\n{\\sloppy " << k.statement
      << "\\par}\n\n";
  // Lines of long names and sets break loosely rather than stick out.
  out << "\\subsection*{Summary}\n{\\sloppy\n\\begin{description}\n";
  for (const auto& item : k.summary) {
    out << "\\item[" << item.first << ":] " << item.second << "\n";
  }
  out << "\\end{description}\n\\par}\n\n";
  const chase_summary& c = k.chase;
  out << "\\subsection*{The chase}\nThe initial tableau:\n";
  tableau(x, c.e, c.e.initial, nullptr, out);
  if (c.writes.empty()) {
    out << "No dependency writes a cell.\n\n";
  } else {
    out << "The writes, in order:\n\\begin{itemize}\n\\setlength{\\itemsep}{0pt}\n";
    for (const std::string& line : c.writes) out << "\\item " << line << "\n";
    out << "\\end{itemize}\n";
  }
  out << "The final tableau (the cells written in bold):\n";
  tableau(x, c.e, c.e.final_tableau, &k.written, out);
  out << c.verdict << "\n";
  if (k.derivations) {
    out << "\n\\subsection*{The derivations}\n";
    render_derivations(k, explain_format::latex, out);
  }
}

void render_exercises_latex(const std::vector<exercise>& xs, const exercise_render_options& options,
                            std::ostream& out) {
  if (options.standalone) out << preamble;
  bool first = true;
  auto page = [&]() {
    if (!first) out << "\\clearpage\n";
    first = false;
  };
  if (options.sheet != exercise_sheet::key) {
    for (size_t k = 0; k < xs.size(); ++k) {
      page();
      question_section(xs[k], options.title + " " + std::to_string(k + 1), out);
    }
  }
  if (options.sheet != exercise_sheet::questions) {
    for (size_t k = 0; k < xs.size(); ++k) {
      page();
      render_key_latex(xs[k], options.title + " " + std::to_string(k + 1), options.derivations,
                       out);
    }
  }
  if (options.standalone) out << "\\end{document}\n";
}
