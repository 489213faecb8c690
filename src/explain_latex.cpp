// The explanation as a LaTeX fragment: itemized steps, tabular tableaux,
// symbols typeset as a and b with row and column as subscripts, the cells
// written in a pass in bold.
#include <ostream>
#include <string>

#include "explain_render.h"

namespace {

// Letters of Latin-1 and Latin Extended-A, which pdflatex sets from UTF-8
// input with T1 fonts.
bool latex_letter(uint32_t code) {
  return code >= 0xC0 && code <= 0x17F && code != 0xD7 && code != 0xF7 &&
         code != 0x149 && code != 0x17F;
}

// A name in text mode: TeX's special characters escaped, ligatures broken,
// other characters that pdflatex cannot set written as [U+XXXX], and bytes
// that are not UTF-8 as [0xXX].
std::string latex_name(const std::string& name) {
  if (name.empty()) return "\"\"";
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  const size_t n = name.size();
  auto byte = [&](size_t i) { return static_cast<unsigned char>(name[i]); };
  for (size_t i = 0; i < n;) {
    const unsigned char c = byte(i);
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '\\': text += "\\textbackslash{}"; break;
        case '{': text += "\\{"; break;
        case '}': text += "\\}"; break;
        case '$': text += "\\$"; break;
        case '&': text += "\\&"; break;
        case '#': text += "\\#"; break;
        case '%': text += "\\%"; break;
        case '_': text += "\\_"; break;
        case '^': text += "\\textasciicircum{}"; break;
        case '~': text += "\\textasciitilde{}"; break;
        case '<': text += "\\textless{}"; break;
        case '>': text += "\\textgreater{}"; break;
        case '|': text += "\\textbar{}"; break;
        case '"': text += "\\textquotedbl{}"; break;
        case '-': case '`': case '\'':
          text += static_cast<char>(c);
          text += "{}";
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            text += "[0x";
            text += hex[c >> 4];
            text += hex[c & 15];
            text += ']';
          } else {
            text += static_cast<char>(c);
          }
      }
      continue;
    }
    size_t length = 0;
    uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    }
    bool valid = length > 0 && i + length <= n;
    for (size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= least[length] && code <= 0x10FFFF &&
            (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
      text += "[0x";
      text += hex[c >> 4];
      text += hex[c & 15];
      text += ']';
      ++i;
      continue;
    }
    if (latex_letter(code)) {
      text.append(name, i, length);
    } else {
      std::string digits;
      for (uint32_t rest = code; rest != 0 || digits.size() < 4; rest >>= 4) {
        digits.insert(digits.begin(), hex[rest & 15]);
      }
      text += "[U+" + digits + "]";
    }
    i += length;
  }
  return text;
}

std::string latex_symbol(int32_t code, int32_t column, bool bold) {
  const char* b = bold ? "\\mathbf{b}" : "b";
  if (code == 0) return bold ? "$\\mathbf{a}$" : "$a$";
  return std::string("$") + b + "_{" + std::to_string(code - 1) + "," +
         std::to_string(column) + "}$";
}

const render_words& latex_words() {
  static const render_words words{
      latex_name,
      [](int32_t code, int32_t column) { return latex_symbol(code, column, false); },
      "$\\to$"};
  return words;
}

std::string names_list(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i ? ", " : "") + latex_name(names[i]);
  }
  return text;
}

void print_tabular(std::ostream& out, const std::vector<std::string>& header,
                   const std::vector<std::vector<std::string>>& body,
                   size_t label_columns) {
  out << "\n\\begin{tabular}{|";
  for (size_t c = 0; c < header.size(); ++c) out << (c < label_columns ? "l|" : "c|");
  out << "}\n\\hline\n";
  auto line = [&](const std::vector<std::string>& cells) {
    for (size_t c = 0; c < cells.size(); ++c) out << (c ? " & " : "") << cells[c];
    out << " \\\\\n";
  };
  line(header);
  out << "\\hline\n";
  for (const auto& row : body) line(row);
  out << "\\hline\n\\end{tabular}\n\n";
}

void print_tableau(std::ostream& out, const explanation& e,
                   const std::vector<int32_t>& tableau,
                   const std::vector<char>* changed) {
  std::vector<std::string> header{"row", "schema"};
  for (const std::string& name : e.attributes) header.push_back(latex_name(name));
  std::vector<std::vector<std::string>> body;
  for (int32_t r = 0; r < e.rows; ++r) {
    std::vector<std::string> row{std::to_string(r), names_list(e.schemas[r])};
    for (int32_t c = 0; c < e.columns; ++c) {
      const size_t i = static_cast<size_t>(r) * static_cast<size_t>(e.columns) +
                       static_cast<size_t>(c);
      row.push_back(latex_symbol(tableau[i], c, changed && (*changed)[i]));
    }
    body.push_back(std::move(row));
  }
  print_tabular(out, header, body, 2);
}

void print_steps(std::ostream& out, const explanation& e, size_t first,
                 size_t end) {
  out << "\\begin{itemize}\n";
  for_each_step(e, first, end, [&](size_t i, size_t j) {
    out << "\\item " << step_sentence(e, e.writes[i], latex_words())
        << "\n  \\begin{itemize}\n";
    for (size_t k = i; k < j; ++k) {
      out << "  \\item " << write_sentence(e.writes[k], latex_words()) << '\n';
    }
    out << "  \\end{itemize}\n";
  });
  out << "\\end{itemize}\n";
}

}  // namespace

