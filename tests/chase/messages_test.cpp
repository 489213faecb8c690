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
    std::exception_ptr error;
    std::string lossless;
    std::string explain;
  };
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
      {fault_kind::unknown_name, std::string("\x1b]0;t\x07\0\r\x7f", 9),
       "Ismeretlen attributum: \"\\x1b]0;t\\x07\\x00\\x0d\\x7f\"",
       "\"\\x1b]0;t\\x07\\x00\\x0d\\x7f\" is not an attribute of any schema"},
      {fault_kind::no_arrow, std::string(300, 'x'),
       "Hibas fuggoseg: \"" + std::string(200, 'x') + "...\"",
       "the dependency \"" + std::string(200, 'x') + "...\" has no \"->\""},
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

// The console shows 200 bytes of a longer text, fewer only when byte 201 is
// inside a well-formed UTF-8 character, which is then left out whole.
TEST(Messages, QuoteCutsAt200BytesUnlessACharacterCrossesIt) {
  struct cut_case {
    const char* title;
    std::string text;
    size_t shown;  // bytes of the text before "..."
  };
  const std::string a197(197, 'a');
  const std::string a198(198, 'a');
  const std::string a199(199, 'a');
  const cut_case cases[] = {
      {"ASCII", std::string(201, 'a'), 200},
      {"a two-byte character across the cut", a199 + "\xC3\xA9z", 199},
      {"a three-byte character, its second byte at 201", a199 + "\xE2\x82\xACz", 199},
      {"a three-byte character, its third byte at 201", a198 + "\xE2\x82\xACz", 198},
      {"a four-byte character, its last byte at 201", a197 + "\xF0\x9F\x98\x80z", 197},
      {"a character ending at byte 200", a198 + "\xC3\xA9z", 200},
      {"a character starting at byte 201", a199 + "z\xC3\xA9", 200},
      {"a stray continuation byte at 200 and 201", a199 + "\x80\x80z", 200},
      {"continuation bytes only", std::string(300, '\x80'), 200},
      {"a sequence cut short at 200, byte 201 starts no character", a198 + "\xE2\x82z", 200},
      {"a sequence cut short at 201", a199 + "\xE2\x82z", 200},
      {"an overlong form", a199 + "\xC0\xAFz", 200},
      {"an overlong three-byte form", a198 + "\xE0\x80\xAFz", 200},
      {"a surrogate", a198 + "\xED\xA0\x80z", 200},
      {"past U+10FFFF", a197 + "\xF4\x90\x80\x80z", 200},
      {"the highest character", a197 + "\xF4\x8F\xBF\xBFz", 197},
      {"a lead byte F5", a197 + "\xF5\x80\x80\x80z", 200},
      {"a two-byte character whose lead is at 199, not 200", a198 + "\xC3\xA9\x80", 200},
  };
  for (const cut_case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_GT(c.text.size(), 200u);
    EXPECT_EQ(console_quote(c.text), c.text.substr(0, c.shown) + "...");
  }
}

// What steers a terminal or the direction of text is quoted wherever the
// console shows input text: C0 controls as \xNN, C1 controls, bidirectional
// controls and line separators as \uNNNN; other characters, and bytes that
// only start such a character, are left as they are.
TEST(Messages, SteeringCharactersQuoted) {
  struct quote_case {
    const char* title;
    std::string text, quoted;
  };
  const quote_case cases[] = {
      {"CSI as a C1 control",
       "A\xC2\x9B"
       "2J",
       "A\\u009b2J"},
      {"next line, the last C1 control", "\xC2\x85x\xC2\x9F", "\\u0085x\\u009f"},
      {"right-to-left override and pop",
       "\xE2\x80\xAE"
       "abc\xE2\x80\xAC",
       "\\u202eabc\\u202c"},
      {"marks and isolates", "\xE2\x80\x8E\xE2\x80\x8F\xE2\x81\xA6\xE2\x81\xA9\xD8\x9C",
       "\\u200e\\u200f\\u2066\\u2069\\u061c"},
      {"line and paragraph separators",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       "a\\u2028b\\u2029"},
      {"letters and symbols stay", "\xC3\xA9\xE2\x80\x94\xE2\x86\x92\xC2\xA0",
       "\xC3\xA9\xE2\x80\x94\xE2\x86\x92\xC2\xA0"},
      {"a C1 lead byte alone stays", "\xC2", "\xC2"},
      {"a cut sequence stays", "\xE2\x80", "\xE2\x80"},
  };
  for (const quote_case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(escape_control_bytes(c.text), c.quoted);
    EXPECT_EQ(console_quote(c.text), c.quoted);
  }
}

}  // namespace
