/*
 * Runs one test: `v_matrix` is built from the input, filled, chased until a pass changes nothing,
 * then checked for the verdict. The order matters, since each call works on the state the one
 * before left in the object.
 */
#include "run.h"

#include <new>
#include <ostream>

#include "v_matrix.h"

const char wrong_argument_count_message[] = "Nem megfelelo parameterszam!";
const char bad_file_name_message[] = "Hibas filenev!";
const char same_file_message[] = "A bemeneti es a kimeneti file ugyanaz!";
const char output_not_writable_message[] = "A kimeneti file nem irhato!";
const char out_of_memory_message[] = "Nincs eleg memoria!";
const char unreadable_input_message[] = "A bemeneti file nem olvashato!";
const char lossless_verdict[] = "---------------vesztesegmentes-----------------";
const char not_lossless_verdict[] = "---------------nem vesztesegmentes-----------------";

void say(std::ostream& console, std::string_view message) {
  console << message << '\n';
  console.flush();
}

int run_test(std::istream& in, std::ostream& out, std::ostream& console) {
  try {
    v_matrix test(in, out);
    // Must be tested before the fill: faulty input ends here with status 1 and no verdict.
    if (!test.input_fault.empty()) {
      say(console, test.input_fault);
      return 1;
    }
    test.kezd_feltolt();
    bool changed = true;
    while (changed) changed = test.algoritmus();
    out << '\n';
    out.flush();
    say(out, test.check() ? lossless_verdict : not_lossless_verdict);
    return 0;
  } catch (const std::bad_alloc&) {
    say(console, out_of_memory_message);
    return 1;
  }
}