void render_latex(const explanation& e, std::ostream& out) {
  out << "% The lossless-join test, step by step: a fragment written by\n"
         "% lossless-explain. It compiles with pdflatex in a document with\n"
         "% \\usepackage[T1]{fontenc} (standard, part of LaTeX itself) and no\n"
         "% other package; \\subsection* needs a class that has it (article).\n"
         "\\subsection*{Input}\n\nSchemas (rows of the tableau):\n"
         "\\begin{itemize}\n";
  for (int32_t r = 0; r < e.rows; ++r) {
    out << "\\item row " << r << ": " << names_list(e.schemas[r]) << '\n';
  }
  if (e.rows == 0) out << "\\item none\n";
  out << "\\end{itemize}\nAttributes (columns, in order): "
      << names_list(e.attributes) << ".\n\nDependencies:\n\\begin{itemize}\n";
  for (size_t d = 0; d < e.dependencies.size(); ++d) {
    const explained_dependency& dep = e.dependencies[d];
    std::string left, right;
    for (size_t i = 0; i < dep.left.size(); ++i) left += (i ? "," : "") + latex_name(dep.left[i]);
    for (size_t i = 0; i < dep.right.size(); ++i) right += (i ? "," : "") + latex_name(dep.right[i]);
    out << "\\item dependency " << d << ": " << left << " $\\to$ " << right
        << " (line " << dep.line << ")\n";
  }
  if (e.dependencies.empty()) out << "\\item none\n";
  out << "\\end{itemize}\n\n\\subsection*{Initial tableau}\n";
  print_tableau(out, e, e.initial, nullptr);
  if (e.tableaux_left_out) {
    out << "The tableaux after the passes are left out: together they would "
           "hold more than "
        << e.pass_tableau_cells << " cells. The writes rebuild them.\n\n";
  }

  for (size_t p = 0; p < e.passes.size(); ++p) {
    const explained_pass& pass = e.passes[p];
    out << "\\subsection*{Pass " << p + 1 << "}\n\n";
    if (pass.first_write == pass.end_write) {
      out << "No change.\n\n";
    } else {
      print_steps(out, e, pass.first_write, pass.end_write);
      if (!e.tableaux_left_out) {
        out << "\nTableau after pass " << p + 1
            << " (cells written in this pass in bold):\n";
        const auto changed = written_cells(e, pass.first_write, pass.end_write);
        print_tableau(out, e, pass.tableau, &changed);
      }
    }
    if (static_cast<int64_t>(p + 1) == e.repeat_pass) {
      out << "\\subsection*{Finishing by renaming}\n\nThe tableau after pass "
          << e.repeat_pass << " is the one after pass " << e.same_as_pass
          << ": the passes would repeat forever. The chase is finished by "
             "renaming symbols column-wide.\n";
      print_steps(out, e, e.finish_first_write, e.writes.size());
      if (!e.tableaux_left_out) {
        out << "\nTableau after the renaming (cells written by it in bold):\n";
        const auto changed = written_cells(e, e.finish_first_write, e.writes.size());
        print_tableau(out, e, e.final_tableau, &changed);
      }
    }
  }

  out << "\\subsection*{Final tableau}\n";
  print_tableau(out, e, e.final_tableau, nullptr);

  if (e.lossless) {
    out << "\\subsection*{Verdict: lossless}\n\nRow " << e.all_a_row
        << " is all $a$. ";
    if (e.proof.empty()) {
      out << "It is so in the initial tableau.\n";
      return;
    }
    out << "The verdict rests on " << e.proof.size() << " of " << e.writes.size()
        << " writes:\n\\begin{itemize}\n";
    int64_t shown_step = -1;
    for (size_t k : e.proof) {
      const explained_write& w = e.writes[k];
      if (w.step != shown_step) {
        if (shown_step >= 0) out << "  \\end{itemize}\n";
        out << "\\item " << step_sentence(e, w, latex_words())
            << "\n  \\begin{itemize}\n";
      }
      shown_step = w.step;
      out << "  \\item " << write_sentence(w, latex_words()) << '\n';
    }
    out << "  \\end{itemize}\n\\end{itemize}\n";
    return;
  }

  out << "\\subsection*{Verdict: not lossless}\n\nA counterexample: the final "
         "tableau read as a relation (each symbol a value, repeated rows once) "
         "satisfies every dependency:\n";
  std::vector<std::string> header;
  for (const std::string& name : e.attributes) header.push_back(latex_name(name));
  std::vector<std::vector<std::string>> body;
  for (int32_t r : e.relation_rows) {
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(e.columns));
    for (int32_t c = 0; c < e.columns; ++c) {
      row.push_back(latex_symbol(e.cell(e.final_tableau, r, c), c, false));
    }
    body.push_back(std::move(row));
  }
  if (!header.empty()) print_tabular(out, header, body, 0);
  for (size_t s = 0; s < e.projections.size(); ++s) {
    out << "Its projection on schema " << s << " (" << names_list(e.schemas[s])
        << "):\n";
    header.clear();
    for (const std::string& name : e.schemas[s]) header.push_back(latex_name(name));
    body.clear();
    const auto& columns = e.schema_columns[s];
    for (const auto& tuple : e.projections[s]) {
      std::vector<std::string> row;
      for (size_t k = 0; k < columns.size(); ++k) {
        row.push_back(latex_symbol(tuple[k], columns[k], false));
      }
      body.push_back(std::move(row));
    }
    print_tabular(out, header, body, 0);
  }
  out << "The natural join of the projections holds the tuple of all $a$, $(";
  for (int32_t c = 0; c < e.columns; ++c) out << (c ? ", " : "") << "a";
  out << ")$; the relation does not.\n";
}
