// The renderers of an explanation, one per format, and what they share.
#ifndef LOSSLESS_EXPLAIN_RENDER_H_
#define LOSSLESS_EXPLAIN_RENDER_H_

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "explain.h"

enum class explain_format { text, markdown, latex, json };

// Names longer than this many bytes are shown by a short label in tables,
// steps and lists, and written in full once, in a legend (JSON writes every
// name in full).
constexpr size_t longest_name_shown = 32;

// The labels of an input's long names: its first characters, "...#" and a
// number, in the order of the columns, then the names of a declared R that
// no schema holds, then the schemas' names; never one of the input's names.
// Refers to the reading's names: it must outlive the labels.
class name_labels {
 public:
  explicit name_labels(const input_reading& e);
  // The name as tables and sentences show it: its label when it has one.
  const std::string& shown(const std::string& name) const;
  // Attribute `c` so shown.
  const std::string& column(int32_t c) const;
  // The columns of dependency `d`'s names as its line writes them, repeats
  // kept: a long name is then shown without being compared again.
  const std::vector<int32_t>& written_left(size_t d) const { return written_[d].first; }
  const std::vector<int32_t>& written_right(size_t d) const { return written_[d].second; }
  // Each label and its name, in the order they were given.
  const std::vector<std::pair<const std::string*, const std::string*>>& legend() const {
    return legend_;
  }

 private:
  struct hash {
    size_t operator()(std::string_view name) const;
  };
  const std::vector<std::string>* attributes_;
  std::vector<const std::string*> column_labels_;  // null: the name is shown
  std::unordered_map<std::string_view, std::string, hash> by_name_;
  std::vector<std::pair<const std::string*, const std::string*>> legend_;
  std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> written_;
};

// The legend of the labels (nothing when there are none), as the format
// writes a list: each label and its name in full.
void write_legend(const name_labels& labels, explain_format format, std::ostream& out);

// How the human-readable formats present an explanation.
struct render_options {
  bool colour = false;      // text: written cells in terminal colours too
  int32_t number_from = 0;  // rows, dependencies, steps and symbols' indices
  // A counterexample also with values in place of symbols.
  bool values = false;
  // The explanation's title when it is one section of a document (the
  // input's file name); empty for an explanation alone.
  std::string title;
  // The long names' legend is written already (before a summary): the
  // input section leaves it out.
  bool legend_written = false;
  // Markdown: the document's first heading is written already (before a
  // summary): the input section starts at its own heading.
  bool title_written = false;
};

// Writes the explanation (not a refusal) in the format.
void render_explanation(const explanation& e, explain_format format, const render_options& options,
                        std::ostream& out);

// The explanation of an input file's bytes, as the JSON of docs/explain-json.md.
// A faulty input gives {"version": 1, "fault": {"line": N, "message": "..."}}.
std::string explain_json(std::string_view input);

// The input in the file format of `lossless`: for textbook notation its
// rewriting, else the schema lines as written, an empty line and the
// dependency lines as read. `lossless` on it gives the same verdict, unless
// a declared R holds attributes that no schema holds, which the format
// cannot say: check `dropped` first.
std::string input_file_text(const input_reading& e);

// "a", or "b" + row + "," + column, both counted from `number_from`: the
// cell text of the tableau in text and markdown.
std::string symbol_text(int32_t code, int32_t column, int32_t number_from = 0);

void render_text(const explanation& e, const render_options& options, std::ostream& out);
void render_markdown(const explanation& e, const render_options& options, std::ostream& out);
void render_latex(const explanation& e, const render_options& options, std::ostream& out);
// Throws output_too_large once the JSON passes `limit` bytes.
std::string render_json(const explanation& e, uint64_t limit = UINT64_MAX);

// What a renderer throws when its output passes the bytes it is allowed.
struct output_too_large {};

// The dependency as its line reads: left side, "->", right side.
std::string dependency_text(const input_dependency& d);

