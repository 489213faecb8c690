// lossless-exercise [options]: exercises on decompositions with the
// properties asked, drawn from a seed, written as input files, JSON Lines
// of their answers, a question sheet and an answer key (LaTeX, Markdown),
// or questions for a course's quiz system (Moodle XML, GIFT).
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "exercise.h"
#include "exercise_render.h"
#include "messages.h"
#include "platform.h"
#include "v_matrix.h"

#ifndef LOSSLESS_VERSION
#error "LOSSLESS_VERSION is defined by the build, from the project's version"
#endif

namespace {

// Turns options into a request, has the exercises generated from the seed, and writes them in one
// chosen format. Each option is checked as it is read, while rules that join several options wait
// until the loop ends, because options may come in any order. A wrong command line gives status 2;
// a search that finds too few exercises, or a failed write, gives 1. Output is collected in one
// string for a single destination, except for several exercises in input format, which go to one
// numbered file each.
const char program[] = "lossless-exercise";
const char usage[] =
    "usage: lossless-exercise [--attributes MIN-MAX] [--schemas MIN-MAX]\n"
    "                         [--dependencies MIN-MAX] [--lossless yes|no] [--passes K]\n"
    "                         [--preserving yes|no] [--keys N] [--form-of-r NF]\n"
    "                         [--schema-forms NF[,NF]...] [--cover-differs]\n"
    "                         [--bcnf-loses yes|no] [--whole-schema] [--unused-attribute]\n"
    "                         [--names letters|words] [--count N] [--seed S]\n"
    "                         [--format input|json|latex|markdown|moodle|gift]\n"
    "                         [--sheet questions|key|both] [--title TEXT] [--standalone]\n"
    "                         [--derivations] [--output FILE]\n";
const char help[] =
    "Draws exercises on the decomposition of a relation, each with every property\n"
    "asked, checked by the chase and the dependency theory of lossless; the same\n"
    "options and seed give the same exercises everywhere.\n"
    "\n"
    "  --attributes MIN-MAX   attributes of R (default 4-6; N alone: N-N)\n"
    "  --schemas MIN-MAX      schemas of the decomposition (default 2-4)\n"
    "  --dependencies MIN-MAX functional dependencies (default 3-5)\n"
    "  --lossless yes|no      lossless-join, or not\n"
    "  --passes K             at least K passes of the chase that change the tableau\n"
    "  --preserving yes|no    dependency preserving, or not\n"
    "  --keys N               exactly N candidate keys of R\n"
    "  --form-of-r NF         the highest normal form of R: 1NF, 2NF, 3NF or BCNF\n"
    "  --schema-forms LIST    the highest normal form of every schema (one NF), or of\n"
    "                         each schema in order (NFs separated by commas)\n"
    "  --cover-differs        reducing F to a minimal cover drops an extraneous\n"
    "                         attribute or a redundant dependency\n"
    "  --bcnf-loses yes|no    the BCNF decomposition of R loses a dependency, or not\n"
    "  --whole-schema         allow a schema holding every attribute\n"
    "  --unused-attribute     allow an attribute that no dependency names\n"
    "  --names KIND           letters A, B, C... (the default) or words, a small\n"
    "                         vocabulary of a course database\n"
    "  --count N              this many exercises, distinct (default 1)\n"
    "  --seed S               the seed, 0 to 18446744073709551615 (default 1)\n"
    "  --format F             input (the input file of lossless, the default),\n"
    "                         json (JSON Lines of the answers), latex, markdown,\n"
    "                         moodle (Moodle XML quiz) or gift (GIFT quiz)\n"
    "  --sheet S              latex, markdown: questions, key or both (the default)\n"
    "  --title TEXT           each exercise titled TEXT N (default Exercise)\n"
    "  --standalone           latex: a whole document, preamble included\n"
    "  --derivations          latex, markdown: the key with every derivation too\n"
    "  --output FILE          write to FILE instead of standard output; with\n"
    "                         --format input and several exercises, exercise N goes\n"
    "                         to FILE with N before its extension\n"
    "  --help                 print this help\n"
    "  --version              print the version\n"
    "\n"
    "Status: 0 when every exercise was written, 1 when the properties cannot be\n"
    "met within the sizes (the property met least often on standard error) or\n"
    "the output cannot be written, 2 for a wrong command line.\n";

// Keeps the shared function's status 2. The :: is needed because the plain name would find this
// function, which hides the global one here.
int wrong_command_line(const std::string& what) {
  return ::wrong_command_line(program, usage, what);
}

// Reads decimal digits only: no sign, space or empty text. into changes only on success. Twenty
// characters are the length of the largest 64-bit value, and leading zeros count towards them.
bool parse_number(const std::string& text, uint64_t most, uint64_t& into) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so n never wraps. For 18446744073709551615 the last step compares
    // 1844674407370955161 with (UINT64_MAX - 5) / 10, which is equal, and passes; with a final 6
    // the bound is one lower and the number is refused.
    if (n > (UINT64_MAX - digit) / 10) return false;
    n = n * 10 + digit;
  }
  if (n > most) return false;
  into = n;
  return true;
}

