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
  // The signs × (0xD7) and ÷ (0xF7) lie among the letters and are left out, so × comes out of
  // latex_name as [U+00D7]. A code accepted here has its bytes copied unescaped into the LaTeX
  // source, so the range may grow only by characters that pdflatex can set.
  return code >= 0xC0 && code <= 0x17F && code != 0xD7 && code != 0xF7 && code != 0x149 &&
         code != 0x17F;
}

}  // namespace

// A name in text mode: TeX's special characters escaped, ligatures broken,
// other characters that pdflatex cannot set written as [U+XXXX], and bytes
// that are not UTF-8 as [0xXX].
std::string latex_name(const std::string& name) {
  if (name.empty()) return "\"\"";
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  const size_t n = name.size();
  // The cast matters where char is signed: byte 0xC3 would otherwise be negative, pass the test
  // for ASCII and never reach the decoder.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(name[i]); };
  // Each branch advances i itself: by 1 for an ASCII character or a bad byte, by the sequence's
  // length for a decoded character. A new branch must do so too, or the loop never ends.
  for (size_t i = 0; i < n;) {
    const unsigned char c = byte(i);
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '\\':
          text += "\\textbackslash{}";
          break;
        case '{':
          text += "\\{";
          break;
        case '}':
          text += "\\}";
          break;
        case '$':
          text += "\\$";
          break;
        case '&':
          text += "\\&";
          break;
        case '#':
          text += "\\#";
          break;
        case '%':
          text += "\\%";
          break;
        case '_':
          text += "\\_";
          break;
        case '^':
          text += "\\textasciicircum{}";
          break;
        case '~':
          text += "\\textasciitilde{}";
          break;
        case '<':
          text += "\\textless{}";
          break;
        case '>':
          text += "\\textgreater{}";
          break;
        case '|':
          text += "\\textbar{}";
          break;
        case '"':
          text += "\\textquotedbl{}";
          break;
        // The empty group keeps two of these from joining: -- becomes -{}-{} and prints as two
        // hyphens, not as a dash.
        case '-':
        case '`':
        case '\'':
          text += static_cast<char>(c);
          text += "{}";
          break;
        default:
          // Control characters share the notation of bad bytes, so a line feed in a name prints as
          // [0x0A] and cannot break the line.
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
    // The lead byte gives the length and the top bits of the code. 0xC0 and 0xC1 could begin only
    // overlong forms, and 0xF5 and above only codes past 0x10FFFF. These, and a continuation byte
    // with no lead, keep length 0 and count as invalid.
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
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    // The length was checked against n before, so the reads stay inside the name.
    for (size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code that needs each length, indexed by length, to reject overlong forms: E0 80
    // 80 decodes to 0, below 0x800. The surrogates 0xD800 to 0xDFFF are no characters either.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    // One byte is given up, not the whole sequence, so what follows is read afresh: E2 41 gives
    // [0xE2]A.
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
      // Takes the hex digits from the lowest up, padded with zeros to four: 0xB5 gives 00B5, while
      // 0x1F600 keeps its five digits.
      for (uint32_t rest = code; rest != 0 || digits.size() < 4; rest >>= 4) {
        digits.insert(digits.begin(), hex[rest & 15]);
      }
      text += "[U+" + digits + "]";
    }
    i += length;
  }
  return text;
}

namespace {

// Code 0 is the symbol a; a code from 1 up is a b whose first subscript is the code less one. Code
// 3 in column 2 gives $b_{2,2}$. Bold touches the letter, not the subscripts.
std::string latex_symbol(int32_t code, int32_t column, bool bold) {
  const char* b = bold ? "\\mathbf{b}" : "b";
  if (code == 0) return bold ? "$\\mathbf{a}$" : "$a$";
  return std::string("$") + b + "_{" + std::to_string(code - 1) + "," + std::to_string(column) +
         "}$";
}

}  // namespace

const render_words& latex_words() {
  static const render_words words{
      latex_name, [](int32_t code, int32_t column) { return latex_symbol(code, column, false); },
      "$\\to$"};
  return words;
}

namespace {

std::string names_list(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i ? ", " : "") + latex_name(names[i]);
  }
  return text;
}

