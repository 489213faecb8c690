// The explanation as text for a terminal: aligned tables, changed cells
// marked with "*" (and coloured, when asked).
#include <algorithm>
#include <ostream>
#include <string>

#include "explain_render.h"
#include "messages.h"
#include "v_matrix.h"

// The empty name is written "" so that it shows.
std::string text_name(const std::string& name) {
  // Without this case an empty name would fall through to the last line and leave a blank spot in
  // lists and tables.
  if (name.empty()) return "\"\"";
  std::string text;
  size_t start = 0;  // of the run of well-formed text not yet written
  for (size_t i = 0; i < name.size();) {
    // A length of 0 means that no well-formed character starts at i. That one byte is then written
    // by itself, and the scan takes up again at the byte after it.
    const size_t length = utf8_character_length(name, i);
    if (length > 0) {
      i += length;
      continue;
    }
    // The run before the bad byte goes out first, which keeps the order. For the bytes a, b, FF, c
    // the run "ab" is written at i = 2, then FF in hex, and the next run starts at 3.
    text += escape_control_bytes(std::string_view(name).substr(start, i - start));
    text += byte_as_hex(static_cast<unsigned char>(name[i]));
    start = ++i;
  }
  // The last run is the whole name when nothing in it was malformed, and empty when the name ends
  // in a bad byte.
  return text + escape_control_bytes(std::string_view(name).substr(start));
}

// One shared object, built at the first call. render_text copies it before setting numbering and
// labels, so the settings of one rendering do not reach another.
const render_words& plain_words() {
  static const render_words words{text_name, symbol_text, "->"};
  return words;
}

namespace {

const char changed_on[] = "\x1b[1;33m";
const char changed_off[] = "\x1b[0m";

}  // namespace

// Characters, not bytes, of UTF-8 text: what a terminal shows.
size_t shown_width(const std::string& text) {
  size_t width = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted: a letter of two bytes adds 1,
  // from its lead byte.
  for (unsigned char c : text) width += (c & 0xC0) != 0x80;
  return width;
}

// Prints `text` as lines of at most 80 characters where blanks allow, the
// first line after `first`, the others after `rest`.
void print_wrapped(std::ostream& out, const std::string& text, const std::string& first,
                   const std::string& rest) {
  const size_t limit = 80;
  std::string line = first;
  size_t used = shown_width(first);
  // True while the line holds no more than its prefix: then no blank goes before the next word and
  // no break is made.
  bool line_empty = true;
  size_t start = 0;
  // With "<=" an empty text still makes one pass, with an empty word, so that the prefix and a
  // line end are printed.
  while (start <= text.size()) {
    size_t blank = text.find(' ', start);
    if (blank == std::string::npos) blank = text.size();
    const std::string word = text.substr(start, blank - start);
    const size_t width = shown_width(word);
    // The 1 is the blank before the word: at used = 75 a word of 4 fits exactly, one of 5 moves
    // down. A word too long for any line stays whole and passes the limit, since an empty line is
    // never broken.
    if (!line_empty && used + 1 + width > limit) {
      out << line << '\n';
      line = rest;
      used = shown_width(rest);
      line_empty = true;
    }
    if (!line_empty) {
      line += ' ';
      ++used;
    }
    line += word;
    used += width;
    line_empty = false;
    start = blank + 1;
  }
  out << line << '\n';
}

