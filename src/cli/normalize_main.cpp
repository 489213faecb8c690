// lossless-normalize [--to 3nf|bcnf|auto] [--format F] [--output FILE] INPUT:
// a decomposition of INPUT's relation into 3NF or BCNF, as an input file of
// lossless or explained step by step.
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "command_line.h"
#include "messages.h"
#include "normalize_render.h"
#include "platform.h"

#ifndef LOSSLESS_VERSION
#error "LOSSLESS_VERSION is defined by the build, from the project's version"
#endif

namespace {

// Turns a command line into one normalisation and writes its result. run reads every word into an
// options value, settles conflicts between options once all are known, and checks that the output
// is not the input. It then normalises the input into n, the one value that the warnings, the
// refusal and every output format are made from. Failures go through the two wrappers
// wrong_command_line and complain, whose return value becomes the status. main only hands run to
// program_main.
const char program[] = "lossless-normalize";
const char usage[] =
    "usage: lossless-normalize [--to 3nf|bcnf|4nf|auto]\n"
    "                          [--format input|text|markdown|latex|json|summary]\n"
    "                          [--columns sorted|input]\n"
    "                          [--split-on X->Y]... [--no-merge] [--work-limit STEPS]\n"
    "                          [--output FILE] [--relation NAMES]\n"
    "                          [--notation file|textbook] INPUT\n";
// The help is put together in run from four pieces: usage, this text, the lines of
// reading_options_help, and help_end. An option read by reading_option is described there, so a
// new one read by run itself belongs here and in usage.
const char help[] =
    "Decomposes the relation of INPUT, an input file of lossless (- reads standard\n"
    "input), into third normal form by synthesis or into Boyce-Codd normal form by\n"
    "splitting. R is every attribute of its schemas (or as --relation declares it),\n"
    "F its dependencies.\n"
    "\n"
    "  --to N         3nf (the default), bcnf, 4nf (by the MVDs and JDs too), or\n"
    "                 auto (BCNF when it preserves every dependency, else 3NF,\n"
    "                 and says which and why)\n"
    "  --split-on X->Y  bcnf: split first on X->Y, into X+ and X with the rest,\n"
    "                 the first schema it violates; may be given more than once,\n"
    "                 the splits in that order (after them, the first violation\n"
    "                 of the cover of each schema's projection)\n"
    "  --no-merge     3nf: one schema per left side of the cover, left sides that\n"
    "                 determine each other not merged\n"
    "  --work-limit STEPS  the steps the normalisation may take (default\n"
    "                 500000000); past it the input is refused\n"
    "  --format F     input (the default: an input file of lossless holding the\n"
    "                 new schemas and INPUT's dependency lines), text, markdown,\n"
    "                 latex or json (each step and the result's properties), or\n"
    "                 summary (one line: INPUT, the normal form, the schemas,\n"
    "                 the keys of R, whether every dependency is preserved)\n"
    "  --columns C    names in byte order (sorted, the default) or in the order\n"
    "                 they first appear in the schema lines (input)\n"
    "  --output FILE  write to FILE instead of standard output\n";
const char help_end[] =
    "  --help         print this help\n"
    "  --version      print the version\n"
    "\n"
    "Status: 0 when a result was written, 1 when the input is refused (the reason\n"
    "on standard error), 2 for a wrong command line.\n";

// Summary and 4NF are flags of their own because neither has a value in the enums that
// parse_choice fills from the tables: a summary is rendered by summary_line instead of
// render_normalization, and 4NF goes to normalize_fourth instead of normalize.
struct options {
  bool summary = false;
  bool columns_as_written = false;
  bool fourth = false;  // --to 4nf
  normalize_request request;
  normalize_limits limits;
  normalize_format format = normalize_format::input;
  read_options reading;
  std::string output;  // empty: standard output
  std::string input;
};

int wrong_command_line(const std::string& what) {
  // The leading :: is needed: without it the name would find this one-argument wrapper, which
  // hides the global function.
  return ::wrong_command_line(program, usage, what);
}

int complain(const std::string& where, const std::string& what) {
  return ::complain(program, where, what);
}

// Looks a name up in a table whose length is deduced from the array, so a table can grow without a
// count to keep in step. An unknown name returns false and leaves into as it was.
template <typename value_type, size_t count>
bool parse_choice(const std::pair<const char*, value_type> (&choices)[count],
                  const std::string& name, value_type& into) {
  for (const auto& choice : choices) {
    if (name == choice.first) {
      into = choice.second;
      return true;
    }
  }
  return false;
}

// 4nf and auto are absent on purpose: run handles both before it consults this table.
const std::pair<const char*, normal_form> targets[] = {{"3nf", normal_form::third},
                                                       {"bcnf", normal_form::boyce_codd}};
// summary is absent because run recognises it before the lookup.
const std::pair<const char*, normalize_format> formats[] = {
    {"input", normalize_format::input},
    {"text", normalize_format::text},
    {"markdown", normalize_format::markdown},
    {"latex", normalize_format::latex},
    {"json", normalize_format::json}};

// One line of --format summary, fields apart by tabs: the input; the
// normal form reached (3NF, BCNF) or refused; the schemas, apart by
// semicolons; the candidate keys of R, apart by semicolons (";?" after an
// incomplete list); preserving or not preserving.
std::string summary_line(const std::string& input, const normalization& n) {
  // Control bytes in the path are escaped, so that a tab or a line end in a file name cannot break
  // the line into other fields.
  std::string line = (input == "-" ? std::string("standard input") : escape_control_bytes(input));
  // A refused input gets two fields instead of five, since there are no schemas or keys to list.
  if (n.refused()) return line + "\trefused\n";
  // Writes a set of column indexes as names with commas between them; the indexes count in
  // n.attributes.
  auto names = [&](const attribute_set& s) {
    std::string text;
    for (size_t i = 0; i < s.size(); ++i) {
      text += (i ? "," : "") + console_quote(n.attributes[static_cast<size_t>(s[i])]);
    }
    return text;
  };
  line += n.target == normal_form::boyce_codd ? "\tBCNF\t" : "\t3NF\t";
  for (size_t i = 0; i < n.schemas.size(); ++i)
    line += (i ? ";" : "") + names(n.schemas[i].columns);
  line += '\t';
  for (size_t k = 0; k < n.relation_keys.size(); ++k) {
    line += (k ? ";" : "") + names(n.relation_keys[k]);
  }
  // The mark tells a cut-off list from a full one: keys A and B give "A;B;?" when more may exist,
  // and "?" stands alone when none was found.
  if (!n.relation_keys_complete) line += n.relation_keys.empty() ? "?" : ";?";
  return line + (n.lost.empty() ? "\tpreserving\n" : "\tnot preserving\n");
}

// Returns the status of the program: 0 for a written result, otherwise what complain or
// wrong_command_line returned, except that a refusal rendered as JSON or as a summary is written
// and still keeps its failing status.
int run(command_line_reader& words) {
  options o;
  bool have_input = false;
  while (words.next()) {
    const std::string& arg = words.word();
    // Tested before the word is interpreted, so a second value cannot replace the first unnoticed.
    // --split-on is left out because its uses add up; --columns and --no-merge may also be
    // repeated, and for --columns the last one counts.
    const std::string twice = words.repeated(
        {"--to", "--format", "--output", "--relation", "--notation", "--work-limit"});
    if (!twice.empty()) return wrong_command_line(twice + " is given twice");
    if (words.operand()) {
      if (have_input) return wrong_command_line("more than one INPUT");
      o.input = arg;
      have_input = true;
    } else if (help_or_version(arg, program, usage + (help + reading_options_help(17)) + help_end,
                               LOSSLESS_VERSION)) {
      // Ends the run at once: later words are not looked at, and INPUT need not be given.
      return 0;
    } else if (std::string error; reading_option(words, o.reading, error)) {
      // A true result with an error means that the word was a reading option but could not be
      // used, so it must not fall through to the unknown option below.
      if (!error.empty()) return wrong_command_line(error);
    } else if (words.is_option("--to")) {
      std::string name;
      if (!words.value("--to", name)) return wrong_command_line("--to needs a value");
      // 4NF is sought by the MVDs and JDs too: a normalisation of its own.
      o.fourth = name == "4nf";
      o.request.automatic = name == "auto";
      if (o.fourth) {
        // normalize_fourth is not given the request, so this target serves the checks made here;
        // the --split-on check therefore has to look at o.fourth as well.
        o.request.target = normal_form::boyce_codd;
      } else if (!o.request.automatic && !parse_choice(targets, name, o.request.target)) {
        return wrong_command_line("unknown normal form \"" + name + "\"");
      }
    } else if (words.is_option("--split-on")) {
      std::string text;
      if (!words.value("--split-on", text)) return wrong_command_line("--split-on needs X->Y");
      const size_t arrow = text.find("->");
      // Splits at the first arrow. "A->" is refused, as its arrow at 1 plus 2 equals the length 3,
      // while "->B" passes: an empty left side is allowed, an empty right side is not.
      if (arrow == std::string::npos || arrow + 2 == text.size()) {
        return wrong_command_line("--split-on \"" + text + "\" is no dependency: write it X->Y");
      }
      normalize_request::chosen_split chosen;
      chosen.text = text;
      if (arrow > 0) chosen.left = relation_names(text.substr(0, arrow));
      chosen.right = relation_names(text.substr(arrow + 2));
      // Appended in command line order, which is the order in which the help promises the splits.
      o.request.split_on.push_back(std::move(chosen));
    } else if (arg == "--no-merge") {
      o.request.merge = false;
    } else if (words.is_option("--work-limit")) {
      std::string text;
      uint64_t steps = 0;
      if (!words.value("--work-limit", text) || !parse_count(text, steps)) {
        return wrong_command_line("--work-limit needs a whole number of at least 1");
      }
      o.limits.work = steps;
    } else if (words.is_option("--format")) {
      std::string name;
      if (!words.value("--format", name)) return wrong_command_line("--format needs a value");
      o.summary = name == "summary";
      // The lookup is skipped for summary, which would otherwise be reported as an unknown format.
      if (!o.summary && !parse_choice(formats, name, o.format)) {
        return wrong_command_line("unknown format \"" + name + "\"");
      }
      // Moves the format away from its default, input, whose checks and terminal escaping do not
      // concern a summary.
      if (o.summary) o.format = normalize_format::text;
    } else if (words.is_option("--columns")) {
      std::string text;
      if (!words.value("--columns", text) || (text != "sorted" && text != "input")) {
        return wrong_command_line("--columns needs sorted or input");
      }
      o.columns_as_written = text == "input";
    } else if (words.is_option("--output")) {
      // An empty name is refused because an empty o.output already means standard output.
      if (!words.value("--output", o.output) || o.output.empty()) {
        return wrong_command_line("--output needs a file name");
      }
    } else {
      return wrong_command_line("unknown option \"" + arg + "\"");
    }
  }
  if (!have_input) return wrong_command_line("no INPUT");
  // Checked after the loop because options come in any order: "--split-on A->B --to bcnf" is as
  // good as the reverse. Without --to the target is still 3NF, so --split-on alone is refused too.
  if (!o.request.split_on.empty() &&
      (o.request.automatic || o.fourth || o.request.target != normal_form::boyce_codd)) {
    return wrong_command_line("--split-on is for --to bcnf");
  }

  // Opening the output would empty the input before it is read.
  if (!o.output.empty() && o.output != "-" &&
      (o.input == "-" ? standard_input_is(o.output) : same_file(o.input, o.output))) {
    // An output of - is exempt, being standard output and no file; when the input is standard
    // input, the output file is compared with whatever that stream was redirected from.
    return complain(o.output, explain_output_is_input);
  }
  // Declared at this level because in may point to it and is read further down.
  std::ifstream file;
  std::istream* in = open_input(o.input, file);
  normalization n;
  int status = 0;
  if (in == nullptr) {
    status = complain(o.input, explain_cannot_be_read);
    // The reason is stored in n as well, because a summary or JSON output is still rendered from n
    // after this failure.
    n.fault_message = explain_cannot_be_read;
  } else {
    // Must be set before normalize is called; the summary line lists the candidate keys, so they
    // are asked for with that format.
    o.request.keys = o.summary;
    n = o.fourth ? normalize_fourth(*in, o.reading, o.limits)
                 : normalize(*in, o.reading, o.request, o.limits);
    // Reordering comes before anything is rendered, so that every format shows the same column
    // order; a refused n has no result to reorder.
    if (o.columns_as_written && !n.refused()) order_columns_as_written(n);
    // Warnings are printed before a refusal and even without one. The value complain returns is
    // dropped here, so a warning alone leaves the status at 0.
    for (const input_warning& w : n.warnings) {
      complain(o.input + ":" + std::to_string(w.line),
               "warning: " + with_hints(w.message, w.hints));
    }
    if (n.refused()) {
      // Line 0: the command line's fault, not the input's.
      status = complain(n.fault_line ? o.input + ":" + std::to_string(n.fault_line) : o.input,
                        with_hints(n.fault_message, n.fault_hints) +
                            (n.past_work_limit ? " (raise it with --work-limit)" : ""));
    }
  }
  if (!n.refused() && !o.summary && o.format == normalize_format::input && !schema_lines(n)) {
    return complain(o.input,
                    "the input format cannot write these names so that they read back the same: "
                    "a schema's every name ends in a CR, or every name starts with a byte order "
                    "mark");
  }
  // A refusal in JSON is its fault object, as lossless-explain writes it;
  // in a summary, its line.
  if (n.refused() && o.format != normalize_format::json && !o.summary) return status;
  // Rendered in memory first, so that the output file is opened, and thereby emptied, only once
  // the whole text exists.
  std::ostringstream rendered;
  if (o.summary) {
    rendered << summary_line(o.input, n);
  } else if (n.refused()) {
    rendered << render_normalization_fault_json(n);
  } else {
    render_normalization(n, o.format, rendered);
  }
  std::string text = rendered.str();
  const bool to_standard_output = o.output.empty() || o.output == "-";
  if (to_standard_output && !o.summary && o.format == normalize_format::input &&
      stdout_is_terminal()) {
    // On a terminal the names' control bytes show as \xNN; written to a
    // file or a pipe, the input is as it was, to be read back.
    std::istringstream lines(text);
    std::string shown;
    // Escaped line by line, with the line end added afterwards, so that the breaks between lines
    // are not escaped along with the control bytes in the names.
    for (std::string line; std::getline(lines, line);) shown += escape_control_bytes(line) + '\n';
    text = std::move(shown);
  }
  if (to_standard_output) {
    std::cout << text;
    // Buffered text may fail only when it is really written, so the stream is flushed before its
    // state is tested.
    std::cout.flush();
    if (!std::cout) return complain(explain_standard_output, explain_cannot_be_written);
    return status;
  }
  std::ofstream out;
  // Binary mode keeps each line end a single byte on Windows too; text mode would write CR LF
  // there.
  open_file(out, o.output, std::ios::binary);
  if (!out.is_open()) return complain(o.output, explain_cannot_be_written);
  out << text;
  // Closing writes what is still buffered, so a full disk may show only now; the state is
  // therefore tested after it.
  out.close();
  if (!out) return complain(o.output, explain_cannot_be_written);
  // Still the failing status when the text written is a refusal in JSON or a summary.
  return status;
}

}  // namespace

int main(int argc, char** argv) { return program_main(program, argc, argv, run); }
