// libFuzzer target: runs the whole test on the fuzzer's bytes and traps on
// any difference from the reference model (reference.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "messages.h"
#include "reference.h"
#include "run.h"
#include "textbook_chase.h"

namespace {

// Tableaux past this many cells are not chased by the reference; the tool
// may also turn them down for lack of memory.
constexpr size_t large_tableau_cells = 50'000'000;
// The chase in tests/ compares every pair of rows: kept to small tableaux.
constexpr size_t pairwise_rows = 256;

[[noreturn]] void fail(const char* what, const std::string& expected, const std::string& got) {
  std::fprintf(stderr,
               "lossless_fuzz: %s\n--- expected (%zu bytes):\n%s\n"
               "--- got (%zu bytes):\n%s\n",
               what, expected.size(), expected.c_str(), got.size(), got.c_str());
  __builtin_trap();
}

void expect_equal(const char* what, const std::string& expected, const std::string& got) {
  if (expected != got) fail(what, expected, got);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream console;
  const int status = run_test(in, out, console);

  const reference::reading test = reference::read_input(input);
  const std::string fault = reference::dependency_fault(test);
  const size_t cells = test.schema_lines.size() * reference::column_count(test);
  const std::string said = console.str();

  if (!fault.empty()) {
    expect_equal("console message", fault + '\n', said);
    expect_equal("output", test.echo, out.str());
    if (status != 1) fail("status", "1", std::to_string(status));
    return 0;
  }
  if (said == std::string(out_of_memory_message) + '\n' && cells >= large_tableau_cells) {
    expect_equal("output", test.echo, out.str());
    if (status != 1) fail("status", "1", std::to_string(status));
    return 0;
  }
  // No message is due: the run ends with the verdict.
  expect_equal("console message", "", said);
  if (status != 0) fail("status", "0", std::to_string(status));
  const std::string& got = out.str();
  if (got.compare(0, test.echo.size(), test.echo) != 0) {
    fail("echo", test.echo, got.substr(0, test.echo.size()));
  }
  const std::string verdict = got.substr(test.echo.size());
  if (cells >= large_tableau_cells) {
    if (verdict != '\n' + std::string(lossless_verdict) + '\n' &&
        verdict != '\n' + std::string(not_lossless_verdict) + '\n') {
      fail("verdict", "a verdict line", verdict);
    }
    return 0;
  }
  auto verdict_text = [](bool lossless) {
    return '\n' + std::string(lossless ? lossless_verdict : not_lossless_verdict) + '\n';
  };
  expect_equal("verdict", verdict_text(reference::textbook_lossless(test)), verdict);
  if (test.schema_lines.size() <= pairwise_rows) {
    expect_equal(
        "verdict of tests/textbook_chase",
        verdict_text(
            textbook_chase(reference::schemas(test), reference::dependencies(test)).lossless),
        verdict);
  }
  return 0;
}
