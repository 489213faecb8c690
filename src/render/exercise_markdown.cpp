// The question sheet and the answer key of exercises in Markdown: the
// same parts as in LaTeX (exercise_latex.cpp), the tableaux as tables.
#include <ostream>
#include <string>

#include "exercise_sheet.h"
#include "explain_properties.h"
#include "properties_render.h"

namespace {

// Builds Markdown sheets by putting headings, lists and tables around sentences made elsewhere.
// render_exercises_markdown goes through the exercises once for the questions and once for the
// answers, as options.sheet asks. render_key_markdown first gets a complete answer_key from
// key_of, then prints its summary, the two tableaux with the writes between them, the verdict and,
// when requested, the derivations. The sheet_words made here set how the sentences spell names and
// sets.
sheet_words markdown_sheet_words() { return {&markdown_words(), "{", "}", "", "", false, "", ""}; }

void tableau(const exercise& x, const explanation& e, const std::vector<int32_t>& cells,
             const std::vector<char>* written, std::ostream& out) {
  out << "| |";
  // The header has a column per name and the rows below have a cell for each of e.columns, so the
  // two counts must agree for the table to line up.
  for (const std::string& name : x.names) out << ' ' << markdown_name(name) << " |";
  out << "\n|---|";
  for (size_t c = 0; c < x.names.size(); ++c) out << "---|";
  out << '\n';
  for (int32_t r = 0; r < e.rows; ++r) {
    out << "| R" << r + 1 << " |";
    for (int32_t c = 0; c < e.columns; ++c) {
      // The flags lie row by row: with 4 columns, row 1, column 2 (both from 0) is at 1 * 4 + 2 =
      // 6. The initial tableau passes null for them, so nothing there is bold.
      const size_t at =
          static_cast<size_t>(r) * static_cast<size_t>(e.columns) + static_cast<size_t>(c);
      const std::string symbol = symbol_text(e.cell(cells, r, c), c, 1);
      const bool bold = written != nullptr && (*written)[at] != 0;
      out << ' ' << (bold ? "**" + symbol + "**" : symbol) << " |";
    }
    out << '\n';
  }
  // The blank line ends the table; without it the text that follows could be read as another row.
  out << '\n';
}

void question_section(const exercise& x, const std::string& title, std::ostream& out) {
  const sheet_words w = markdown_sheet_words();
  out << "## " << markdown_name(title) << "\n\n" << statement(x, w) << "\n\n";
  int number = 0;
  for (const std::string& q : questions(w)) out << ++number << ". " << q << "\n";
  out << '\n';
}

}  // namespace

void render_key_markdown(const exercise& x, const std::string& title, bool derivations,
                         std::ostream& out) {
  const answer_key k = key_of(x, markdown_sheet_words(), derivations);
  out << "## " << markdown_name(title) << ": answers\n\n" << k.statement << "\n\n### Summary\n\n";
  for (const auto& item : k.summary) {
    out << "- **" << item.first << "**: " << item.second << "\n";
  }
  const chase_summary& c = k.chase;
  out << "\n### The chase\n\nThe initial tableau:\n\n";
  tableau(x, c.e, c.e.initial, nullptr, out);
  if (c.writes.empty()) {
    out << "No dependency writes a cell.\n\n";
  } else {
    out << "The writes, in order:\n\n";
    for (const std::string& line : c.writes) out << "- " << line << "\n";
    out << '\n';
  }
  out << "The final tableau (the cells written in bold):\n\n";
  tableau(x, c.e, c.e.final_tableau, &k.written, out);
  out << c.verdict << "\n\n";
  if (k.derivations) {
    out << "### The derivations\n\n";
    render_derivations(k, explain_format::markdown, out);
    out << '\n';
  }
}

void render_exercises_markdown(const std::vector<exercise>& xs,
                               const exercise_render_options& options, std::ostream& out) {
  if (options.sheet != exercise_sheet::key) {
    out << "# Questions\n\n";
    for (size_t k = 0; k < xs.size(); ++k) {
      question_section(xs[k], options.title + " " + std::to_string(k + 1), out);
    }
  }
  if (options.sheet != exercise_sheet::questions) {
    out << "# Answers\n\n";
    // Numbers by position in xs, as the questions do, so the answers to "Exercise 2" stand under
    // "Exercise 2: answers".
    for (size_t k = 0; k < xs.size(); ++k) {
      render_key_markdown(xs[k], options.title + " " + std::to_string(k + 1), options.derivations,
                          out);
    }
  }
}