// Splits at the first dash: "4-6" gives 4 and 6, and "5" gives 5 and 5. "-5" and "4-" fail on the
// empty half, "4-6-8" on the dash left in the second half. The order of the two ends is not
// compared here. Each end is at most 1000, so the casts to int32_t lose nothing.
bool parse_range(const std::string& text, int_range& range) {
  const size_t dash = text.find('-');
  uint64_t lo = 0, hi = 0;
  if (dash == std::string::npos) {
    if (!parse_number(text, 1000, lo)) return false;
    hi = lo;
  } else if (!parse_number(text.substr(0, dash), 1000, lo) ||
             !parse_number(text.substr(dash + 1), 1000, hi)) {
    return false;
  }
  range = {static_cast<int32_t>(lo), static_cast<int32_t>(hi)};
  return true;
}

// Only the exact words yes and no are taken; for anything else into keeps its value.
bool parse_asked(const std::string& text, asked& into) {
  if (text != "yes" && text != "no") return false;
  into = text == "yes" ? asked::yes : asked::no;
  return true;
}

// The comparison is exact, so "bcnf" is refused. form is written only on success, and callers
// leave theirs uninitialised until this returns true.
bool parse_form(const std::string& text, normal_form& form) {
  const std::pair<const char*, normal_form> names[] = {{"1NF", normal_form::first},
                                                       {"2NF", normal_form::second},
                                                       {"3NF", normal_form::third},
                                                       {"BCNF", normal_form::boyce_codd}};
  for (const auto& n : names) {
    if (text == n.first) {
      form = n.second;
      return true;
    }
  }
  return false;
}