// How a format writes names, symbols and the arrow into its sentences.
// Rows, dependencies, steps and the symbols' indices count from
// `number_from`.
struct render_words {
  std::function<std::string(const std::string&)> name;
  std::function<std::string(int32_t code, int32_t column, int32_t number_from)> symbol_at;
  std::string arrow;
  int32_t number_from = 0;
  // The long names' labels; null: every name is shown in full.
  const name_labels* labels = nullptr;
  // Between the names of a list written without blanks (a schema line, a
  // side of a dependency): LaTeX allows a line break after it.
  std::string comma = ",";
  // On either side of the arrow between a dependency's sides: LaTeX allows
  // a line break there.
  std::string arrow_break{};

  // A name as tables, steps and lists show it: by its label when long.
  std::string shown(const std::string& n) const { return name(labels ? labels->shown(n) : n); }
  // Attribute `c` of the labels' input so shown (labels set).
  std::string column(int32_t c) const { return name(labels->column(c)); }
  // The arrow between a dependency's sides.
  std::string fd_arrow() const { return arrow_break + arrow + arrow_break; }

  std::string number(int64_t n) const { return std::to_string(n + number_from); }
  std::string symbol(int32_t code, int32_t column) const {
    return symbol_at(code, column, number_from);
  }
};

// "\xNN", lower-case hex: how every format writes a byte that is part of no
// well-formed UTF-8 character, as the console does a control byte, so that
// two names that differ only in such bytes never show alike.
std::string byte_as_hex(unsigned char byte);

// A name in text output: its bytes, control bytes, the characters that
// steer a terminal and bytes of no character quoted as the console quotes
// them (\xNN, \uNNNN); the empty name as "".
std::string text_name(const std::string& name);

// Schema `row`'s name where the input gives one (textbook notation), as
// `words` writes it; "" when it has none.
std::string schema_name(const explanation& e, int32_t row, const render_words& words);
// The same followed by ": ", the prefix of the schema's names where they
// are listed; "" for a schema without a name.
std::string schema_name_prefix(const explanation& e, int32_t row, const render_words& words);

// The names joined by commas, each as `words` shows it.
std::string joined(const std::vector<std::string>& names, const render_words& words);
// The same of attributes given by their columns (labels set).
std::string joined_columns(const std::vector<int32_t>& columns, const render_words& words);
// Dependency `d` of the labels' input as its line reads, each name as
// `words` shows it (labels set).
std::string dependency_shown(size_t d, const render_words& words);

// How each format writes a name: as its bytes (text), punctuation escaped
// (markdown), TeX's special characters escaped (LaTeX); and its words.
std::string markdown_name(const std::string& name);
std::string latex_name(const std::string& name);
// A symbol in LaTeX's math mode, in bold for a cell just written.
std::string latex_symbol(int32_t code, int32_t column, int32_t number_from, bool bold);
const render_words& plain_words();
const render_words& markdown_words();
const render_words& latex_words();

// A JSON string of the name's bytes (U+FFFD for each byte that is not part
// of well-formed UTF-8), and a JSON array of names.
void append_json_string(std::string& out, const std::string& text);
void append_json_names(std::string& out, const std::vector<std::string>& names);
// A JSON number, an array of numbers; a tableau cell ("a" or "b<k><column>")
// and a tuple of `columns` cells.
void append_json_number(std::string& out, int64_t n);
void append_json_numbers(std::string& out, const std::vector<int32_t>& numbers);
void append_json_symbol(std::string& out, int32_t code, int32_t column);
void append_json_tuple(std::string& out, const int32_t* cells, int32_t columns);
// A tableau of `rows` such tuples, one a line after `indent`; throws
// output_too_large past `limit`.
void append_json_tableau(std::string& out, const std::vector<int32_t>& cells, int32_t rows,
                         int32_t columns, const char* indent, uint64_t limit);
