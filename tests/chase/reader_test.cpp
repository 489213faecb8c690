// The input reader: sections, splitting, ordering, the echo, and the faults
// that the chase cannot work with.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <streambuf>

#include "messages.h"
#include "v_matrix.h"

namespace {

using names = std::vector<std::string>;
using name_sets = std::vector<std::set<std::string>>;
using dependencies = std::vector<std::pair<names, names>>;

// One row of a table: the input text and what the reader must make of it. The field fault holds
// the finished console text, not the fault kind, and is empty when the reading must end without a
// fault.
struct reader_case {
  const char* title;
  std::string input;
  std::string echo;
  name_sets schemas;
  names attributes;
  dependencies fds;
  std::string fault;
};

const std::string ten_lines =
    "\nName,Dept,Name\nDept,Floor\nPhone,Floor\n\n\nDept->Floor\n"
    "Name,Dept->Phone,Floor\n\nFloor->Dept\n";
const std::string nine_echoed =
    "\nName,Dept,Name\nDept,Floor\nPhone,Floor\n\n\nDept->Floor\n"
    "Name,Dept->Phone,Floor\n\n";
const name_sets ten_schemas = {{"Dept", "Name"}, {"Dept", "Floor"}, {"Floor", "Phone"}};
// The union of the schemas, without duplicates and in byte order: Dept and Floor occur in two
// schemas each but are listed once.
const names ten_attributes = {"Dept", "Floor", "Name", "Phone"};
// Both sides are vectors and keep the order written, so Name stays ahead of Dept here although the
// schema set holds them the other way round.
const dependencies ten_fds = {{{"Dept"}, {"Floor"}}, {{"Name", "Dept"}, {"Phone", "Floor"}}};

TEST(Reader, FillsTheRecordAndEchoesEveryLineRead) {
  const reader_case cases[] = {
      {"ten lines: reading stops at the empty line after the dependencies", ten_lines, nine_echoed,
       ten_schemas, ten_attributes, ten_fds, ""},
      {"CR LF line ends read like LF",
       "\r\nName,Dept,Name\r\nDept,Floor\r\n"
       "Phone,Floor\r\n\r\n\r\nDept->Floor\r\nName,Dept->Phone,Floor\r\n\r\n"
       "Floor->Dept\r\n",
       nine_echoed, ten_schemas, ten_attributes, ten_fds, ""},
      {"final line end: one more read, echoed as an empty line",
       ten_lines.substr(0, nine_echoed.size() - 1), nine_echoed, ten_schemas, ten_attributes,
       ten_fds, ""},
      {"no final line end: no further read", ten_lines.substr(0, nine_echoed.size() - 2),
       nine_echoed.substr(0, nine_echoed.size() - 1), ten_schemas, ten_attributes, ten_fds, ""},
      {"empty file", "", "\n", {}, {}, {}, ""},
      {"three empty lines", "\n\n\n", "\n\n\n\n", {}, {}, {}, ""},
      {"one schema line", "P,Q\n", "P,Q\n\n", {{"P", "Q"}}, {"P", "Q"}, {}, ""},
      {"one schema line, no line end", "P,Q", "P,Q\n", {{"P", "Q"}}, {"P", "Q"}, {}, ""},
      {"schema line then empty lines",
       "P,Q\n\n\n\n",
       "P,Q\n\n\n\n\n",
       {{"P", "Q"}},
       {"P", "Q"},
       {},
       ""},
      {"byte-wise order, empty names",
       "b,B,a\n,AB,A\n",
       "b,B,a\n,AB,A\n\n",
       {{"B", "a", "b"}, {"", "A", "AB"}},
       {"", "A", "AB", "B", "a", "b"},
       {},
       ""},
      {"bytes above 127 come last",
       "\xe9,z,Z\n",
       "\xe9,z,Z\n\n",
       {{"Z", "z", "\xe9"}},
       {"Z", "z", "\xe9"},
       {},
       ""},
      {"repeated schema lines count again",
       "P,Q\nP,Q\nQ,P\n",
       "P,Q\nP,Q\nQ,P\n\n",
       {{"P", "Q"}, {"P", "Q"}, {"P", "Q"}},
       {"P", "Q"},
       {},
       ""},
      {"a blank and a lone comma are names",
       " \n,\n",
       " \n,\n\n",
       {{" "}, {""}},
       {"", " "},
       {},
       ""},
      {"a CR inside a line or at the very end is kept",
       "A\rB,C\r",
       "A\rB,C\r\n",
       {{"A\rB", "C\r"}},
       {"A\rB", "C\r"},
       {},
       ""},
      {"a NUL byte is part of a name",
       std::string("N\0m,X\n", 6),
       std::string("N\0m,X\n\n", 7),
       {{std::string("N\0m", 3), "X"}},
       {std::string("N\0m", 3), "X"},
       {},
       ""},
      {"no arrow: no left name, right side from the second character",
       "P,Q\n\nPQ\nP\nP,Q\n",
       "P,Q\n\nPQ\nP\nP,Q\n\n",
       {{"P", "Q"}},
       {"P", "Q"},
       {{{}, {"Q"}}, {{}, {""}}, {{}, {"", "Q"}}},
       "Hibas fuggoseg: \"PQ\""},
      {"first fault in file order, left side first",
       "P,Q\n\nP->Q\nX,P->Y\nPQ\n",
       "P,Q\n\nP->Q\nX,P->Y\nPQ\n\n",
       {{"P", "Q"}},
       {"P", "Q"},
       {{{"P"}, {"Q"}}, {{"X", "P"}, {"Y"}}, {{}, {"Q"}}},
       "Ismeretlen attributum: \"X\""},
      {"a name only in a dependency is no attribute",
       "P\n\nP->Q\n",
       "P\n\nP->Q\n\n",
       {{"P"}},
       {"P"},
       {{{"P"}, {"Q"}}},
       "Ismeretlen attributum: \"Q\""},
  };
  // The cases share no state: each gets its own streams and its own record.
  for (const reader_case& c : cases) {
    SCOPED_TRACE(c.title);
    std::istringstream in(c.input);
    std::ostringstream out;
    // The constructor does the whole reading, so the echo and the record can be compared as soon
    // as it returns.
    v_matrix m(in, out);
    // The echo is normalised: a CR before LF is dropped, and a last line without a line end gets
    // one, so "P,Q" comes out as "P,Q\n".
    EXPECT_EQ(out.str(), c.echo);
    EXPECT_EQ(m.schemas, c.schemas);
    EXPECT_EQ(m.attributes, c.attributes);
    // A faulty line still adds its entry and the reading goes on. "PQ" has no arrow and gives an
    // empty left side with {"Q"} on the right, and the lines "P" and "P,Q" after it are entered
    // too.
    EXPECT_EQ(m.fds, c.fds);
    // Rows count schema lines, not distinct schemas: P,Q twice and then Q,P make three rows over
    // two columns.
    EXPECT_EQ(m.row_count, static_cast<int32_t>(c.schemas.size()));
    EXPECT_EQ(m.col_count, static_cast<int32_t>(c.attributes.size()));
    // Reading sets the dimensions but leaves the matrix itself unfilled.
    EXPECT_TRUE(m.matrix.empty());
    // The message for a record without a fault is the empty string, so this one comparison also
    // proves that no fault was recorded.
    EXPECT_EQ(fault_message(m.fault), c.fault);
  }
}

// A line is split at its first "->", then each side at its commas, with nothing trimmed and empty
// pieces kept. "P->Q->R" therefore has the right side "Q->R", and "P-->Q" has the left side "P-",
// as the first arrow starts at the second hyphen.
TEST(Reader, SplitsDependencyLines) {
  struct dependency_case {
    std::string line;
    names left;
    names right;
    // An empty name is looked up like any other. It is a fault here because the schema P,Q,R has
    // no empty name; a schema line such as ",AB,A" would make it an attribute.
    std::string fault;
  };
  const dependency_case cases[] = {
      {"P,Q->R", {"P", "Q"}, {"R"}, ""},
      {"->P", {""}, {"P"}, "Ismeretlen attributum: \"\""},
      {"P->", {"P"}, {""}, "Ismeretlen attributum: \"\""},
      {"->", {""}, {""}, "Ismeretlen attributum: \"\""},
      {"P,->Q", {"P", ""}, {"Q"}, "Ismeretlen attributum: \"\""},
      {"P->Q,R,", {"P"}, {"Q", "R", ""}, "Ismeretlen attributum: \"\""},
      {"P,,Q->R", {"P", "", "Q"}, {"R"}, "Ismeretlen attributum: \"\""},
      {"P->Q->R", {"P"}, {"Q->R"}, "Ismeretlen attributum: \"Q->R\""},
      {"P-->Q", {"P-"}, {"Q"}, "Ismeretlen attributum: \"P-\""},
      {"R,R->Q,P,Q", {"R", "R"}, {"Q", "P", "Q"}, ""},
      {"P, Q->R", {"P", " Q"}, {"R"}, "Ismeretlen attributum: \" Q\""},
      {" ->P", {" "}, {"P"}, "Ismeretlen attributum: \" \""},
  };
  for (const dependency_case& c : cases) {
    SCOPED_TRACE(c.line);
    std::istringstream in("P,Q,R\n\n" + c.line + "\n");
    std::ostringstream out;
    v_matrix m(in, out);
    // An assertion rather than an expectation, since the next lines index the first entry and must
    // not run on an empty vector.
    ASSERT_EQ(m.fds.size(), 1u);
    EXPECT_EQ(m.fds[0].first, c.left);
    EXPECT_EQ(m.fds[0].second, c.right);
    EXPECT_EQ(fault_message(m.fault), c.fault);
  }
}

// An output stream that stops accepting bytes must not stop the reading.
TEST(Reader, ReadsOnWhenTheOutputFails) {
  std::istringstream in("A,B\nB,C\n\nB->C\n");
  std::ostringstream out;
  // The stream is bad before the first byte, so no echo gets through at any point of the reading.
  out.setstate(std::ios::badbit);
  v_matrix m(in, out);
  // Two rows and one dependency show that the reader got past the schema section to the last line.
  EXPECT_EQ(m.row_count, 2);
  EXPECT_EQ(m.fds.size(), 1u);
}

// An input that hands out its text a few bytes at a time and, once
// `fail_at` bytes are out, fails as a disk or network share can.
class failing_input : public std::streambuf {
 public:
  // The value of piece must be at least 1, because underflow promises its caller at least one
  // readable byte. With fail_at beyond the end of the text the stream ends normally and never
  // fails.
  failing_input(std::string text, size_t fail_at, size_t piece)
      : text_(std::move(text)), fail_at_(fail_at), piece_(piece) {}