// FILE with `number` before its extension: ex.txt, 2 -> ex2.txt.
std::string numbered_file(const std::string& file, size_t number) {
  const size_t slash = file.find_last_of("/\\");
  const size_t dot = file.find_last_of('.');
  // The dot must come after the last folder separator and must not start the file's name. "a.b/ex"
  // and "dir/.ex" therefore have no extension and get the number at the end: "a.b/ex2" and
  // "dir/.ex2".
  const bool has_extension =
      dot != std::string::npos && dot != 0 && (slash == std::string::npos || dot > slash + 1);
  if (!has_extension) return file + std::to_string(number);
  return file.substr(0, dot) + std::to_string(number) + file.substr(dot);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int write_to(const std::string& name, const std::string& text) {
  std::ofstream file;
  open_file(file, name);
  if (!file.is_open()) return complain(program, name, explain_cannot_be_written);
  file << text;
  // Without the flush, a full disk might show only when the stream is destroyed, after the test
  // below.
  file.flush();
  if (!file) return complain(program, name, explain_cannot_be_written);
  return 0;
}

int run(command_line_reader& words) {
  exercise_request request;
  exercise_render_options render;
  std::string format = "input", output;
  uint64_t count = 1, seed = 1;
  while (words.next()) {
    const std::string& arg = words.word();
    std::string text;
    // Lists the options that take a value. The plain switches are left out, since setting one to
    // true twice changes nothing. For --schema-forms the check also keeps a second list from being
    // appended to the first.
    const std::string twice = words.repeated(
        {"--attributes", "--schemas", "--dependencies", "--lossless", "--passes", "--preserving",
         "--keys", "--form-of-r", "--schema-forms", "--bcnf-loses", "--names", "--count", "--seed",
         "--format", "--sheet", "--title", "--output"});
    if (!twice.empty()) return wrong_command_line(twice + " is given twice");
    // Fetches the value into this round's text. On failure it has already printed the message and
    // the usage, so the caller just returns 2.
    auto value = [&](const char* name) {
      if (!words.value(name, text)) {
        wrong_command_line(std::string(name) + " needs a value");
        return false;
      }
      return true;
    };
    // Comes before the option tests, so a word after "--" is refused as an operand even when it
    // looks like an option.
    if (words.operand()) return wrong_command_line("no operand is taken: \"" + arg + "\"");
    if (help_or_version(arg, program, usage + std::string("\n") + help, LOSSLESS_VERSION)) {
      return 0;
    }
    // Switches are compared with the whole word, so "--standalone=yes" matches none of them and
    // ends as an unknown option.
    if (arg == "--cover-differs") {
      request.cover_differs = true;
    } else if (arg == "--whole-schema") {
      request.whole_schema = true;
    } else if (arg == "--unused-attribute") {
      request.unused_attribute = true;
    } else if (arg == "--standalone") {
      render.standalone = true;
    } else if (arg == "--derivations") {
      render.derivations = true;
    } else if (words.is_option("--attributes") || words.is_option("--schemas") ||
               words.is_option("--dependencies")) {
      // Cuts a value written with '=': "--schemas=2-4" gives "--schemas". With no '=' find returns
      // npos and the whole word is kept. The name then picks the field to fill and appears in the
      // messages.
      const std::string name = arg.substr(0, arg.find('='));
      if (!value(name.c_str())) return 2;
      // A reference, so parse_range writes straight into the request; the last branch can only be
      // --dependencies, given the condition above.
      int_range& range = name == "--attributes" ? request.attributes
                         : name == "--schemas"  ? request.schemas
                                                : request.dependencies;
      if (!parse_range(text, range)) return wrong_command_line(name + " needs MIN-MAX or N");
    } else if (words.is_option("--lossless") || words.is_option("--preserving") ||
               words.is_option("--bcnf-loses")) {
      const std::string name = arg.substr(0, arg.find('='));
      if (!value(name.c_str())) return 2;
      asked& into = name == "--lossless"     ? request.lossless
                    : name == "--preserving" ? request.preserving
                                             : request.bcnf_loses;
      if (!parse_asked(text, into)) return wrong_command_line(name + " needs yes or no");
    } else if (words.is_option("--passes") || words.is_option("--keys")) {
      const std::string name = arg.substr(0, arg.find('='));
      uint64_t n = 0;
      if (!value(name.c_str())) return 2;
      // Zero is refused here because parse_number accepts it.
      if (!parse_number(text, 1000, n) || n == 0) {
        return wrong_command_line(name + " needs a number from 1 to 1000");
      }
      (name == "--passes" ? request.passes : request.keys) = static_cast<int32_t>(n);
    } else if (words.is_option("--form-of-r")) {
      normal_form form;
      if (!value("--form-of-r")) return 2;
      if (!parse_form(text, form))
        return wrong_command_line("--form-of-r needs 1NF, 2NF, 3NF or BCNF");
      request.form_of_r = form;
    } else if (words.is_option("--schema-forms")) {
      if (!value("--schema-forms")) return 2;
      // The forms are appended in the order written, which is the order of the schemas when there
      // are several.
      for (const std::string& name : split_names(text)) {
        normal_form form;
        if (!parse_form(name, form)) {
          return wrong_command_line("--schema-forms needs 1NF, 2NF, 3NF or BCNF, apart by commas");
        }
        request.schema_forms.push_back(form);
      }
    } else if (words.is_option("--names")) {
      if (!value("--names")) return 2;
      if (text != "letters" && text != "words") {
        return wrong_command_line("--names needs letters or words");
      }
      request.words = text == "words";
    } else if (words.is_option("--count")) {
      if (!value("--count")) return 2;
      // The ceiling of 10000 also keeps the later cast to int32_t within range.
      if (!parse_number(text, 10000, count) || count == 0) {
        return wrong_command_line("--count needs a number from 1 to 10000");
      }
    } else if (words.is_option("--seed")) {
      if (!value("--seed")) return 2;
      // The limit is the whole 64-bit range and 0 is a valid seed, so only malformed or larger
      // numbers are refused.
      if (!parse_number(text, UINT64_MAX, seed)) {
        return wrong_command_line("--seed needs a number from 0 to 18446744073709551615");
      }
    } else if (words.is_option("--format")) {
      if (!value("--format")) return 2;
      if (text != "input" && text != "json" && text != "latex" && text != "markdown" &&
          text != "moodle" && text != "gift") {
        return wrong_command_line("unknown format \"" + text + "\"");
      }
      format = text;
    } else if (words.is_option("--sheet")) {
      if (!value("--sheet")) return 2;
      if (text != "questions" && text != "key" && text != "both") {
        return wrong_command_line("--sheet needs questions, key or both");
      }
      render.sheet = text == "questions" ? exercise_sheet::questions
                     : text == "key"     ? exercise_sheet::key
                                         : exercise_sheet::both;
    } else if (words.is_option("--title")) {
      if (!value("--title")) return 2;
      render.title = text;
    } else if (words.is_option("--output")) {
      // Calls the reader directly rather than the lambda, so a missing and an empty file name give
      // the same single message.
      if (!words.value("--output", output) || output.empty()) {
        return wrong_command_line("--output needs a file name");
      }
    } else {
      return wrong_command_line("unknown option \"" + arg + "\"");
    }
  }
  // Checks the request as a whole, once every option is in; a returned text is the reason for
  // refusing it.
  if (const auto error = request_error(request)) return wrong_command_line(*error);
  if (render.standalone && format != "latex")
    return wrong_command_line("--standalone is for latex");
  // Has to precede the next test, so that "--output -" counts as standard output and is refused
  // for several exercises in input format.
  if (output == "-") output.clear();
  if (format == "input" && count > 1 && output.empty()) {
    return wrong_command_line("--format input with --count above 1 needs --output FILE");
  }

  const generation g = generate_exercises(request, static_cast<int32_t>(count), seed);
  // Too few exercises means nothing is written at all, not even those found. This also guarantees
  // that exercises[0] exists below, as count is at least 1.
  if (g.exercises.size() < count) {
    std::ostringstream what;
    // Three significant digits for the percentage: a share of 0.01234 prints as 1.23%. The whole
    // numbers in the message are not affected.
    what.precision(3);
    what << "found " << g.exercises.size() << " of " << count
         << " exercises within the search: " << g.failed_property << " was met least often (by "
         << 100 * g.met_share
         << "% of the candidates tried on it); widen the sizes or ask for fewer properties";
    std::cerr << program << ": " << what.str() << '\n';
    return 1;
  }

  std::ostringstream text;
  if (format == "input") {
    if (count > 1) {
      for (size_t k = 0; k < g.exercises.size(); ++k) {
        // Numbers start at 1: ex.txt with a count of 3 gives ex1.txt, ex2.txt and ex3.txt. The
        // first failure ends the run, and the files already written stay.
        if (const int status = write_to(numbered_file(output, k + 1), g.exercises[k].text)) {
          return status;
        }
      }
      return 0;
    }
    text << g.exercises[0].text;
  } else if (format == "json") {
    for (const exercise& x : g.exercises) text << exercise_json_line(x);
  } else if (format == "latex") {
    render_exercises_latex(g.exercises, render, text);
  } else if (format == "markdown") {
    render_exercises_markdown(g.exercises, render, text);
  } else if (format == "moodle") {
    render_exercises_moodle(g.exercises, render, text);
  } else {
    render_exercises_gift(g.exercises, render, text);
  }
  // Reached by every format once text is complete, so a file is opened only when there is
  // something ready to put in it.
  if (!output.empty()) return write_to(output, text.str());
  std::cout << text.str();
  // A write error may appear only when the buffer is emptied, so the flush comes before the test.
  std::cout.flush();
  if (!std::cout) return complain(program, explain_standard_output, explain_cannot_be_written);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return program_main(program, argc, argv, run); }
