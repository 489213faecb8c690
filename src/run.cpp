#include "run.h"

#include <new>
#include <ostream>

#include "v_matrix.h"

const char kWrongArgumentCount[] = "Nem megfelelo parameterszam!";
const char kBadFileName[] = "Hibas filenev!";
const char kSameFile[] = "A bemeneti es a kimeneti file ugyanaz!";
const char kOutputNotWritable[] = "A kimeneti file nem irhato!";
const char kOutOfMemory[] = "Nincs eleg memoria!";
const char kLossless[] = "---------------vesztesegmentes-----------------";
const char kNotLossless[] = "---------------nem vesztesegmentes-----------------";

void say(std::ostream& console, std::string_view message) {
  console << message << '\n';
  console.flush();
}

int run_test(std::istream& in, std::ostream& out, std::ostream& console) {
  try {
    v_matrix test(in, out);
    if (!test.input_fault.empty()) {
      say(console, test.input_fault);
      return 1;
    }
    test.kezd_feltolt();
    bool changed = true;
    while (changed) changed = test.algoritmus();
    out << '\n';
    out.flush();
    say(out, test.check() ? kLossless : kNotLossless);
    return 0;
  } catch (const std::bad_alloc&) {
    say(console, kOutOfMemory);
    return 1;
  }
}
