// The sentences and names that the renderers of an explanation share, and
// the one entry that renders in a chosen format.
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "explain_render.h"
#include "messages.h"
#include "tuple_chase_render.h"
#include "v_matrix.h"

// Code 0 is the distinguished symbol. A positive code holds its row as code - 1, and row and
// column are both shifted by `number_from`: code 3 in column 1, counted from 1, gives "b3,2".
std::string symbol_text(int32_t code, int32_t column, int32_t number_from) {
  if (code == 0) return distinguished_symbol;
  return "b" + IntToString(code - 1 + number_from) + "," + IntToString(column + number_from);
}

void render_explanation(const explanation& e, explain_format format, const render_options& options,
                        std::ostream& out) {
  // JSON passes by this branch even for a tuple chase and reaches `render_json` below, which takes
  // no options, so `options` has no effect on JSON.
  if (e.tuple_chased && format != explain_format::json) {
    render_tuple_chase(e, format, options, out);
    return;
  }
  switch (format) {
    case explain_format::text:
      render_text(e, options, out);
      break;
    case explain_format::markdown:
      render_markdown(e, options, out);
      break;
    case explain_format::latex:
      render_latex(e, options, out);
      break;
    case explain_format::json:
      out << render_json(e);
      break;
  }
}

std::string explain_json(std::string_view input) {
  try {
    return render_json(explain(input));
  } catch (const std::bad_alloc&) {
    // Running out of memory while explaining or rendering becomes a fault object; other exceptions
    // go on to the caller. The message is put in unescaped, so `explain_input_too_large` must hold
    // no quote, backslash or control character.
    return std::string("{\"version\": 1, \"fault\": {\"line\": 0, \"message\": \"") +
           explain_input_too_large + "\"}}\n";
  }
}

std::string byte_as_hex(unsigned char byte) {
  static const char hex[] = "0123456789abcdef";
  // High half first, always two digits: byte 10 gives "\x0a".
  return std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
}

std::string input_file_text(const input_reading& e) {
  // The text as read wins. When it is empty, the input is rebuilt in file order: a line per
  // schema, an empty line, then the dependency lines.
  if (!e.file_text.empty()) return e.file_text;
  std::string text;
  for (const auto& names : e.written_schemas) text += joined_names(names) + "\n";
  text += "\n";
  for (const std::string& line : e.dependency_lines) text += line + "\n";
  return text;
}

std::string dependency_text(const input_dependency& d) {
  return joined_names(d.left) + "->" + joined_names(d.right);
}

std::vector<char> written_cells(const explanation& e, size_t first, size_t end) {
  // One flag per tableau cell, row by row, for the writes in [first, end); `end` must not pass the
  // end of `e.writes`. With 4 columns, a write to row 2, column 1 sets flag 9. A cell written
  // twice just stays 1.
  std::vector<char> written(e.initial.size(), 0);
  for (size_t k = first; k < end; ++k) {
    written[static_cast<size_t>(e.writes[k].row) * static_cast<size_t>(e.columns) +
            static_cast<size_t>(e.writes[k].column)] = 1;
  }
  return written;
}

std::string schema_name(const explanation& e, int32_t row, const render_words& words) {
  // A negative row turns into a huge index here, so it fails the range test and gives the empty
  // name, as a row past the end does.
  const auto r = static_cast<size_t>(row);
  return r < e.schema_names.size() && !e.schema_names[r].empty() ? words.shown(e.schema_names[r])
                                                                 : std::string();
}

std::string schema_name_prefix(const explanation& e, int32_t row, const render_words& words) {
  const std::string name = schema_name(e, row, words);
  // A row with no name gets no lone ": " in front of its columns.
  return name.empty() ? name : name + ": ";
}

std::string joined(const std::vector<std::string>& names, const render_words& words) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i ? words.comma : std::string()) + words.shown(names[i]);
  }
  return text;
}

std::string joined_columns(const std::vector<int32_t>& columns, const render_words& words) {
  std::string text;
  for (size_t i = 0; i < columns.size(); ++i) {
    // Takes column indexes, where `joined` takes names as written.
    text += (i ? words.comma : std::string()) + words.column(columns[i]);
  }
  return text;
}

std::string dependency_shown(size_t d, const render_words& words) {
  // Reads the sides through `words.labels`, which must be set before this is called.
  return joined_columns(words.labels->written_left(d), words) + words.fd_arrow() +
         joined_columns(words.labels->written_right(d), words);
}

namespace {

// A long group shows its first rows, its last and its size.
std::string rows_text(const std::vector<int32_t>& rows, const render_words& words) {
  // Up to 12 rows are listed in full. Thirteen rows 0 to 12, counted from 0, give "0, 1, 2, ...,
  // 12 (13 rows)". The size is written with `std::to_string` because it is a count, not a row
  // number.
  const size_t shown = rows.size() > 12 ? 3 : rows.size();
  std::string text;
  for (size_t i = 0; i < shown; ++i) {
    text += (i ? ", " : "") + words.number(rows[i]);
  }
  if (shown < rows.size()) {
    text += ", ..., " + words.number(rows.back()) + " (" + std::to_string(rows.size()) + " rows)";
  }
  return text;
}

}  // namespace

std::string step_sentence(const explanation& e, const explained_write& w,
                          const render_words& words) {
  const input_dependency& d = e.dependencies[w.dependency];
  const std::string left = joined_columns(d.left_columns, words);
  std::string text = "step " + words.number(w.step) + ": " +
                     dependency_shown(static_cast<size_t>(w.dependency), words) + " (dependency " +
                     words.number(w.dependency) + "), column " + words.column(w.column);
  // A group number of 0 or more lists the agreeing rows. Without a group, a plain write names the
  // agreement through row `v`, and a renaming leaves it to the next part.
  if (w.group >= 0) {
    text += "; rows " + rows_text(e.groups[w.group], words) + " agree on " + left;
  } else if (!w.renaming) {
    text += "; the rows that agree with row " + words.number(w.v) + " on " + left;
  }
  if (w.renaming) {
    const std::string from = words.symbol(w.from, w.column);
    const std::string to = words.symbol(w.to, w.column);
    // With a group the agreement has been stated already, so only the symbols held are added;
    // without one, this is where `u` and `v` are said to agree.
    text += "; rows " + words.number(w.u) + " and " + words.number(w.v) +
            (w.group >= 0 ? "" : " agree on " + left + " and") + " hold " + from + " and " + to +
            ": every " + from + " of the column becomes " + to;
  }
  return text;
}

std::string write_sentence(const explained_write& w, const render_words& words) {
  std::string text = "row " + words.number(w.row) + ": " + words.symbol(w.from, w.column) + " " +
                     words.arrow + " " + words.symbol(w.to, w.column);
  // A renaming takes its new symbol from the whole step, so a source row is named just for a plain
  // write.
  if (!w.renaming) text += ", taken from row " + words.number(w.v);
  return text;
}
