// The question sheet and the answer key of exercises in LaTeX: each
// exercise on a page of its own, the key's summary block first, then the
// chase in short (the initial and the final tableau, a line a write), and
// the full derivations of lossless-explain only when asked.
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
  return {&latex_words(), "\\{", "\\}", "$", "$"};
}

// Tables of more columns in smaller type, so that they keep to the line.
const char* table_size(size_t columns) {
  return columns <= 7 ? "" : columns <= 10 ? "\\small" : columns <= 13 ? "\\footnotesize" : "\\tiny";
}

void tableau(const exercise& x, const explanation& e, const std::vector<int32_t>& cells,
             const std::vector<char>* written, std::ostream& out) {
  const std::string size = table_size(x.names.size());
  out << "\\begin{center}" << size << "\n\\begin{tabular}{l|";
  for (size_t c = 0; c < x.names.size(); ++c) out << 'c';
  out << "}\n";
  for (size_t c = 0; c < x.names.size(); ++c) out << " & " << latex_name(x.names[c]);
  out << " \\\\\n\\hline\n";
  for (int32_t r = 0; r < e.rows; ++r) {
    out << "$R_{" << r + 1 << "}$";
    for (int32_t c = 0; c < e.columns; ++c) {
      const size_t at = static_cast<size_t>(r) * static_cast<size_t>(e.columns) +
                        static_cast<size_t>(c);
      const bool bold = written != nullptr && (*written)[at] != 0;
      out << " & " << latex_symbol(e.cell(cells, r, c), c, 1, bold);
    }
    out << " \\\\\n";
  }
  out << "\\end{tabular}\n\\end{center}\n";
}

void question_section(const exercise& x, const std::string& title, std::ostream& out) {
  const sheet_words w = latex_sheet_words();
  out << "\\section*{" << latex_name(title) << "}\n\n" << statement(x, w) << "\n\n\\begin{enumerate}\n";
  for (const std::string& q : questions(x, w)) out << "\\item " << q << "\n";
  out << "\\end{enumerate}\n";
}

}  // namespace

void render_key_latex(const exercise& x, const std::string& title, bool derivations,
                      std::ostream& out) {
  const sheet_words w = latex_sheet_words();
  out << "\\section*{" << latex_name(title) << ": answers}\n\n" << statement(x, w) << "\n\n";
  out << "\\subsection*{Summary}\n\\begin{description}\n";
  for (const auto& item : summary(x, w)) {
    out << "\\item[" << item.first << ":] " << item.second << "\n";
  }
  out << "\\end{description}\n\n";
  const chase_summary c = chase_in_short(x, w);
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
  const std::vector<char> written = written_cells(c.e, 0, c.e.writes.size());
  tableau(x, c.e, c.e.final_tableau, &written, out);
  out << c.verdict << "\n";
  if (derivations) {
    explain_parts parts;
    parts.preservation = parts.normal_forms = parts.keys = parts.cover = true;
    const explained_properties p = explain_properties(c.e, parts);
    render_options options;
    options.number_from = 1;
    out << "\n\\subsection*{The derivations}\n";
    render_with_properties(c.e, parts, p, explain_format::latex, options, out);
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
      render_key_latex(xs[k], options.title + " " + std::to_string(k + 1),
                       options.derivations, out);
    }
  }
  if (options.standalone) out << "\\end{document}\n";
}
