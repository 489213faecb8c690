/*
 * Takes one test from input to verdict. Constructing v_matrix reads and echoes the input, and a
 * recorded fault ends the run before the tableau is built. Otherwise passes repeat until one
 * reports no change, and check then decides.
 */
#include "run.h"

#include <exception>
#include <ostream>

#include "messages.h"
#include "v_matrix.h"

const char lossless_verdict[] = "---------------vesztesegmentes-----------------";
const char not_lossless_verdict[] = "---------------nem vesztesegmentes-----------------";

void say(std::ostream& console, std::string_view message) {
  console << message << '\n';
  console.flush();
}

int run_test(std::istream& in, std::ostream& out, std::ostream& console) {
  try {
    v_matrix test(in, out);
    if (test.fault.kind != fault_kind::none) {
      say(console, fault_message(test.fault));
      return 1;
    }
    // A schema holding every attribute decides at once, however large the
    // tableau would be.
    bool lossless = test.has_row_of_all_attributes();
    if (!lossless) {
      // Must precede the first pass: it fills the matrix and starts the chase, or throws bad_alloc
      // for the handler below.
      test.kezd_feltolt();
      bool changed = true;
      while (changed) changed = test.algoritmus();
      lossless = test.check();
    }
    out << '\n';
    out.flush();
    say(out, lossless ? lossless_verdict : not_lossless_verdict);
    return 0;
  } catch (...) {
    say(console, exception_message(std::current_exception()));
    return 1;
  }
}
