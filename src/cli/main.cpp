// lossless INPUT OUTPUT: decides whether a decomposition is lossless-join.
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "messages.h"
#include "platform.h"
#include "run.h"

#ifdef __MINGW32__
// Lets the C runtime expand wildcard patterns in the arguments at start-up
// (utf8_arguments expands them the same way).
int _dowildcard = -1;
#endif

namespace {

int run(int argc, char** argv) {
  const std::vector<std::string> arguments = utf8_arguments(argc, argv);
  if (arguments.size() != 3) {
    say(std::cout, wrong_argument_count_message);
    return 1;
  }
  const std::string& input_path = arguments[1];
  const std::string& output_path = arguments[2];
  std::ifstream in;
  open_file(in, input_path);
  const bool input_readable = in.is_open() && !is_directory(input_path);
  // Opening the output would empty the input before it is read.
  if (input_readable && same_file(input_path, output_path)) {
    say(std::cout, same_file_message);
    return 1;
  }
  std::ofstream out;
  open_file(out, output_path);
  if (!input_readable) {
    say(std::cout, bad_file_name_message);
    return 1;
  }
  if (!out.is_open()) {
    say(std::cout, output_not_writable_message);
    return 1;
  }
  int status = run_test(in, out, std::cout);
  in.close();
  out.close();
  if (status == 0 && out.fail()) {
    say(std::cout, output_not_writable_message);
    status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  ensure_standard_streams();
  ignore_file_size_signal();
  try {
    return run(argc, argv);
  } catch (...) {
    say(std::cout, exception_message(std::current_exception()));
    return 1;
  }
}