namespace {

// The mark is kept apart from the text, so that table_lines can count it in the width and colour
// the cell.
struct text_cell {
  std::string text;
  bool changed = false;
};

// Left-aligned columns, two blanks apart; a changed cell gets "*". Each
// line, after `indent`, goes to `emit` as it is made.
// `min_width`, when given, holds a least width for every column.
template <typename Emit>
void table_lines(const std::vector<std::string>& header,
                 const std::vector<std::vector<text_cell>>& body, bool colour, const char* indent,
                 Emit emit, const std::vector<size_t>* min_width = nullptr) {
  // A row may hold more cells than the header: a mark after the table.
  size_t columns = header.size();
  for (const auto& row : body) columns = std::max(columns, row.size());
  // Columns past the header start at 0 and take their width from the rows alone.
  std::vector<size_t> width(columns);
  for (size_t c = 0; c < header.size(); ++c) {
    // `min_width` is indexed by header column, so it needs at least as many entries as the header.
    width[c] = std::max(shown_width(header[c]), min_width ? (*min_width)[c] : 0);
  }
  for (const auto& row : body) {
    for (size_t c = 0; c < row.size(); ++c) {
      // The flag adds 1 for the "*": a changed cell of 3 characters needs 4.
      width[c] = std::max(width[c], shown_width(row[c].text) + row[c].changed);
    }
  }
  auto line = [&](const std::vector<text_cell>& cells) {
    std::string text = indent;
    for (size_t c = 0; c < cells.size(); ++c) {
      std::string shown = cells[c].text;
      if (cells[c].changed) shown += '*';
      // Unsigned, but it cannot wrap: the widths were taken above over these same cells, marks
      // included.
      const size_t pad = width[c] - shown_width(shown);
      if (cells[c].changed && colour) {
        // The colour codes are added after the padding is worked out. They take no place on a
        // terminal, and counting them would shift the columns.
        text += changed_on;
        text += shown;
        text += changed_off;
      } else {
        text += shown;
      }
      // The last cell of a row gets no padding, so the table adds no blanks at line ends.
      if (c + 1 < cells.size()) text += std::string(pad + 2, ' ');
    }
    emit(std::move(text));
  };
  std::vector<text_cell> head;
  head.reserve(header.size());
  for (const std::string& h : header) head.push_back({h, false});
  line(head);
  for (const auto& row : body) line(row);
}

void print_table(std::ostream& out, const std::vector<std::string>& header,
                 const std::vector<std::vector<text_cell>>& body, bool colour, const char* indent,
                 const std::vector<size_t>* min_width = nullptr) {
  table_lines(
      header, body, colour, indent, [&](std::string&& line) { out << line << '\n'; }, min_width);
}

// Tables side by side, four blanks apart, each under its caption; a table
// that would pass 80 characters starts a new band below. An empty line
// after each band.
void print_tables(std::ostream& out, const std::vector<shown_table>& tables,
                  const render_words& words) {
  const size_t limit = 80, indent = 2, gap = 4;
  std::vector<std::vector<std::string>> blocks;
  std::vector<size_t> widths;
  // First each table becomes a block of finished lines with its width; only then can the blocks be
  // shared out among bands.
  for (const shown_table& t : tables) {
    std::vector<std::string> header;
    header.reserve(t.names.size() + 1);
    for (const std::string& name : t.names) header.push_back(words.shown(name));
    std::vector<std::vector<text_cell>> body;
    for (size_t r = 0; r < t.rows.size(); ++r) {
      std::vector<text_cell> row;
      for (const std::string& cell : t.rows[r]) row.push_back({cell, false});
      // An empty `marked` means a table without marks; otherwise it needs an entry for each row.
      if (!t.marked.empty() && t.marked[r])
        row.push_back({std::string("<- ") + not_in_relation, false});
      body.push_back(std::move(row));
    }
    std::vector<std::string> block;
    if (!t.caption.empty()) block.push_back(t.caption);
    // No indent and no colour here: the indent is added once per band line, and shown_width would
    // count the colour codes as characters.
    table_lines(header, body, false, "",
                [&](std::string&& line) { block.push_back(std::move(line)); });
    size_t width = 0;
    // The caption counts too, so a caption wider than its table pushes the next table to the
    // right.
    for (const std::string& line : block) width = std::max(width, shown_width(line));
    blocks.push_back(std::move(block));
    widths.push_back(width);
  }
  size_t first = 0;
  while (first < blocks.size()) {
    size_t end = first + 1;
    // The first table of a band is taken whatever its width, so the loop always moves on. Widths
    // 30, 30 and 20 give 2 + 30 = 32, then 66, then 90: the third table starts a new band.
    size_t used = indent + widths[first];
    while (end < blocks.size() && used + gap + widths[end] <= limit) used += gap + widths[end++];
    size_t height = 0;
    for (size_t b = first; b < end; ++b) height = std::max(height, blocks[b].size());
    for (size_t i = 0; i < height; ++i) {
      // Blanks only up to the last table that has a line here.
      size_t last = first;
      for (size_t b = first; b < end; ++b) {
        if (i < blocks[b].size()) last = b;
      }
      std::string line(i < blocks[first].size() || last > first ? indent : 0, ' ');
      for (size_t b = first; b <= last; ++b) {
        const std::string part = i < blocks[b].size() ? blocks[b][i] : std::string();
        line += part;
        // A block that has run out of lines is filled with blanks to its full width, which keeps
        // the tables to its right in place.
        if (b < last) line += std::string(widths[b] - shown_width(part) + gap, ' ');
      }
      out << line << '\n';
    }
    first = end;
    out << '\n';
  }
}

// What every tableau of an explanation shares: the header, each row's label
// and the columns' least widths.
struct tableau_frame {
  std::vector<std::string> header;
  std::vector<std::string> row_labels;
  std::vector<size_t> min_width;
};

// Built once per explanation and used for every tableau, so row labels and headers are not made
// again each time.
tableau_frame frame_of(const explanation& e, const render_words& words) {
  tableau_frame f;
  f.header.emplace_back("row");
  for (int32_t c = 0; c < e.columns; ++c) f.header.push_back(words.column(c));
  for (int32_t r = 0; r < e.rows; ++r) {
    f.row_labels.push_back(words.number(r) + " " + schema_name_prefix(e, r, words) +
                           joined(e.written_schemas[r], words));
  }
  // Every tableau of the explanation gets the same widths: the widest
  // symbol of a column is in the initial tableau, and a mark may follow.
  f.min_width.push_back(0);
  for (int32_t c = 0; c < e.columns; ++c) {
    size_t widest = 0;
    for (int32_t r = 0; r < e.rows; ++r) {
      widest = std::max(widest, words.symbol(e.cell(e.initial, r, c), c).size() + 1);
    }
    f.min_width.push_back(widest);
  }
  return f;
}

// `tableau` and `changed` are flat, row after row, and need rows times columns entries each. A
// null `changed` marks nothing.
void print_tableau(std::ostream& out, const explanation& e, const tableau_frame& f,
                   const std::vector<int32_t>& tableau, const std::vector<char>* changed,
                   bool colour, const render_words& words) {
  std::vector<std::vector<text_cell>> body;
  for (int32_t r = 0; r < e.rows; ++r) {
    std::vector<text_cell> row{{f.row_labels[static_cast<size_t>(r)], false}};
    for (int32_t c = 0; c < e.columns; ++c) {
      // With 4 columns, row 2 and column 1 give 2 * 4 + 1 = 9. The casts come before the product,
      // so it is not formed in 32 bits.
      const size_t i =
          static_cast<size_t>(r) * static_cast<size_t>(e.columns) + static_cast<size_t>(c);
      row.push_back({words.symbol(tableau[i], c), changed && (*changed)[i]});
    }
    body.push_back(std::move(row));
  }
  print_table(out, f.header, body, colour, "  ", &f.min_width);
}

}  // namespace

