// The console texts made from exceptions and reader faults.
#include "messages.h"

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// What a main says of the exception that ended its run: memory running out
// keeps its own message; any other says what it was, quoted for a terminal.
TEST(Messages, ExceptionsSayWhatTheyWere) {
  struct exception_case {
    const char* title;
    // An exception_ptr can hold a thrown value of any type, so one table covers the standard
    // exceptions and the plain int 42.
    std::exception_ptr error;
    std::string lossless;
    std::string explain;
  };
  // Control bytes must come out as visible escapes: ESC becomes the four characters \x1b and the
  // newline \x0a, while the printable [2J stays as it is. An empty what() and a value with no
  // what() both give "?".
  const exception_case cases[] = {
      {"memory ran out", std::make_exception_ptr(std::bad_alloc()), "Nincs eleg memoria!",
       "out of memory"},
      {"a standard exception", std::make_exception_ptr(std::length_error("vector::reserve")),
       "Varatlan hiba: vector::reserve", "unexpected error: vector::reserve"},
      {"control bytes in what it says", std::make_exception_ptr(std::runtime_error("a\x1b[2Jb\n")),
       "Varatlan hiba: a\\x1b[2Jb\\x0a", "unexpected error: a\\x1b[2Jb\\x0a"},
      {"it says nothing", std::make_exception_ptr(std::runtime_error("")), "Varatlan hiba: ?",
       "unexpected error: ?"},
      {"not a std::exception", std::make_exception_ptr(42), "Varatlan hiba: ?",
       "unexpected error: ?"},
  };
  for (const exception_case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(exception_message(c.error), c.lossless);
    EXPECT_EQ(explain_exception_message(c.error), c.explain);
  }
}

// Each kind of reader fault in the words of both programs.
TEST(Messages, ReaderFaults) {
  struct fault_case {
    fault_kind kind;
    std::string text;
    std::string lossless;
    std::string explain;
  };
  const fault_case cases[] = {
      {fault_kind::no_arrow, "AB", "Hibas fuggoseg: \"AB\"", "the dependency \"AB\" has no \"->\""},
      {fault_kind::unknown_name, "X", "Ismeretlen attributum: \"X\"",
       "\"X\" is not an attribute of any schema"},
      {fault_kind::unreadable, "", "A bemeneti file nem olvashato!",
       "reading the input failed here"},
      {fault_kind::out_of_memory, "", "Nincs eleg memoria!",
       "this line, or the input, is too large for memory"},
      {fault_kind::none, "", "", ""},
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.lossless);
    input_fault_info fault;
    fault.kind = c.kind;
    fault.line = 3;
    fault.text = c.text;
    EXPECT_EQ(fault_message(fault), c.lossless);
    EXPECT_EQ(input_fault_message(fault), c.explain);
  }
}

}  // namespace
