// lossless-normalize [--to 3nf|bcnf] [--format F] [--output FILE] INPUT: a
// decomposition of INPUT's relation into 3NF or BCNF, as an input file of
// lossless or explained step by step.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "messages.h"
#include "normalize.h"
#include "platform.h"

#ifndef LOSSLESS_VERSION
#error "LOSSLESS_VERSION is defined by the build, from the project's version"
#endif

namespace {

const char program[] = "lossless-normalize";
// Ends in a line break because it is printed both after a command line error and ahead of the help
// text.
const char usage[] =
    "usage: lossless-normalize [--to 3nf|bcnf] "
    "[--format input|text|markdown|latex|json] [--output FILE] INPUT\n";
// The defaults, the names offered and the statuses are spelled out by hand here, so a change to
// `options`, to the choice tables or to what `run` returns has to be repeated in this text and in
// `usage`.
const char help[] =
    "Decomposes the relation of INPUT, an input file of lossless (- reads standard\n"
    "input), into third normal form by synthesis or into Boyce-Codd normal form by\n"
    "splitting. R is every attribute of its schemas, F its dependencies.\n"
    "\n"
    "  --to N         3nf (the default) or bcnf\n"
    "  --format F     input (the default: an input file of lossless holding the\n"
    "                 new schemas and INPUT's dependency lines), text, markdown,\n"
    "                 latex or json (each step and the result's properties)\n"
    "  --output FILE  write to FILE instead of standard output\n"
    "  --help         print this help\n"
    "  --version      print the version\n"
    "\n"
    "Status: 0 when a result was written, 1 when the input is refused (the reason\n"
    "on standard error), 2 for a wrong command line.\n";

// The initialisers are the defaults: an option that is not given leaves its field as it stands
// here, and one given twice keeps the last value.
struct options {
  normal_form target = normal_form::third;
  normalize_format format = normalize_format::input;
  std::string output;  // empty: standard output
  std::string input;
};

// Returns the status, 2, so that `run` can report and leave in one statement; `complain` does the
// same with 1.
int wrong_command_line(const std::string& what) {
  std::cerr << program << ": " << escape_control_bytes(what) << '\n' << usage;
  std::cerr.flush();
  return 2;
}

// Names and words from the command line reach the terminal with their
// control bytes quoted, as input text does.
int complain(const std::string& where, const std::string& what) {
  std::cerr << program << ": " << escape_control_bytes(where) << ": " << escape_control_bytes(what)
            << '\n';
  std::cerr.flush();
  return 1;
}

// The array is taken by reference so that its length is deduced and a table can grow without a
// count to update. The match is exact: "bcnf" is found, "BCNF" is not. Without a match `into` is
// left untouched.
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

const std::pair<const char*, normal_form> targets[] = {{"3nf", normal_form::third},
                                                       {"bcnf", normal_form::boyce_codd}};
const std::pair<const char*, normalize_format> formats[] = {
    {"input", normalize_format::input},
    {"text", normalize_format::text},
    {"markdown", normalize_format::markdown},
    {"latex", normalize_format::latex},
    {"json", normalize_format::json}};

// Works in a fixed order: parse the whole command line, check the files, normalise, report
// warnings and any refusal, and only then open the output. A refused input therefore leaves an
// existing output file as it was.
int run(int argc, char** argv) {
  options o;
  bool have_input = false;
  bool only_operands = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes both spellings: `--to=bcnf` yields what follows the equals sign, while `--to bcnf`
    // takes the next argument and moves `i` past it, even when that argument begins with a dash.
    // False means the command line ended first. It relies on `is_option` having matched the same
    // name.
    auto value = [&](const std::string& name, std::string& into) {
      if (arg.compare(0, name.size() + 1, name + "=") == 0) {
        into = arg.substr(name.size() + 1);
        return true;
      }
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    auto is_option = [&](const std::string& name) {
      return arg == name || arg.compare(0, name.size() + 1, name + "=") == 0;
    };
    // A lone dash is an operand, and so is an empty argument. After `--` everything is, which lets
    // a file name begin with a dash.
    if (only_operands || arg == "-" || arg.empty() || arg[0] != '-') {
      if (have_input) return wrong_command_line("more than one INPUT");
      o.input = arg;
      have_input = true;
    } else if (arg == "--") {
      only_operands = true;
    } else if (arg == "--help") {
      std::cout << usage << help;
      std::cout.flush();
      return 0;
    } else if (arg == "--version") {
      std::cout << program << ' ' << LOSSLESS_VERSION << '\n';
      std::cout.flush();
      return 0;
    } else if (is_option("--to")) {
      std::string name;
      if (!value("--to", name)) return wrong_command_line("--to needs a value");
      if (!parse_choice(targets, name, o.target)) {
        return wrong_command_line("unknown normal form \"" + name + "\"");
      }
    } else if (is_option("--format")) {
      std::string name;
      if (!value("--format", name)) return wrong_command_line("--format needs a value");
      if (!parse_choice(formats, name, o.format)) {
        return wrong_command_line("unknown format \"" + name + "\"");
      }
    } else if (is_option("--output")) {
      // The second test catches `--output=`, as an empty name would otherwise mean standard
      // output.
      if (!value("--output", o.output) || o.output.empty()) {
        return wrong_command_line("--output needs a file name");
      }
    } else {
      return wrong_command_line("unknown option \"" + arg + "\"");
    }
  }
  if (!have_input) return wrong_command_line("no INPUT");

  // Opening the output would empty the input before it is read.
  if (!o.output.empty() && o.output != "-" && o.input != "-" && same_file(o.input, o.output)) {
    return complain(o.output, explain_output_is_input);
  }
  std::ifstream file;
  if (o.input != "-") {
    std::error_code error;
    // On some systems a directory opens as a stream and fails only when read, so it is turned away
    // first. With `error` passed the query does not throw; if it fails, the open below decides.
    if (std::filesystem::is_directory(o.input, error)) {
      return complain(o.input, "cannot be read");
    }
    file.open(o.input);
    if (!file.is_open()) return complain(o.input, "cannot be read");
  }
  const normalization n = normalize(o.input == "-" ? std::cin : file, o.target);
  for (const input_warning& w : n.warnings) {
    // The status returned is dropped on purpose: warnings alone still end in 0.
    complain(o.input + ":" + std::to_string(w.line), "warning: " + with_hints(w.message, w.hints));
  }
  if (n.refused()) {
    return complain(o.input + ":" + std::to_string(n.fault_line),
                    with_hints(n.fault_message, n.fault_hints));
  }
  if (o.output.empty() || o.output == "-") {
    render_normalization(n, o.format, std::cout);
    std::cout.flush();
    if (!std::cout) return complain("standard output", "cannot be written");
    return 0;
  }
  // Binary keeps line ends as rendered on every platform.
  std::ofstream out(o.output, std::ios::binary);
  if (!out.is_open()) return complain(o.output, "cannot be written");
  render_normalization(n, o.format, out);
  // Closing writes out what is still buffered, so a full disk may show only now; the stream is
  // tested afterwards for that reason.
  out.close();
  if (!out) return complain(o.output, "cannot be written");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ensure_standard_streams();
  // Has to come before any input or output on the standard streams to take effect reliably.
  std::ios::sync_with_stdio(false);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // This handler stands ahead of the one for std::exception, its base class, and prints literals
    // only, so no string is built while memory is short.
    std::cerr << program << ": out of memory\n";
  } catch (const std::exception& error) {
    std::cerr << program << ": " << console_quote(error.what()) << '\n';
  } catch (...) {
    std::cerr << program << ": failed\n";
  }
  return 1;
}
