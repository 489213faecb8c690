// libFuzzer target hunting for slow inputs: runs the whole test on the
// fuzzer's bytes, with no reference model, so that libFuzzer's time-out per
// input (-timeout) catches a run that takes long for its size.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "run.h"
#include "v_matrix.h"

namespace {

// Building a tableau costs time and memory in proportion to its cells,
// however the chase goes: larger ones are not run.
constexpr long long most_cells = 2'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(input);
    std::ostringstream echo;
    const v_matrix test(in, echo);
    if (static_cast<long long>(test.row_count) * test.col_count > most_cells) return 0;
  }
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream console;
  run_test(in, out, console);
  return 0;
}