// The column specification is built from the header, so a row in the body must not have more cells
// than the header. The first label_columns columns are set left, the others centred. Cells are
// written as they come, so callers escape names first.
void print_tabular(std::ostream& out, const std::vector<std::string>& header,
                   const std::vector<std::vector<std::string>>& body, size_t label_columns) {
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

void print_tableau(std::ostream& out, const explanation& e, const std::vector<int32_t>& tableau,
                   const std::vector<char>* changed) {
  std::vector<std::string> header{"row", "schema"};
  for (const std::string& name : e.attributes) header.push_back(latex_name(name));
  std::vector<std::vector<std::string>> body;
  for (int32_t r = 0; r < e.rows; ++r) {
    std::vector<std::string> row{std::to_string(r), names_list(e.schemas[r])};
    for (int32_t c = 0; c < e.columns; ++c) {
      // The tableau is stored row by row, and `changed` is indexed in the same way. Widening
      // before the product keeps a large tableau from overflowing int32_t.
      const size_t i =
          static_cast<size_t>(r) * static_cast<size_t>(e.columns) + static_cast<size_t>(c);
      row.push_back(latex_symbol(tableau[i], c, changed && (*changed)[i]));
    }
    body.push_back(std::move(row));
  }
  print_tabular(out, header, body, 2);
}

}  // namespace

// Fills the hooks with LaTeX wording and leaves the order of the parts to render_outline. The
// lambdas hold `e` and `out` by reference, which is sound because the hooks are used within this
// call; they must not be kept beyond it.
void render_latex(const explanation& e, std::ostream& out) {
  outline_hooks h;
  h.words = latex_words();
  h.all_a = "$a$";
  h.a_tuple = [](const std::string& a_list) { return ", $(" + a_list + ")$"; };
  h.schema_names = names_list;
  h.input = [&] {
    out << "% The lossless-join test, step by step: a fragment written by\n"
           "% lossless-explain. It compiles with pdflatex in a document with\n"
           "% \\usepackage[T1]{fontenc} (standard, part of LaTeX itself) and no\n"
           "% other package; \\subsection* needs a class that has it (article).\n"
           "\\subsection*{Input}\n\nSchemas (rows of the tableau):\n"
           "\\begin{itemize}\n";
    for (int32_t r = 0; r < e.rows; ++r) {
      out << "\\item row " << r << ": " << names_list(e.schemas[r]) << '\n';
    }
    // LaTeX reports an error for a list without an \item, so an empty list gets one that says
    // none.
    if (e.rows == 0) out << "\\item none\n";
    out << "\\end{itemize}\nAttributes (columns, in order): " << names_list(e.attributes)
        << ".\n\nDependencies:\n\\begin{itemize}\n";
    for (size_t d = 0; d < e.dependencies.size(); ++d) {
      const explained_dependency& dep = e.dependencies[d];
      std::string left, right;
      for (size_t i = 0; i < dep.left.size(); ++i) left += (i ? "," : "") + latex_name(dep.left[i]);
      for (size_t i = 0; i < dep.right.size(); ++i)
        right += (i ? "," : "") + latex_name(dep.right[i]);
      out << "\\item dependency " << d << ": " << left << " $\\to$ " << right << " (line "
          << dep.line << ")\n";
    }
    if (e.dependencies.empty()) out << "\\item none\n";
    out << "\\end{itemize}\n\n";
  };
  h.heading = [&](const std::string& title) { out << "\\subsection*{" << title << "}\n"; };
  h.tableau = [&](const std::vector<int32_t>& tableau, const std::vector<char>* written) {
    print_tableau(out, e, tableau, written);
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
  // Opens an inner list under the step's item; step_end closes it and steps_end closes the outer
  // one. The three must change together to keep the environments balanced.
  h.step = [&](const std::string& text) { out << "\\item " << text << "\n  \\begin{itemize}\n"; };
  h.write = [&](const std::string& text) { out << "  \\item " << text << '\n'; };
  h.lossless = [&](int32_t row) {
    // Ends without a line break, since render_outline goes on in the same paragraph.
    out << "\\subsection*{Verdict: lossless}\n\nRow " << row << " is all $a$. ";
  };
  h.not_lossless = [&](const std::string& text) {
    out << "\\subsection*{Verdict: not lossless}\n\n" << text << '\n';
  };
  h.relation = [&](const std::vector<std::string>& names, const std::vector<int32_t>& columns,
                   const std::vector<std::vector<int32_t>>& tuples) {
    // Without attributes the tabular would have no columns, so no table is written.
    if (names.empty()) return;
    std::vector<std::string> header;
    header.reserve(names.size());
    for (const std::string& name : names) header.push_back(latex_name(name));
    std::vector<std::vector<std::string>> body;
    for (const auto& tuple : tuples) {
      std::vector<std::string> row;
      row.reserve(columns.size());
      for (size_t k = 0; k < columns.size(); ++k) {
        row.push_back(latex_symbol(tuple[k], columns[k], false));
      }
      body.push_back(std::move(row));
    }
    print_tabular(out, header, body, 0);
  };
  h.projection_intro = [&](const std::string& text) { out << text << '\n'; };
  h.closing = [&](const std::string& text) { out << text << '\n'; };
  render_outline(e, h, out);
}