// Fills the hooks with what text output needs and hands them to render_outline, which calls them.
// The hooks hold references to locals of this function, so they must not be used after it returns.
void render_text(const explanation& e, const render_options& options, std::ostream& out) {
  const bool colour = options.colour;
  outline_hooks h;
  const name_labels labels(e);
  h.words = plain_words();
  // Numbering and labels must be set before frame_of runs, because it builds the header and row
  // labels from these words.
  h.words.number_from = options.number_from;
  h.words.labels = &labels;
  // A reference, not a copy: the hooks below and render_outline read the same words.
  const render_words& words = h.words;
  const tableau_frame frame = frame_of(e, words);
  h.all_a = "\"a\"";
  h.a_tuple = [](const std::string& a_list) { return " (" + a_list + ")"; };
  h.schema_names = [&](const std::vector<std::string>& names) { return joined(names, words); };
  h.input = [&] {
    if (!options.title.empty()) {
      // Underlined by characters, not bytes, so the rule is as long as the title looks.
      out << options.title << '\n' << std::string(shown_width(options.title), '=') << "\n\n";
    }
    // Skipped when the options say that the legend is already written. Without long names
    // write_legend prints nothing.
    if (!options.legend_written) write_legend(labels, explain_format::text, out);
    out << "Schemas (rows of the tableau)\n";
    for (int32_t r = 0; r < e.rows; ++r) {
      out << "  " << words.number(r) << "  " << schema_name_prefix(e, r, words)
          << joined(e.written_schemas[r], words) << '\n';
    }
    out << "Attributes (columns, in order):";
    for (size_t c = 0; c < e.attributes.size(); ++c) {
      out << (c ? ", " : " ") << words.column(static_cast<int32_t>(c));
    }
    if (e.attributes.empty()) out << " none";
    out << "\nDependencies\n";
    for (size_t d = 0; d < e.dependencies.size(); ++d) {
      const input_dependency& dependency = e.dependencies[d];
      out << "  " << words.number(static_cast<int64_t>(d)) << "  " << dependency_shown(d, words)
          << "  (line " << dependency.line << ")\n";
    }
  };
  h.heading = [&](const std::string& title) { out << '\n' << title << '\n'; };
  h.tableau = [&](const std::vector<int32_t>& tableau, const std::vector<char>* written) {
    print_tableau(out, e, frame, tableau, written, colour, words);
  };
  // Shared by several hooks: an empty line, then the text wrapped without indent.
  auto paragraph = [&](const std::string& text) {
    out << '\n';
    print_wrapped(out, text, "", "");
  };
  h.left_out_note = paragraph;
  h.pass_heading = [&](size_t pass, bool changed) {
    // A pass without change gets its remark on the heading line itself.
    out << "\nPass " << pass << (changed ? "\n" : ": no change\n");
  };
  h.renaming_intro = paragraph;
  h.caption = [&](const std::string& after, const std::string& by) {
    out << "  Tableau after " << after << " (* written " << by << ")\n";
  };
  // Text output adds nothing at this point, but the hook is still given a body.
  h.steps_without_tableau = [] {};
  // Continuation lines are indented four blanks deeper than the first, so that the start of each
  // step stands out.
  h.step = [&](const std::string& text) { print_wrapped(out, text, "  ", "      "); };
  h.write = [&](const std::string& text) { out << "    " << text << '\n'; };
  h.lossless = [&](int32_t row) {
    out << "\nLossless: row " << words.number(row) << " is all \"a\".\n";
  };
  h.not_lossless = [&](const std::string& text) { paragraph("Not lossless. " + text); };
  h.tables = [&](const std::vector<shown_table>& tables) { print_tables(out, tables, words); };
  h.schema_label = [](const std::string& number) { return "R" + number; };
  h.values = options.values;
  h.closing = [&](const std::string& text) { print_wrapped(out, text, "", ""); };
  // Nothing has been printed up to here; all output comes from the hooks during this call.
  render_outline(e, h, out);
}
