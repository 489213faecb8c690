// lossless-check [options] EXERCISE [ANSWER...]: students' answers to an
// exercise judged part by part, each right or wrong with a category and a
// reason; a whole class in one run (many ANSWER files, or one CSV or JSON
// Lines file of a row per student), as text, JSON Lines or a grade sheet.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "check.h"
#include "check_render.h"
#include "command_line.h"
#include "messages.h"
#include "platform.h"

#ifndef LOSSLESS_VERSION
#error "LOSSLESS_VERSION is defined by the build, from the project's version"
#endif

namespace {

// Turns one exercise and the answers to it into a judged report. The command line is parsed and
// cross-checked first, then the rubric and the exercise are read; a failure in any of these ends
// the run with status 1. From there on, an unreadable answer becomes a fault on a sheet or on the
// class, and the run continues. Sheets from answer files come before the rows of the class file in
// one list, which is judged against the same exercise, scored when a rubric was given, and
// rendered into one string written at the end.
const char program[] = "lossless-check";
const char usage[] =
    "usage: lossless-check [--format text|json|csv] [--answers FILE] [--rubric FILE]\n"
    "                      [--output FILE] [--relation NAMES] [--notation file|textbook]\n"
    "                      EXERCISE [ANSWER...]\n";
const char help[] =
    "Judges answers to EXERCISE, an input file of lossless (- reads standard\n"
    "input): each ANSWER file holds a student's answers, one part a line\n"
    "(lossless, preserving, keys, closure X, cover, nf R2, 3nf, tableau after\n"
    "pass 1, ...) or as JSON; each part is right or wrong, with its reason.\n"
    "\n"
    "  --format F     text (the default), json (JSON Lines: an object per\n"
    "                 student, then the class's) or csv (a grade sheet)\n"
    "  --answers FILE a class's answers: CSV with a column \"student\" and a\n"
    "                 column per part, or JSON Lines of answer objects\n"
    "  --rubric FILE  points per part, \"PART: POINTS\" a line: adds a score\n"
    "  --output FILE  write to FILE instead of standard output\n";
const char help_end[] =
    "  --help         print this help\n"
    "  --version      print the version\n"
    "\n"
    "Status: 0 when every answer was read and judged (an answer that cannot be\n"
    "read is said so with its line, and the others are judged), 1 when the\n"
    "exercise is refused or the command line is wrong.\n";

// Class files may be large; an answer is cut at answer_size_limit.
constexpr size_t class_size_limit = size_t{64} << 20;

// Drops the shared function's status 2 and returns 1, the status the help text promises. The :: is
// needed because inside this namespace the plain name finds this function and hides the global
// one.
int wrong_command_line(const std::string& what) {
  ::wrong_command_line(program, usage, what);
  return 1;
}

// Returns status 1, so a fatal error is written as return complain(...); warnings and answer
// faults ignore the result and the run goes on.
int complain(const std::string& where, const std::string& what) {
  return ::complain(program, where, what);
}

// The bytes of file `name` (standard input for "-"), at most `limit` + 1
// of them; false when it cannot be read.
bool read_file(const std::string& name, size_t limit, std::string& text) {
  std::ifstream file;
  std::istream* in = open_input(name, file);
  if (in == nullptr) return false;
  text.clear();
  char buffer[65536];
  // The size is tested before each read, so text may pass limit by up to one buffer. A caller sees
  // that a file is too long from text.size() > limit, not from the result.
  while (text.size() <= limit) {
    in->read(buffer, sizeof buffer);
    // The last, short read sets the stream's fail state but still delivers bytes, so the count
    // decides here. Only bad(), a real read error, makes the result false.
    if (in->gcount() <= 0) break;
    text.append(buffer, static_cast<size_t>(in->gcount()));
  }
  return !in->bad();
}

// The answer file's name without its folder.
std::string student_of(const std::string& name) {
  if (name == "-") return "standard input";
  // Both separators count: "class/ann.txt" gives "ann.txt", with its extension kept.
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

int run(command_line_reader& words) {
  enum class format { text, json, csv } chosen = format::text;
  read_options reading;
  std::string answers_file, rubric_file, output;
  std::vector<std::string> operands;
  while (words.next()) {
    const std::string& arg = words.word();
    // Must run once per word: it records the option as given, so a second call on the same word
    // would report a repeat.
    const std::string twice = words.repeated(
        {"--format", "--answers", "--rubric", "--output", "--relation", "--notation"});
    if (!twice.empty()) return wrong_command_line(twice + " is given twice");
    if (words.operand()) {
      // The inner parentheses make help a std::string before usage is added; two plain character
      // arrays cannot be added. The 17 is the column where the descriptions in help start, so the
      // shared options line up.
      operands.push_back(arg);
    } else if (help_or_version(arg, program, usage + (help + reading_options_help(17)) + help_end,
                               LOSSLESS_VERSION)) {
      return 0;
    } else if (std::string error; reading_option(words, reading, error)) {
      if (!error.empty()) return wrong_command_line(error);
    } else if (words.is_option("--format")) {
      std::string name;
      if (!words.value("--format", name)) return wrong_command_line("--format needs a value");
      if (name == "text") {
        chosen = format::text;
      } else if (name == "json") {
        chosen = format::json;
      } else if (name == "csv") {
        chosen = format::csv;
      } else {
        return wrong_command_line("unknown format \"" + name + "\"");
      }
    } else if (words.is_option("--answers")) {
      if (!words.value("--answers", answers_file) || answers_file.empty()) {
        return wrong_command_line("--answers needs a file name");
      }
    } else if (words.is_option("--rubric")) {
      if (!words.value("--rubric", rubric_file) || rubric_file.empty()) {
        return wrong_command_line("--rubric needs a file name");
      }
    } else if (words.is_option("--output")) {
      if (!words.value("--output", output) || output.empty()) {
        return wrong_command_line("--output needs a file name");
      }
    } else {
      return wrong_command_line("unknown option \"" + arg + "\"");
    }
  }
  if (operands.empty()) return wrong_command_line("no EXERCISE");
  if (operands.size() == 1 && answers_file.empty()) return wrong_command_line("no ANSWER");
  // Reading drains standard input, so a second reader would find nothing left.
  int standard_inputs = 0;
  for (const std::string& name : operands) standard_inputs += name == "-";
  standard_inputs += answers_file == "-";
  if (standard_inputs > 1) return wrong_command_line("- (standard input) can be read once");
  // After this, an empty output means standard output, which also skips the comparison with the
  // inputs below.
  if (output == "-") output.clear();
  if (!output.empty()) {
    std::vector<std::string> inputs = operands;
    inputs.push_back(answers_file);
    inputs.push_back(rubric_file);
    for (const std::string& input : inputs) {
      if (input.empty()) continue;
      // Opening the output would empty an input before it is read.
      if (input == "-" ? standard_input_is(output) : same_file(input, output)) {
        return complain(output, explain_output_is_input);
      }
    }
  }

  rubric points;
  const bool scored = !rubric_file.empty();
  if (scored) {
    std::string text, error;
    if (!read_file(rubric_file, class_size_limit, text)) {
      return complain(rubric_file, explain_cannot_be_read);
    }
    if (!read_rubric(text, points, error)) return complain(rubric_file, error);
  }

  // Present because empty operands were refused above; the answers start at index 1.
  const std::string& exercise_file = operands[0];
  std::ifstream exercise_stream;
  std::istream* in = open_input(exercise_file, exercise_stream);
  if (in == nullptr) return complain(exercise_file, explain_cannot_be_read);
  const check_exercise x = read_exercise(*in, reading);
  // Warnings are printed and the status is dropped: only a refused exercise stops the run.
  for (const input_warning& w : x.e.warnings) {
    complain(exercise_file + ":" + std::to_string(w.line),
             "warning: " + with_hints(w.message, w.hints));
  }
  if (x.refused()) {
    return complain(exercise_file + ":" + std::to_string(x.e.fault_line),
                    with_hints(x.e.fault_message, x.e.fault_hints));
  }

  std::vector<answer_sheet> sheets;
  check_render_options options;
  options.scored = scored;
  for (size_t k = 1; k < operands.size(); ++k) {
    std::string text;
    if (!read_file(operands[k], answer_size_limit, text)) {
      answer_sheet sheet;
      sheet.student = student_of(operands[k]);
      sheet.faults.push_back({0, "the answer file cannot be read"});
      sheets.push_back(std::move(sheet));
      continue;
    }
    sheets.push_back(read_answer(x, text, student_of(operands[k])));
  }
  if (!answers_file.empty()) {
    std::string text;
    if (!read_file(answers_file, class_size_limit, text)) {
      // A class file that fails leaves the sheets from the ANSWER files to be judged as usual.
      options.class_faults.push_back({0, "the class file cannot be read"});
    } else if (text.size() > class_size_limit) {
      options.class_faults.push_back(
          {0, "the class file has more than " + std::to_string(class_size_limit) + " bytes"});
    } else {
      std::vector<sheet_fault> faults;
      std::vector<answer_sheet> rows = read_class_answers(x, text, faults);
      for (sheet_fault& f : faults) options.class_faults.push_back(f);
      for (answer_sheet& s : rows) sheets.push_back(std::move(s));
    }
  }

  std::vector<graded_sheet> graded;
  graded.reserve(sheets.size());
  for (const answer_sheet& sheet : sheets) {
    // The sheet is judged first and the score then added to the same element, so graded keeps the
    // order of sheets.
    graded.push_back(judge_sheet(x, sheet));
    if (scored) score_sheet(points, graded.back());
  }
  // The faults of the answers on standard error too, where a script sees them.
  for (const sheet_fault& f : options.class_faults) {
    complain(answers_file, (f.line > 0 ? "line " + std::to_string(f.line) + ": " : "") + f.message);
  }
  for (const graded_sheet& g : graded) {
    for (const sheet_fault& f : g.faults) {
      complain(g.student + (f.line > 0 ? ":" + std::to_string(f.line) : ""), f.message);
    }
  }
  // The report is complete before the output file is opened, so an earlier error leaves an
  // existing file untouched.
  std::string text;
  if (chosen == format::text) {
    text = render_check_text(graded, summarize(graded), options);
  } else if (chosen == format::json) {
    text = render_check_json(graded, summarize(graded), options);
  } else {
    text = render_check_csv(graded, options);
  }
  if (output.empty()) {
    std::cout << text;
    // Buffered bytes may fail only when flushed, so the stream is tested after the flush.
    std::cout.flush();
    if (!std::cout) return complain(explain_standard_output, explain_cannot_be_written);
    return 0;
  }
  std::ofstream out;
  open_file(out, output, std::ios::binary);
  if (!out.is_open()) return complain(output, explain_cannot_be_written);
  out << text;
  // Closing writes out what is still buffered and records a failure in the stream; left to the
  // destructor, that failure would go unseen.
  out.close();
  if (!out) return complain(output, explain_cannot_be_written);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return program_main(program, argc, argv, run); }