 protected:
  // The stream calls this when its current piece is used up. Failure is tested before the end of
  // the text, so fail_at equal to the text's size gives an error rather than a plain end of file.
  int_type underflow() override {
    // The input functions of std::istream catch what a stream buffer throws and set badbit, which
    // is how the reader can tell a failed read from the end of the input.
    if (given_ >= fail_at_) throw std::runtime_error("read error");
    if (given_ >= text_.size()) return traits_type::eof();
    // Capping at fail_at keeps a large piece from handing out bytes past the failure: with fail_at
    // 4 and piece 3, the calls give 3 bytes, then 1, then throw. The two checks above keep both
    // subtractions from wrapping below zero.
    const size_t n = std::min({piece_, fail_at_ - given_, text_.size() - given_});
    char* start = &text_[given_];
    // The read area points straight into text_, so text_ must not change while the stream is in
    // use.
    setg(start, start, start + n);
    given_ += n;
    // The conversion keeps a byte such as 0xFF from being mistaken for the end-of-file value.
    return traits_type::to_int_type(*start);
  }

 private:
  std::string text_;
  size_t fail_at_;
  size_t piece_;
  size_t given_ = 0;
};

TEST(Reader, ReadErrorEndsTheReading) {
  struct error_case {
    const char* title;
    size_t fail_at;
    std::string echo;
    int64_t line;
  };
  // 26 bytes; line 6 is the empty line that ends the reading.
  const std::string input = "A,B\nB,C\n\nB->C\nA->B\n\nC->A\n";
  // In each case the expected line is one more than the number of lines echoed.
  const error_case cases[] = {
      {"at once", 0, "", 1},
      {"inside the first line", 2, "", 1},
      {"right after a line end", 4, "A,B\n", 2},
      {"inside the empty line between the sections", 8, "A,B\nB,C\n", 3},
      {"inside a dependency line", 16, "A,B\nB,C\n\nB->C\n", 5},
      {"right before the LF of the last dependency", 18, "A,B\nB,C\n\nB->C\n", 5},
      {"where the empty line that ends the reading is due", 19, "A,B\nB,C\n\nB->C\nA->B\n", 6},
  };
  for (const error_case& c : cases) {
    // Pieces of 1 byte force a refill for every byte, pieces of 3 straddle line ends, and 64 gives
    // everything before the failure at once. The outcome must not depend on this.
    for (size_t piece : {size_t{1}, size_t{3}, size_t{64}}) {
      SCOPED_TRACE(std::string(c.title) + ", pieces of " + std::to_string(piece));
      failing_input source(input, c.fail_at, piece);
      std::istream in(&source);
      std::ostringstream out;
      v_matrix m(in, out);
      EXPECT_EQ(out.str(), c.echo);
      EXPECT_EQ(m.fault.kind, fault_kind::unreadable);
      EXPECT_EQ(m.fault.line, c.line);
      // The partial line is not kept as the fault's text, so the message has nothing to quote.
      EXPECT_EQ(m.fault.text, "");
      EXPECT_EQ(fault_message(m.fault), "A bemeneti file nem olvashato!");
    }
  }
}

TEST(Reader, ErrorPastTheLastLineReadIsNoFault) {
  const std::string input = "A,B\nB,C\n\nB->C\n\nC->A\n";
  // The input has 20 bytes. The empty line that ends the reading is byte 15, while the failure
  // comes after byte 17, inside "C->A", where the reader has no reason to go.
  failing_input source(input, input.size() - 3, 5);
  std::istream in(&source);
  std::ostringstream out;
  v_matrix m(in, out);
  EXPECT_EQ(out.str(), "A,B\nB,C\n\nB->C\n\n");
  EXPECT_EQ(m.fault.kind, fault_kind::none);
  EXPECT_EQ(fault_message(m.fault), "");
}

// The first fault stays the one reported.
TEST(Reader, DependencyFaultBeforeAReadError) {
  const std::string input = "A,B\n\nA->X\nB->A\n";
  failing_input source(input, input.size() - 2, 4);
  std::istream in(&source);
  std::ostringstream out;
  v_matrix m(in, out);
  EXPECT_EQ(out.str(), "A,B\n\nA->X\n");
  EXPECT_EQ(m.fault.kind, fault_kind::unknown_name);
  EXPECT_EQ(m.fault.line, 3);
  EXPECT_EQ(fault_message(m.fault), "Ismeretlen attributum: \"X\"");
}

// Long lines are read in pieces; a line end may fall on either side of a
// piece's edge.
TEST(Reader, LinesAroundThePieceLength) {
  for (size_t length : {16382, 16383, 16384, 16385, 32766, 32767, 32768, 50000}) {
    // With CR LF the two bytes can land in different pieces, and the CR must still be dropped.
    for (const std::string line_end : {"\n", "\r\n"}) {
      for (bool final_line_end : {true, false}) {
        SCOPED_TRACE(std::to_string(length) + (line_end == "\n" ? " LF" : " CR LF") +
                     (final_line_end ? "" : ", none at the end"));
        const std::string name(length, 'N');
        const std::string input =
            "P," + name + line_end + line_end + "Q->" + name + (final_line_end ? line_end : "");
        std::istringstream in(input);
        std::ostringstream out;
        v_matrix m(in, out);
        // Compared as truth values: a failure would print megabytes.
        EXPECT_TRUE(m.schemas == name_sets({{"P", name}}));
        EXPECT_TRUE(m.fds == dependencies({{{"Q"}, {name}}}));
        // The echo has LF whatever the input used. A final line end causes one more read, echoed
        // as an empty line.
        EXPECT_TRUE(out.str() ==
                    "P," + name + "\n\nQ->" + name + "\n" + (final_line_end ? "\n" : ""));
        // The schema holds P and the long name but not Q, so this fault is expected in every
        // round.
        EXPECT_EQ(fault_message(m.fault), "Ismeretlen attributum: \"Q\"");
      }
    }
  }
}

TEST(Reader, ByteOrderMarkOnlyAtTheVeryStart) {
  const std::string mark = "\xEF\xBB\xBF";
  const reader_case cases[] = {
      {"before the first name",
       mark + "A,B\nA,C\n\nA->B\n",
       "A,B\nA,C\n\nA->B\n\n",
       {{"A", "B"}, {"A", "C"}},
       {"A", "B", "C"},
       {{{"A"}, {"B"}}},
       ""},
      {"before CR LF line ends",
       mark + "A,B\r\n\r\nA->B\r\n",
       "A,B\n\nA->B\n\n",
       {{"A", "B"}},
       {"A", "B"},
       {{{"A"}, {"B"}}},
       ""},
      {"alone on the first line, which is then empty",
       mark + "\nA\n",
       "\nA\n\n",
       {{"A"}},
       {"A"},
       {},
       ""},
      {"the whole input", mark, "\n", {}, {}, {}, ""},
      {"a second mark stays",
       mark + mark + "A\n",
       mark + "A\n\n",
       {{mark + "A"}},
       {mark + "A"},
       {},
       ""},
      {"on the second line it stays",
       "A\n" + mark + "B\n",
       "A\n" + mark + "B\n\n",
       {{"A"}, {mark + "B"}},
       {"A", mark + "B"},
       {},
       ""},
      {"after empty lines it stays",
       "\n" + mark + "A\n",
       "\n" + mark + "A\n\n",
       {{mark + "A"}},
       {mark + "A"},
       {},
       ""},
      {"two of its bytes are a name",
       "\xEF\xBB,A\n",
       "\xEF\xBB,A\n\n",
       {{"\xEF\xBB", "A"}},
       {"A", "\xEF\xBB"},
       {},
       ""},
  };
  for (const reader_case& c : cases) {
    SCOPED_TRACE(c.title);
    std::istringstream in(c.input);
    std::ostringstream out;
    v_matrix m(in, out);
    // Input that is nothing but the mark echoes the same single empty line as an empty file.
    EXPECT_EQ(out.str(), c.echo);
    EXPECT_EQ(m.schemas, c.schemas);
    EXPECT_EQ(m.attributes, c.attributes);
    EXPECT_EQ(m.fds, c.fds);
    EXPECT_EQ(fault_message(m.fault), c.fault);
  }
}

// The console quotes the input with control bytes escaped and at most 200
// bytes of it; the record and the echo keep the text as read.
TEST(Reader, ConsoleMessagesEscapeAndCutTheQuotedText) {
  // The field fault_text is the raw text kept in the record, message its escaped and shortened
  // form. For a line without an arrow the raw text is the whole line; for an unknown name it is
  // that name alone.
  struct quote_case {
    const char* title;
    std::string line;
    std::string fault_text;
    std::string message;
  };
  const std::string a200(200, 'a');
  const std::string e_acute = "\xC3\xA9";   // two bytes in UTF-8
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  const quote_case cases[] = {
      {"terminal escape sequence and bell", "A->\x1b[2J\x07", "\x1b[2J\x07",
       "Ismeretlen attributum: \"\\x1b[2J\\x07\""},
      {"no arrow, tab and DEL", "A\tB\x7f", "A\tB\x7f", "Hibas fuggoseg: \"A\\x09B\\x7f\""},
      {"NUL, CR and byte 31", std::string("A->\0\r\x1f", 6), std::string("\0\r\x1f", 3),
       "Ismeretlen attributum: \"\\x00\\x0d\\x1f\""},
      {"bytes from 128 on stay", "A->" + e_acute + "\xff\x80", e_acute + "\xff\x80",
       "Ismeretlen attributum: \"" + e_acute + "\xff\x80\""},
      {"a backslash stays", "A->\\x41", "\\x41", "Ismeretlen attributum: \"\\x41\""},
      {"exactly 200 bytes", a200, a200, "Hibas fuggoseg: \"" + a200 + "\""},
      {"201 bytes", a200 + "b", a200 + "b", "Hibas fuggoseg: \"" + a200 + "...\""},
      {"cut counts bytes of the input, not of the escapes", std::string(150, '\x1b') + a200,
       std::string(150, '\x1b') + a200,
       [] {
         // The first 200 input bytes are 150 escape bytes and 50 letters. Each escape byte prints
         // as four characters, so the quoted part is 650 characters long before the dots.
         std::string m = "Hibas fuggoseg: \"";
         for (int i = 0; i < 150; ++i) m += "\\x1b";
         return m + std::string(50, 'a') + "...\"";
       }()},
      {"a character across the cut is left out whole", std::string(199, 'a') + e_acute + "z",
       std::string(199, 'a') + e_acute + "z",
       "Hibas fuggoseg: \"" + std::string(199, 'a') + "...\""},
      {"a three-byte character across the cut", std::string(198, 'a') + euro + "z",
       std::string(198, 'a') + euro + "z", "Hibas fuggoseg: \"" + std::string(198, 'a') + "...\""},
      {"a character ending at the cut stays", std::string(198, 'a') + e_acute + "z",
       std::string(198, 'a') + e_acute + "z",
       "Hibas fuggoseg: \"" + std::string(198, 'a') + e_acute + "...\""},
      {"stray continuation bytes are cut at 200", std::string(300, '\x80'),
       std::string(300, '\x80'), "Hibas fuggoseg: \"" + std::string(200, '\x80') + "...\""},
      {"a one-megabyte name", "A->" + std::string(1 << 20, 'x'), std::string(1 << 20, 'x'),
       "Ismeretlen attributum: \"" + std::string(200, 'x') + "...\""},
  };
  for (const quote_case& c : cases) {
    SCOPED_TRACE(c.title);
    std::istringstream in("A\n\n" + c.line + "\n");
    std::ostringstream out;
    v_matrix m(in, out);
    // The echo carries control bytes and long lines unchanged; escaping and cutting happen when
    // the message is made.
    EXPECT_EQ(out.str(), "A\n\n" + c.line + "\n\n");
    EXPECT_EQ(m.fault.text, c.fault_text);
    EXPECT_EQ(m.fault.line, 3);
    EXPECT_EQ(fault_message(m.fault), c.message);
  }
}

}  // namespace