// A write's object up to its "to" (step, dependency, column, row, from, to):
// the caller adds "because" and the closing brace.
void append_json_write_fields(std::string& out, const explained_write& w);
// ", "hints": [...]" when there are hints; "warnings": [...].
void append_json_hints(std::string& out, const std::vector<std::string>& hints);
void append_json_warnings(std::string& out, const std::vector<input_warning>& warnings);
// The value of "counterexample": null for a lossless test (or one whose R
// holds an attribute no schema holds), else the relation, its projections,
// their join and the values; throws output_too_large past `limit`.
void append_json_counterexample(std::string& out, const explanation& e, uint64_t limit);
// The verdict's keys: "lossless", "all_a_row", "proof" (the steps `proof`,
// or null for a lossy test) and "counterexample".
void append_json_verdict(std::string& out, const explanation& e, const std::vector<int64_t>& proof,
                         uint64_t limit);
// "attributes", "schemas", "schema_columns" and "dependencies" of the input.
void append_json_input(std::string& out, const explanation& e);

// Characters, not bytes, of UTF-8 text: what a terminal shows.
size_t shown_width(const std::string& text);

// Prints `text` as lines of at most 80 characters where blanks allow, the
// first line after `first`, the others after `rest`.
void print_wrapped(std::ostream& out, const std::string& text, const std::string& first,
                   const std::string& rest);

// A step's dependency, column, group and, for a renaming, its reason.
std::string step_sentence(const explanation& e, const explained_write& w,
                          const render_words& words);

// One write: the row, the symbols before and after, the row taken from.
std::string write_sentence(const explained_write& w, const render_words& words);

// Whether each cell of the tableau was written in writes [first, end).
std::vector<char> written_cells(const explanation& e, size_t first, size_t end);

// A small table of a counterexample: a caption, the columns' names as
// written (the format writes them its way), and rows of cells as the format
// writes them; a marked row is one the relation lacks.
struct shown_table {
  std::string caption;
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
  std::vector<char> marked;  // by row; empty when none is
};

// The words after a marked row of a counterexample's join.
extern const char not_in_relation[];

// What each format writes its own way. The outline (render_outline) puts the
// parts in order and words the sentences the formats share; a hook writes to
// the stream its format renders to.
struct outline_hooks {
  render_words words;
  std::string all_a;  // the symbol "a" in "all a"
  // The tuple of all "a" after "holds the tuple of all a", e.g. " (a, a)".
  std::function<std::string(const std::string& a_list)> a_tuple;
  std::function<std::string(const std::vector<std::string>&)> schema_names;

  std::function<void()> input;                            // the input as read
  std::function<void(const std::string& title)> heading;  // before a tableau
  // `written` marks the cells to show as changed; null for none.
  std::function<void(const std::vector<int32_t>& tableau, const std::vector<char>* written)>
      tableau;
  std::function<void(const std::string&)> left_out_note;
  std::function<void(size_t pass, bool changed)> pass_heading;
  std::function<void(const std::string&)> renaming_intro;
  // "Tableau after <after> (... written <by> ...)".
  std::function<void(const std::string& after, const std::string& by)> caption;
  std::function<void()> steps_without_tableau;

  // A list of steps, each with its writes.
  std::string steps_begin, step_end, steps_end;
  std::function<void(const std::string&)> step, write;

  std::function<void(int32_t all_a_row)> lossless;
  std::function<void(const std::string&)> not_lossless;
  // The counterexample's tables, side by side as far as the page allows.
  std::function<void(const std::vector<shown_table>&)> tables;
  // The name of schema `number` as a table's caption: R0, or R with a
  // subscript.
  std::function<std::string(const std::string& number)> schema_label;
  std::function<void(const std::string&)> closing;
  // Around a quoted phrase: straight double quotes, or LaTeX's ``...''.
  std::string open_quote = "\"", close_quote = "\"";
  bool values = false;  // the counterexample with values too
};

// The explanation's outline: input, tableaux, passes, verdict and what it
// rests on, written through the format's hooks.
void render_outline(const explanation& e, const outline_hooks& hooks, std::ostream& out);

#endif  // LOSSLESS_EXPLAIN_RENDER_H_
