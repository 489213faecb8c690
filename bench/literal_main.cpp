// lossless_literal INPUT OUTPUT: the tool's run with the literal,
// quadratic chase pass of the tests in place of algoritmus. For timing
// against the tool; it never ends on inputs whose passes do not settle.
#include <fstream>
#include <iostream>
#include <new>

#include "literal_chase.h"
#include "messages.h"
#include "run.h"
#include "v_matrix.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    say(std::cout, wrong_argument_count_message);
    return 1;
  }
  std::ifstream in(argv[1]);
  if (!in.is_open()) {
    say(std::cout, bad_file_name_message);
    return 1;
  }
  std::ofstream out(argv[2]);
  if (!out.is_open()) {
    say(std::cout, output_not_writable_message);
    return 1;
  }
  try {
    v_matrix test(in, out);
    if (test.fault.kind != fault_kind::none) {
      say(std::cout, fault_message(test.fault));
      return 1;
    }
    test.kezd_feltolt();
    while (literal_algoritmus(test)) {
    }
    out << '\n';
    out.flush();
    say(out, test.check() ? lossless_verdict : not_lossless_verdict);
  } catch (const std::bad_alloc&) {
    say(std::cout, out_of_memory_message);
    return 1;
  }
  return 0;
}
