// lossless-explain [options] INPUT...: the chase of a lossless-join test
// shown step by step, with a proof or a counterexample, and the
// decomposition's other properties; several inputs make one document (JSON
// Lines in JSON), or one summary line each. Past 500 lines: the options,
// the summary and the refusals of one program read best together.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "exercise_render.h"
#include "explain.h"
#include "explain_properties.h"
#include "explain_render.h"
#include "messages.h"
#include "platform.h"
#include "properties_render.h"
#include "v_matrix.h"

#ifndef LOSSLESS_VERSION
#error "LOSSLESS_VERSION is defined by the build, from the project's version"
#endif

namespace {

// Reads the command line into one set of options, then explains the inputs one after another,
// writing to standard output or one file and complaining on standard error. For each input,
// explain_input gathers the explanation and the extra properties into an explained_input, report
// says what is wrong with it and decides whether it counts as explained, and run picks the writer
// for the chosen format. Option conflicts are settled, the --equivalent file is read and the
// output is opened before the first input is explained. A refused input sets the exit status to 1
// but does not stop the ones after it.
const char program[] = "lossless-explain";
const char usage[] =
    "usage: lossless-explain [--format text|markdown|latex|json|summary|input]\n"
    "                        [--show LIST] [--closure NAMES]... [--output FILE]\n"
    "                        [--number-from 0|1] [--columns sorted|input] [--standalone]\n"
    "                        [--values] [--implies DEPENDENCY] [--basis NAMES]\n"
    "                        [--equivalent FILE] [--work-limit STEPS] [--key-limit N]\n"
    "                        [--relation NAMES] [--notation file|textbook]\n"
    "                        [--title TEXT] [--layout default|key] INPUT...\n";
// The help is in two pieces because reading_options_help puts its own options between them.
// Descriptions here start after 20 characters, the same number that run passes to that function,
// so a change of the indent has to be made in both places.
const char help[] =
    "Shows the lossless-join test of INPUT, an input file of lossless (- reads\n"
    "standard input), step by step: the tableau, every write of the chase, the\n"
    "verdict, and the writes it rests on or a counterexample; and, on request,\n"
    "the decomposition's other properties, each with its steps. Several inputs\n"
    "give one document with a section for each (in JSON, one object a line).\n"
    "\n"
    "  --format F        text (the default), markdown, latex, json, summary (a\n"
    "                    line for each input: its name, whether it is lossless,\n"
    "                    preserving, the schemas' normal forms, the keys, the\n"
    "                    findings), or input (the input in the file format)\n"
    "  --show LIST       the parts to show, separated by commas: chase (the\n"
    "                    default), preservation, normal-forms, keys, cover,\n"
    "                    projections, all\n"
    "  --closure NAMES   also the closure of the attributes NAMES (separated by\n"
    "                    commas, as in the input); may be given more than once\n"
    "  --equivalent FILE also whether the dependencies are equivalent to those of\n"
    "                    FILE, an input file (its schemas are not used)\n"
    "  --work-limit STEPS\n"
    "                    the steps all the answers may take together (default\n"
    "                    300000000); past it an answer is not decided\n"
    "  --key-limit N     the most candidate keys listed per schema (default 10000)\n"
    "  --output FILE     write to FILE instead of standard output\n"
    "  --number-from N   number rows, dependencies, steps and the symbols'\n"
    "                    indices from N, 0 (the default) or 1\n"
    "  --columns C       the tableau's columns in byte order of the names\n"
    "                    (sorted, the default) or as they first appear (input)\n"
    "  --standalone      latex: a whole document, preamble included\n"
    "  --values          a counterexample also with values in place of symbols,\n"
    "                    as a relation instance\n"
    "  --implies D       also whether the dependencies imply D, by the chase: an FD\n"
    "                    X->Y (with the closure of X that shows it), an MVD X->>Y\n"
    "                    or a JD *(X1;X2;...), written as in the input\n"
    "  --basis NAMES     also the dependency basis of the attributes NAMES\n"
    "  --title TEXT      title each input's section TEXT N, N its place among the\n"
    "                    inputs from 1 (not its file name); latex: a page break\n"
    "                    between inputs\n"
    "  --layout L        latex, markdown: default, or key, the answer key of\n"
    "                    lossless-exercise: a summary block (lossless,\n"
    "                    preserving, keys, normal forms, a minimal cover, 3NF and\n"
    "                    BCNF decompositions), the chase in short, and the\n"
    "                    derivations when --show asks for more than the chase;\n"
    "                    each input titled Exercise N, a page break between them\n";
const char help_end[] =
    "  --help            print this help\n"
    "  --version         print the version\n"
    "\n"
    "Status: 0 when every input was explained, 1 when one is refused (the reason\n"
    "on standard error), 2 for a wrong command line. Warnings go to standard\n"
    "error and leave the status as it is.\n";

// run fills this while it reads the words and adjusts it afterwards (a default title, parts that a
// format cannot use). Conflicts between fields are therefore judged only after the last word.
struct options {
  // summary and input also have the value text here, so code that means the plain text format must
  // look at summary and as_input too. parse_format sets these fields together.
  explain_format format = explain_format::text;
  bool summary = false;
  bool as_input = false;  // --format input: the input in the file format
  std::string format_name = "text";
  bool standalone = false;
  bool columns_as_written = false;
  render_options render;
  explain_parts parts;
  properties_limits limits;
  read_options reading;
  std::string output;  // empty: standard output
  std::string equivalent_file;
  std::vector<std::string> inputs;
  // --title: each section titled "TITLE N"; --layout key: the answer key.
  std::string title;
  bool key_layout = false;
};

// G for --equivalent: the dependency section of FILE, read as an input is.
// False, said on standard error, when it cannot be read or is refused.
bool read_other_set(const std::string& name, const read_options& reading,
                    explain_parts::other_set& into) {
  // Declared outside the call because the returned stream may be this one: it has to live until
  // read_input is done.
  std::ifstream file;
  std::istream* in = open_input(name, file);
  if (in == nullptr) {
    ::complain(program, name, explain_cannot_be_read);
    return false;
  }
  // read_input fills a matrix for the schemas as well. It is not looked at here, since only the
  // dependencies of this file count.
  std::optional<v_matrix> m;
  input_reading r;
  read_input(*in, reading, m, r);
  if (r.refused()) {
    ::complain(program, name + ":" + std::to_string(r.fault_line),
               with_hints(r.fault_message, r.fault_hints));
    return false;
  }
  // into is touched only after the reading succeeded, so a refusal leaves it as the caller made
  // it.
  into.file = name == "-" ? std::string("standard input") : console_quote(name);
  into.dependencies = std::move(r.dependencies);
  return true;
}

// The leading :: reaches the shared function. Without it the name would find this
// two-fewer-argument wrapper itself and the call would not compile.
int wrong_command_line(const std::string& what) {
  return ::wrong_command_line(program, usage, what);
}

// The result is an exit status: run returns it where the complaint ends the program, while other
// callers drop it and go on. The :: is needed here for the same reason as in wrong_command_line.
int complain(const std::string& where, const std::string& what) {
  return ::complain(program, where, what);
}

// Returns false for an unknown name and then leaves o as it was, so the caller can quote the name
// in its message.
bool parse_format(const std::string& name, options& o) {
  const std::pair<const char*, explain_format> formats[] = {
      {"text", explain_format::text},    {"markdown", explain_format::markdown},
      {"latex", explain_format::latex},  {"json", explain_format::json},
      {"summary", explain_format::text}, {"input", explain_format::text}};
  for (const auto& f : formats) {
    if (name == f.first) {
      o.format = f.second;
      // The two flags are what tells summary and input from text, as all three share one
      // explain_format value. The name is kept as typed for the warnings about options that do
      // nothing.
      o.summary = name == "summary";
      o.as_input = name == "input";
      o.format_name = name;
      return true;
    }
  }
  return false;
}

// One input explained: its explanation and the parts asked for, or why it
// has none.
struct explained_input {
  std::string name;
  // While this is false, e and properties hold nothing but their defaults, so it has to be tested
  // before either of them.
  bool readable = false;
  explanation e;
  explained_properties properties;
};

// Works in stages and stops at the first that fails, leaving the later fields at their defaults.
// It prints nothing: report turns the state it leaves into messages.
explained_input explain_input(const std::string& name, const read_options& reading,
                              bool columns_as_written, const explain_parts& parts,
                              const properties_limits& limits) {
  explained_input x;
  x.name = name;
  // The reader takes the input line by line, within the memory to be had.
  std::ifstream file;
  std::istream* in = open_input(name, file);
  if (in == nullptr) return x;
  x.readable = true;
  x.e = explain(*in, reading);
  if (x.e.refused()) return x;
  // The columns are put in order before the properties are computed, because the properties refer
  // to attributes by index into x.e.attributes (write_summary looks up the keys that way).
  // Reordering afterwards could make those indices name other attributes.
  if (columns_as_written) order_columns_as_written(x.e);
  x.properties = explain_properties(x.e, parts, limits);
  return x;
}

// The refusal of a --closure name that is no attribute.
std::string unknown_closure_message(const std::string& name) {
  return "--closure names \"" + name + "\", which is no attribute";
}

// Says on standard error what is wrong with the input, and its warnings;
// returns whether it has an explanation.
bool report(const explained_input& x) {
  // The tests follow the stages of explain_input, since a later field means something only when
  // the earlier stage went well. A false result makes run set the exit status to 1.
  if (!x.readable) {
    complain(x.name, explain_cannot_be_read);
    return false;
  }
  // Warnings come before the refusal test, so they are printed for a refused input too. They do
  // not change the result.
  for (const input_warning& w : x.e.warnings) {
    complain(x.name + ":" + std::to_string(w.line), "warning: " + with_hints(w.message, w.hints));
  }
  if (x.e.refused()) {
    complain(x.name + ":" + std::to_string(x.e.fault_line),
             with_hints(x.e.fault_message, x.e.fault_hints));
    return false;
  }
  if (x.properties.unknown_closure) {
    complain(x.name, unknown_closure_message(*x.properties.unknown_closure));
    return false;
  }
  if (!x.properties.refusal.empty()) {
    complain(x.name, x.properties.refusal);
    return false;
  }
  if (x.properties.wrong_dependency) {
    complain(x.name, *x.properties.wrong_dependency);
    return false;
  }
  return true;
}

// The input's name as a title or a field: control bytes as \xNN.
std::string shown_name(const std::string& name) {
  return name == "-" ? std::string("standard input") : console_quote(name);
}

// The input's name as a summary's first field: control bytes as \xNN, and
// a name of more than 200 bytes cut in the middle, so that names that share
// their start stay apart. Cuts fall between UTF-8 characters.
std::string summary_name(const std::string& name) {
  if (name == "-") return "standard input";
  // Lengths are counted on the raw bytes, and escaping comes after the cut, so a \xNN is never
  // split but the printed field can be longer than 200. For a plain name of 250 bytes, end is 100
  // and start is 250 - 97 = 153: 100 bytes, three dots and the last 97 make 200.
  constexpr size_t most = 200, head = 100;
  if (name.size() <= most) return escape_control_bytes(name);
  auto continuation = [&](size_t i) {
    // In UTF-8, every byte of a character after its first has the form 10xxxxxx. A cut in front of
    // such a byte would split the character.
    return (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80;
  };
  // The head's end moves back and the tail's start moves forward until neither cut splits a
  // character. Both steps only drop bytes, so the 200 is not exceeded by them.
  size_t end = head;
  while (end > 0 && continuation(end)) --end;
  size_t start = name.size() - (most - head - 3);
  while (start < name.size() && continuation(start)) ++start;
  return escape_control_bytes(name.substr(0, end)) + "..." +
         escape_control_bytes(name.substr(start));
}

// The form is named only when it was decided; otherwise the field shows "?" in place of a form
// that nothing has established.
const char* form_name(const schema_report& report) {
  return report.decided ? normal_form_name(report.form) : "?";
}

// One line of a summary, fields apart by tabs: the input; lossless, not
// lossless or refused; preserving, not preserving or not decided; the
// normal form of each schema, in order, separated by commas; the keys of R,
// separated by semicolons (a "?" after an incomplete list); the findings
// of the reading, separated by semicolons, or "none".
void write_summary(const explained_input& x, bool explained, std::ostream& out) {
  out << summary_name(x.name) << '\t';
  // A refused line ends after its second field, so a reader of the summary must not expect all the
  // fields on every line.
  if (!explained) {
    out << "refused\n";
    return;
  }
  // Three outcomes: empty when preservation was not decided, else true or false. The emptiness has
  // to be tested before the value is read.
  const std::optional<bool> preserves = preserving(x.properties);
  out << (x.e.lossless ? "lossless" : "not lossless") << '\t'
      << (!preserves   ? "not decided"
          : *preserves ? "preserving"
                       : "not preserving")
      << '\t';
  for (size_t s = 0; s < x.properties.schemas.size(); ++s) {
    out << (s ? "," : "") << form_name(x.properties.schemas[s]);
  }
  out << '\t';
  // Without a report on the relation the field is left empty, but its tabs are still written, so
  // the findings keep their place.
  if (x.properties.relation) {
    const key_result& keys = x.properties.relation->keys;
    // Keys are lists of indices into x.e.attributes. With attributes A, B, C and the keys {0,1}
    // and {2}, this writes "A,B;C".
    for (size_t k = 0; k < keys.keys.size(); ++k) {
      out << (k ? ";" : "");
      for (size_t i = 0; i < keys.keys[k].size(); ++i) {
        out << (i ? "," : "")
            << console_quote(x.e.attributes[static_cast<size_t>(keys.keys[k][i])]);
      }
    }
    // An incomplete list is marked so that it is not taken for all the keys: "A,B;C" becomes
    // "A,B;C;?", and a list with no key found yet is just "?".
    if (!keys.complete) out << (keys.keys.empty() ? "?" : ";?");
  }
  out << '\t';
  std::vector<std::string> findings;
  if (!x.e.dropped.empty()) {
    findings.push_back("drops " + console_quote(joined_names(x.e.dropped)));
  }
  // The schema numbers are written as they are stored; --number-from is not applied, which agrees
  // with run's warning that it does nothing for a summary.
  for (const redundant_schema& r : x.e.redundant) {
    findings.push_back("schema " + std::to_string(r.schema) + (r.same ? " same as " : " within ") +
                       std::to_string(r.within));
  }
  // Only the number of warnings goes into the line. Their texts have already gone to standard
  // error through report.
  if (!x.e.warnings.empty()) {
    findings.push_back(std::to_string(x.e.warnings.size()) +
                       (x.e.warnings.size() == 1 ? " warning" : " warnings"));
  }
  if (findings.empty()) out << "none";
  for (size_t f = 0; f < findings.size(); ++f) out << (f ? ";" : "") << findings[f];
  out << '\n';
}

// One line of JSON Lines: the object of the explanation (`json`) or of its
// refusal, with "file" after "version".
// The JSON refusal object of an input that was not explained.
std::string json_refusal(const explained_input& x) {
  // Works on a copy, since x stays constant. The copy keeps the reader's own fault message, if
  // there is one, and the tests below replace it when the reason lies elsewhere: the file could
  // not be opened, or a requested part was refused.
  explanation refusal = x.e;
  if (!x.readable) refusal.fault_message = explain_cannot_be_read;
  if (x.properties.unknown_closure) {
    refusal.fault_message = unknown_closure_message(*x.properties.unknown_closure);
  }
  if (!x.properties.refusal.empty()) refusal.fault_message = x.properties.refusal;
  if (x.properties.wrong_dependency) refusal.fault_message = *x.properties.wrong_dependency;
  return render_json(refusal);
}

// Expects a rendered object that begins with exactly {"version": 1, because that many bytes are
// overwritten without a check. When explained is false, json is ignored and the refusal is built
// from x, so callers may pass an empty string.
void write_json_line(const explained_input& x, bool explained, std::string json,
                     std::ostream& out) {
  if (!explained) json = json_refusal(x);
  std::string file;
  append_json_string(file, x.name);
  const std::string version = "{\"version\": 1,";
  // Replaces the first 14 bytes by themselves plus the new member. For an input a.txt the object
  // then begins {"version": 1, "file": "a.txt", and goes on with its old members.
  json.replace(0, version.size(), version + " \"file\": " + file + ",");
  // On one line: each line end and the indent after it become one blank.
  std::string line;
  line.reserve(json.size());
  // JSON strings cannot hold a raw line end, so each one found here is layout and can go without
  // changing a value. An object laid out as {, an indented "a": 1 and } on three lines becomes {
  // "a": 1 }.
  for (size_t i = 0; i < json.size(); ++i) {
    if (json[i] != '\n') {
      line += json[i];
      continue;
    }
    while (i + 1 < json.size() && json[i + 1] == ' ') ++i;
    // A line end at the very end gives no blank, so the line closes with just the one line end
    // written below.
    if (i + 1 < json.size()) line += ' ';
  }
  out << line << '\n';
}

// Opens a document that run closes with \end{document} after the last input. Both depend on
// latex_document, so they are written as a pair, even when every input is refused.
const char latex_preamble[] =
    "\\documentclass{article}\n"
    "\\usepackage[T1]{fontenc}\n"
    "% Room to stretch blanks rather than let a line of long names stick out.\n"
    "\\setlength{\\emergencystretch}{3em}\n"
    "\\begin{document}\n";

// Returns the exit status. Until the output is open each problem returns at once; from the loop
// over the inputs on, problems are recorded in status and the work goes on.
int run(command_line_reader& words) {
  options o;
  while (words.next()) {
    const std::string& arg = words.word();
    std::string text;
    // --closure is not in this list, so its values gather in the order given. --implies and
    // --basis also go into lists, but are accepted only once.
    const std::string twice =
        words.repeated({"--format", "--show", "--output", "--number-from", "--columns",
                        "--relation", "--notation", "--equivalent", "--work-limit", "--key-limit",
                        "--title", "--layout", "--implies", "--basis"});
    if (!twice.empty()) return wrong_command_line(twice + " is given twice");
    if (words.operand()) {
      // Only - is refused a second time. A file named twice is simply explained twice.
      if (arg == "-" && std::find(o.inputs.begin(), o.inputs.end(), arg) != o.inputs.end()) {
        return wrong_command_line("- (standard input) is given twice: it can be read once");
      }
      o.inputs.push_back(arg);
    } else if (help_or_version(arg, program, usage + (help + reading_options_help(20)) + help_end,
                               LOSSLESS_VERSION)) {
      // Ends the run at once, so words after --help or --version are not looked at, while a
      // mistake in a word before them has already been reported.
      return 0;
    } else if (std::string error; reading_option(words, o.reading, error)) {
      // A true result means that the word was one of the reading options, not that its value was
      // good: a bad value leaves its reason in error.
      if (!error.empty()) return wrong_command_line(error);
    } else if (arg == "--standalone") {
      o.standalone = true;
    } else if (arg == "--values") {
      o.render.values = true;
    } else if (words.is_option("--show")) {
      std::string wrong;
      if (!words.value("--show", text)) return wrong_command_line("--show needs a value");
      if (!parse_show_list(text, o.parts, wrong)) {
        return wrong_command_line("unknown part \"" + wrong + "\" in --show");
      }
    } else if (words.is_option("--closure")) {
      // An empty list of names is not refused here, nor for --basis, whereas --implies and
      // --equivalent turn an empty value down.
      if (!words.value("--closure", text)) return wrong_command_line("--closure needs names");
      o.parts.closures.push_back(text);
    } else if (words.is_option("--implies")) {
      if (!words.value("--implies", text) || text.empty()) {
        return wrong_command_line("--implies needs a dependency");
      }
      o.parts.implications.push_back(text);
    } else if (words.is_option("--basis")) {
      if (!words.value("--basis", text)) return wrong_command_line("--basis needs names");
      o.parts.bases.push_back(text);
    } else if (words.is_option("--equivalent")) {
      if (!words.value("--equivalent", text) || text.empty()) {
        return wrong_command_line("--equivalent needs a file name");
      }
      o.equivalent_file = text;
    } else if (words.is_option("--work-limit") || words.is_option("--key-limit")) {
      // Both limits share one branch because they are parsed alike. The option is asked for again
      // to choose the name in the message and the limit to set.
      const bool work = words.is_option("--work-limit");
      const char* name = work ? "--work-limit" : "--key-limit";
      uint64_t n = 0;
      if (!words.value(name, text) || !parse_count(text, n)) {
        return wrong_command_line(std::string(name) + " needs a whole number of at least 1");
      }
      if (work) {
        set_work_limit(o.limits, n);
      } else {
        set_key_limit(o.limits, static_cast<size_t>(n));
      }
    } else if (words.is_option("--format")) {
      if (!words.value("--format", text)) return wrong_command_line("--format needs a value");
      if (!parse_format(text, o)) return wrong_command_line("unknown format \"" + text + "\"");
    } else if (words.is_option("--output")) {
      if (!words.value("--output", o.output) || o.output.empty()) {
        return wrong_command_line("--output needs a file name");
      }
    } else if (words.is_option("--number-from")) {
      if (!words.value("--number-from", text) || (text != "0" && text != "1")) {
        return wrong_command_line("--number-from needs 0 or 1");
      }
      o.render.number_from = text == "1" ? 1 : 0;
    } else if (words.is_option("--title")) {
      if (!words.value("--title", o.title) || o.title.empty()) {
        return wrong_command_line("--title needs a text");
      }
    } else if (words.is_option("--layout")) {
      if (!words.value("--layout", text) || (text != "default" && text != "key")) {
        return wrong_command_line("--layout needs default or key");
      }
      o.key_layout = text == "key";
    } else if (words.is_option("--columns")) {
      if (!words.value("--columns", text) || (text != "sorted" && text != "input")) {
        return wrong_command_line("--columns needs sorted or input");
      }
      o.columns_as_written = text == "input";
    } else {
      return wrong_command_line("unknown option \"" + arg + "\"");
    }
  }
  // These checks wait until all words are read, so the order of options does not matter:
  // --standalone before --format latex is as good as after it.
  if (o.inputs.empty()) return wrong_command_line("no INPUT");
  // --format input is refused by the format test as well, since it is held as text.
  if (o.standalone &&
      (o.summary || (o.format != explain_format::latex && o.format != explain_format::markdown))) {
    return wrong_command_line("--standalone is for latex and markdown");
  }
  if (o.key_layout &&
      (o.summary || o.as_input ||
       (o.format != explain_format::latex && o.format != explain_format::markdown))) {
    return wrong_command_line("--layout key is for latex and markdown");
  }
  if (!o.title.empty() && (o.summary || o.as_input || o.format == explain_format::json)) {
    complain("--title", "warning: does nothing with --format " + o.format_name);
  }
  // The key layout numbers its sections itself, so it needs a title even when none was given: the
  // second input becomes "Exercise 2".
  if (o.key_layout && o.title.empty()) o.title = "Exercise";
  const bool several = o.inputs.size() > 1;
  if (o.as_input && several) return wrong_command_line("--format input takes one INPUT");
  // Options that change nothing in the format asked for: said, not refused.
  const std::string idle = "warning: does nothing with --format " + o.format_name;
  // These formats have no running text for a value table or a first number to appear in. JSON is
  // left out of the --columns test below, as the order of the columns still matters there.
  const bool no_sentences = o.summary || o.as_input || o.format == explain_format::json;
  if (o.render.values && no_sentences) complain("--values", idle);
  if (o.render.number_from != 0 && no_sentences) complain("--number-from", idle);
  if (o.columns_as_written && (o.summary || o.as_input)) complain("--columns", idle);
  if ((!o.parts.closures.empty() || !o.parts.chase || o.parts.count() > 1 ||
       !o.equivalent_file.empty()) &&
      (o.summary || o.as_input)) {
    // One warning stands for all the extra parts asked for, naming the first that applies in this
    // order.
    complain(!o.parts.implications.empty() ? "--implies"
             : !o.parts.bases.empty()      ? "--basis"
             : o.parts.closures.empty()    ? "--show"
                                           : "--closure",
             idle);
    o.parts.closures.clear();  // not computed, so not refused either
    o.parts.implications.clear();
    o.parts.bases.clear();
    // Cleared before the file would be opened below, so an unreadable FILE cannot fail a run that
    // would not use it.
    o.equivalent_file.clear();
  }
  // A summary has fields for these three, so they are computed whatever --show says. This has to
  // follow the check above, which takes o.parts as what the user asked for and would otherwise
  // warn about parts set here.
  if (o.summary) {
    o.parts.preservation = true;
    o.parts.normal_forms = true;
    o.parts.keys = true;
  }

  if (!o.equivalent_file.empty()) {
    // The earlier test for a second - looks only at the inputs. This one covers standard input
    // named both as an input and as FILE.
    if (o.equivalent_file == "-" &&
        std::find(o.inputs.begin(), o.inputs.end(), "-") != o.inputs.end()) {
      return wrong_command_line("- (standard input) is given twice: it can be read once");
    }
    // The presence of this set is what marks the question as asked. A failed reading ends the run
    // here, before the output is opened, so an existing output file keeps its contents.
    o.parts.equivalent.emplace();
    if (!read_other_set(o.equivalent_file, o.reading, *o.parts.equivalent)) return 1;
  }
  // From here on an empty name is the single sign for standard output.
  if (o.output == "-") o.output.clear();
  for (const std::string& input : o.inputs) {
    // Opening the output would empty the input before it is read.
    if (!o.output.empty() &&
        (input == "-" ? standard_input_is(o.output) : same_file(input, o.output))) {
      return complain(o.output, explain_output_is_input);
    }
  }
  // Lives at this level because out may refer to it until the last write.
  std::ofstream file;
  if (!o.output.empty()) {
    open_file(file, o.output);
    if (!file.is_open()) return complain(o.output, explain_cannot_be_written);
  }
  std::ostream& out = o.output.empty() ? std::cout : file;
  // Being set is enough to turn colour off, even with an empty value: only the pointer is tested.
  const char* no_color = std::getenv("NO_COLOR");
  o.render.colour = o.output.empty() && !o.summary && o.format == explain_format::text &&
                    no_color == nullptr && stdout_is_terminal();

  const bool latex_document = o.format == explain_format::latex && o.standalone && !o.summary;
  if (latex_document) out << latex_preamble;
  if (several && o.format == explain_format::markdown && !o.summary) {
    out << (o.key_layout ? "# Answers\n\n" : "# The lossless-join test, step by step\n\n");
  }
  int status = 0;
  for (size_t k = 0; k < o.inputs.size(); ++k) {
    // Made anew on each turn, so only one input's explanation is held at a time, however many
    // inputs there are.
    const explained_input x =
        explain_input(o.inputs[k], o.reading, o.columns_as_written, o.parts, o.limits);
    // Runs before anything is written for this input, in every format, so the reason for a refusal
    // is on standard error even where the output shows nothing.
    const bool explained = report(x);
    if (!explained) status = 1;
    // A refused input leaves a trace in the output only in two formats: a summary has its
    // "refused" line and JSON its refusal object. In the others the section is missing.
    if (o.summary) {
      write_summary(x, explained, out);
    } else if (o.as_input) {
      // Attributes that no schema holds would be lost in the file format, so nothing is written
      // and the status says so, rather than giving a file that describes another relation.
      if (explained && !x.e.dropped.empty()) {
        complain(x.name, "the input format cannot say that R holds \"" +
                             console_quote(joined_names(x.e.dropped)) +
                             "\", which no schema holds");
        status = 1;
      } else if (explained) {
        out << input_file_text(x.e);
      }
    } else if (explained && o.key_layout) {
      // The key of lossless-exercise, for a hand-written exercise.
      if (k > 0 && o.format == explain_format::latex) out << "\\clearpage\n";
      // The exercise is built from the explanation alone. On this path x.properties has served
      // only for the refusals in report.
      const exercise ex = exercise_of(x.e);
      // The number is the input's place on the command line, not a count of sections written: when
      // the second of three is refused, the third is still number 3.
      const std::string title = o.title + " " + std::to_string(k + 1);
      // False for the plain default, where the chase is the only part. Asking for a second part,
      // or for parts without the chase, brings the derivations in.
      const bool derivations = o.parts.count() > 1 || !o.parts.chase;
      if (o.format == explain_format::latex) {
        render_key_latex(ex, title, derivations, out);
      } else {
        render_key_markdown(ex, title, derivations, out);
      }
    } else if (explained) {
      // A copy for this section, so that its title does not carry over to the next input.
      render_options options = o.render;
      // A single input gets no title from its file name. A --title given by the user replaces the
      // file name, and applies to a single input too.
      if (several) options.title = shown_name(x.name);
      if (!o.title.empty()) {
        options.title = o.title + " " + std::to_string(k + 1);
        if (k > 0 && o.format == explain_format::latex) out << "\\clearpage\n";
      }
      // Nothing of an explanation past its bound is written: a refusal
      // says how large it would be.
      const uint64_t bytes = input_bytes(x.e, o.parts);
      // The rendering goes to memory first and reaches out only when it stayed within the bound,
      // so no half section is ever written.
      std::string text;
      if (!render_within(x.e, o.parts, x.properties, o.format, options, output_bound(bytes),
                         text)) {
        status = 1;
        explanation refusal;
        refusal.warnings = x.e.warnings;
        refusal.fault_message = explain_size_refusal(output_bound(bytes), bytes, x.e.lossless);
        // The test itself was finished and only its account is too long, so the refusal still
        // carries the verdict.
        refusal.verdict_known = true;
        refusal.lossless = x.e.lossless;
        complain(x.name, refusal.fault_message);
        if (o.format == explain_format::json && several) {
          // Passed as explained although it is a refusal: with false, the object would be rebuilt
          // from x, which holds no reason for this refusal.
          write_json_line(x, true, render_json(refusal), out);
        } else if (o.format == explain_format::json) {
          out << render_json(refusal);
        }
        continue;
      }
      if (o.format == explain_format::json && several) {
        write_json_line(x, true, std::move(text), out);
      } else {
        // A blank line parts the sections of text and markdown. It goes by the input's place, so
        // it also appears when the inputs before it were refused.
        if (several && k > 0 && o.format != explain_format::latex) out << '\n';
        out << text;
      }
    } else if (o.format == explain_format::json) {
      if (several) {
        write_json_line(x, false, "", out);
      } else {
        out << json_refusal(x);
      }
    }
  }
  if (latex_document) out << "\\end{document}\n";
  // Writes can sit in a buffer, and a full disk may show only when they are forced out. Flushing
  // first lets the test below see that, and as stream errors stay set, it also catches a write
  // that failed earlier in the loop.
  out.flush();
  if (!out)
    return complain(o.output.empty() ? std::string(explain_standard_output) : o.output,
                    explain_cannot_be_written);
  return status;
}

}  // namespace

int main(int argc, char** argv) { return program_main(program, argc, argv, run); }
