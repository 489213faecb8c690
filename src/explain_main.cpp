// lossless-explain [--format F] [--show LIST] [--closure NAMES]... [--output FILE]
// INPUT: the chase of a lossless-join test shown step by step, with a proof
// or a counterexample, and the decomposition's other properties.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "explain.h"
#include "explain_properties.h"
#include "platform.h"

#ifndef LOSSLESS_VERSION
#error "LOSSLESS_VERSION is defined by the build, from the project's version"
#endif

namespace {

const char program[] = "lossless-explain";
const char usage[] =
    "usage: lossless-explain [--format text|markdown|latex|json] [--show LIST]\n"
    "                        [--closure NAMES]... [--output FILE] INPUT\n";
const char help[] =
    "Shows the lossless-join test of INPUT, an input file of lossless (- reads\n"
    "standard input), step by step: the tableau, every write of the chase, the\n"
    "verdict, and the writes it rests on or a counterexample; and, on request,\n"
    "the decomposition's other properties, each with its steps.\n"
    "\n"
    "  --format F       text (the default), markdown, latex or json\n"
    "  --show LIST      the parts to show, separated by commas: chase (the\n"
    "                   default), preservation, normal-forms, keys, cover, all\n"
    "  --closure NAMES  also the closure of the attributes NAMES (separated by\n"
    "                   commas, as in the input); may be given more than once\n"
    "  --output FILE    write to FILE instead of standard output\n"
    "  --help           print this help\n"
    "  --version        print the version\n"
    "\n"
    "Status: 0 when an explanation was written, 1 when the input is refused\n"
    "(the reason on standard error), 2 for a wrong command line.\n";

struct options {
  explain_format format = explain_format::text;
  std::string output;  // empty: standard output
  std::string input;
  explain_parts parts;
};

int wrong_command_line(const std::string& what) {
  std::cerr << program << ": " << what << '\n' << usage;
  std::cerr.flush();
  return 2;
}

// Returns the status for a refusal, so that callers can print and leave in one statement. The loop
// over the warnings in run() ignores it, as a warning does not end the run.
int complain(const std::string& where, const std::string& what) {
  std::cerr << program << ": " << where << ": " << what << '\n';
  std::cerr.flush();
  return 1;
}

std::string with_hints(std::string message, const std::vector<std::string>& hints) {
  for (const std::string& hint : hints) message += "; hint: " + hint;
  return message;
}

// Leaves `format` as it was when the name is not in the table. The comparison is exact, so JSON in
// capitals is refused.
bool parse_format(const std::string& name, explain_format& format) {
  const std::pair<const char*, explain_format> formats[] = {{"text", explain_format::text},
                                                            {"markdown", explain_format::markdown},
                                                            {"latex", explain_format::latex},
                                                            {"json", explain_format::json}};
  for (const auto& f : formats) {
    if (name == f.first) {
      format = f.second;
      return true;
    }
  }
  return false;
}

// Reads the whole command line first, then explains the input, works out the requested properties
// and renders. Everything that can be refused is refused before the output file is opened, because
// opening it empties a file that is already there. The result is the exit status listed in the
// help text.
int run(int argc, char** argv) {
  options o;
  bool have_input = false;
  bool only_operands = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the value from the same argument or from the next one: --format=json gives what
    // follows the 9 characters of "--format=", while --format json advances i past the value. The
    // next argument is taken even when it begins with a dash. False means that there was no next
    // argument; a value after = may be empty.
    auto value = [&](const std::string& name, std::string& into) {
      if (arg.compare(0, name.size() + 1, name + "=") == 0) {
        into = arg.substr(name.size() + 1);
        return true;
      }
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    // A lone - is an operand, the name for standard input. After -- even a name such as -x is
    // taken as INPUT.
    if (only_operands || arg == "-" || arg.empty() || arg[0] != '-') {
      if (have_input) return wrong_command_line("more than one INPUT");
      o.input = arg;
      have_input = true;
    } else if (arg == "--") {
      only_operands = true;
    } else if (arg == "--show" || arg.compare(0, 7, "--show=") == 0) {
      std::string list, wrong;
      if (!value("--show", list)) return wrong_command_line("--show needs a value");
      if (!parse_show_list(list, o.parts, wrong)) {
        return wrong_command_line("unknown part \"" + wrong + "\" in --show");
      }
    } else if (arg == "--closure" || arg.compare(0, 10, "--closure=") == 0) {
      std::string names;
      if (!value("--closure", names)) return wrong_command_line("--closure needs names");
      o.parts.closures.push_back(names);
    } else if (arg == "--help") {
      // Leaves at once, so later arguments are not looked at and INPUT is not needed; a mistake
      // earlier on the line is still reported first.
      std::cout << usage << help;
      std::cout.flush();
      return 0;
    } else if (arg == "--version") {
      std::cout << program << ' ' << LOSSLESS_VERSION << '\n';
      std::cout.flush();
      return 0;
    } else if (arg == "--format" || arg.compare(0, 9, "--format=") == 0) {
      std::string name;
      if (!value("--format", name)) return wrong_command_line("--format needs a value");
      if (!parse_format(name, o.format)) {
        return wrong_command_line("unknown format \"" + name + "\"");
      }
    } else if (arg == "--output" || arg.compare(0, 9, "--output=") == 0) {
      // An empty name is refused because an empty o.output means standard output further down.
      if (!value("--output", o.output) || o.output.empty()) {
        return wrong_command_line("--output needs a file name");
      }
    } else {
      return wrong_command_line("unknown option \"" + arg + "\"");
    }
  }
  if (!have_input) return wrong_command_line("no INPUT");

  // The reader takes the input line by line, within the memory to be had.
  std::ifstream file;
  if (o.input != "-") {
    std::error_code error;
    // On some systems a directory can be opened as a file and fails only when read, so it is
    // caught here. The overload with an error code does not throw; a missing file is no directory
    // and is reported by the test after open().
    if (std::filesystem::is_directory(o.input, error)) {
      return complain(o.input, "cannot be read");
    }
    file.open(o.input);
    if (!file.is_open()) return complain(o.input, "cannot be read");
  }
  const explanation e = explain(o.input == "-" ? std::cin : file);
  // Warnings come out before the test for refusal, so they are seen whether or not an explanation
  // follows.
  for (const input_warning& w : e.warnings) {
    complain(o.input + ":" + std::to_string(w.line), "warning: " + with_hints(w.message, w.hints));
  }
  if (e.refused()) {
    return complain(o.input + ":" + std::to_string(e.fault_line),
                    with_hints(e.fault_message, e.fault_hints));
  }
  std::string unknown;
  const explained_properties properties = explain_properties(e, o.parts, unknown);
  // Failure shows in two ways: a name in `unknown`, or closures asked for and none returned. The
  // second catches the case in which `unknown` itself is empty.
  if (!unknown.empty() || (!o.parts.closures.empty() && properties.closures.empty())) {
    return complain(o.input, "--closure names \"" + unknown + "\", which is no attribute");
  }

  if (o.output.empty()) {
    const char* no_color = std::getenv("NO_COLOR");
    // Colour needs all three: the text format, a terminal, and NO_COLOR not set at all. Output to
    // a file is rendered without it.
    const bool colour =
        o.format == explain_format::text && no_color == nullptr && stdout_is_terminal();
    render_with_properties(e, o.parts, properties, o.format, colour, std::cout);
    // The stream is buffered, so a failed write may show only at the flush; the test has to come
    // after it.
    std::cout.flush();
    if (!std::cout) return complain("standard output", "cannot be written");
    return 0;
  }
  std::ofstream out(o.output);
  if (!out.is_open()) return complain(o.output, "cannot be written");
  render_with_properties(e, o.parts, properties, o.format, false, out);
  // Closing writes out what is still buffered and records a failure in the stream. Left to the
  // destructor, that failure would go unnoticed and the status would be 0.
  out.close();
  if (!out) return complain(o.output, "cannot be written");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ensure_standard_streams();
  // Has to come before the first input or output on the standard streams to have its defined
  // effect.
  std::ios::sync_with_stdio(false);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << program << ": out of memory\n";
  } catch (const std::exception& error) {
    std::cerr << program << ": " << error.what() << '\n';
  } catch (...) {
    std::cerr << program << ": failed\n";
  }
  return 1;
}
