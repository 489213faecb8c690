/*
 * Turns faults, refusals and exceptions into finished strings that the caller prints. Fault and
 * exception texts go through console_quote, which chooses a cut with utf8_character_length and
 * passes the kept piece to escape_control_bytes. Both exception formatters rely on
 * what_went_wrong, whose empty result stands for memory running out. No state is kept between
 * calls, so their order does not matter.
 */
#include "messages.h"

#include <new>

// A const at namespace scope has internal linkage by default. The extern declarations in
// messages.h, included above, make these arrays visible to other files.
const char wrong_argument_count_message[] = "Nem megfelelo parameterszam!";
const char bad_file_name_message[] = "Hibas filenev!";
const char same_file_message[] = "A bemeneti es a kimeneti file ugyanaz!";
const char output_not_writable_message[] = "A kimeneti file nem irhato!";
const char out_of_memory_message[] = "Nincs eleg memoria!";
const char unreadable_input_message[] = "A bemeneti file nem olvashato!";
const char no_arrow_message[] = "Hibas fuggoseg: ";
const char unknown_name_message[] = "Ismeretlen attributum: ";
const char unexpected_error_message[] = "Varatlan hiba: ";

const char explain_cannot_be_read[] = "cannot be read";
const char explain_cannot_be_written[] = "cannot be written";
const char explain_standard_output[] = "standard output";
const char explain_output_is_input[] = "is an input too; nothing is written";
const char explain_input_too_large[] = "the input is too large for memory";
const char explain_out_of_memory[] = "out of memory";
const char explain_unexpected_error[] = "unexpected error: ";

namespace {

// The console shows at most this many bytes of a quoted input text.
constexpr size_t quoted_bytes_max = 200;

// What ended a run: "" when memory ran out, else what the exception says
// ("?" when it says nothing, or is no std::exception).
std::string what_went_wrong(const std::exception_ptr& error) {
  try {
    // The pointer must not be null, as std::rethrow_exception requires. The bad_alloc handler has
    // to stand before the one for its base std::exception, or memory running out would be reported
    // by its what() text.
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    // An empty what() becomes "?" because the callers read an empty result as memory running out.
    return what.empty() ? "?" : what;
  } catch (...) {
    return "?";
  }
}

// The character that starts at text[i] when it is one that steers a
// terminal or the direction of text: a C1 control (U+0080 to U+009F, CSI
// among them), a bidirectional mark, embedding, override or isolate, or a
// line or paragraph separator; else 0. Only well-formed UTF-8 is decoded.
uint32_t steering_character(std::string_view text, size_t i) {
  // Reads past the end give 0, which matches none of the ranges below, so a sequence cut short by
  // the end of the text yields no code.
  auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
  uint32_t code = 0;
  if (byte(i) == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) {
    // For lead byte C2 the code point equals the second byte: C2 9B is U+009B.
    code = byte(i + 1);
  } else if (byte(i) == 0xD8 && byte(i + 1) == 0x9C) {
    code = 0x061C;
  } else if (byte(i) == 0xE2 && (byte(i + 1) == 0x80 || byte(i + 1) == 0x81) &&
             byte(i + 2) >= 0x80 && byte(i + 2) <= 0xBF) {
    // The lead E2 supplies 0x2000 and the other bytes six bits each: E2 80 AE gives 0x2000 | 0 |
    // 0x2E = U+202E, and E2 81 A6 gives 0x2000 | 0x40 | 0x26 = U+2066.
    code = 0x2000 | (static_cast<uint32_t>(byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    const bool steers = code == 0x200E || code == 0x200F || (code >= 0x2028 && code <= 0x202E) ||
                        (code >= 0x2066 && code <= 0x2069);
    if (!steers) code = 0;
  }
  return code;
}

}  // namespace

// The caller must pass `at` below text.size(), since the lead byte is read without a check.
size_t utf8_character_length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // Four lead bytes narrow the range of the second byte. E0 80 80 would be overlong, ED A0 80
  // would be the surrogate U+D800, F0 80 80 80 would be overlong, and F4 90 80 80 would be
  // U+110000.
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return 0;
  }
  // This test has to come before the reads of the later bytes, which are not bounds-checked.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < second_low || byte(at + 1) > second_high) return 0;
  for (size_t i = at + 2; i < at + length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::string console_quote(std::string_view text) {
  size_t shown = text.size();
  if (shown > quoted_bytes_max) {
    shown = quoted_bytes_max;
    // A character that the cut would split is left out whole; bytes that
    // make no character are cut as they fall.
    for (size_t back = 1; back <= 3; ++back) {
      // A character is at most four bytes long, so one that crosses the cut starts one to three
      // bytes before it. A three-byte character at 198 has length 3 > 2, so the cut moves to 198;
      // one at 197 ends exactly at 200 and stays.
      if (utf8_character_length(text, quoted_bytes_max - back) > back) {
        shown = quoted_bytes_max - back;
        break;
      }
    }
  }
  // Cutting before escaping means the limit counts input bytes and no escape is split. The result
  // can be longer: 200 control bytes become 800 characters.
  std::string quoted = escape_control_bytes(text.substr(0, shown));
  if (shown < text.size()) quoted += "...";
  return quoted;
}

std::string escape_control_bytes(std::string_view text) {
  static const char hex_digits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // These are single bytes, so the loop's own step is enough: ESC (27) becomes \x1b.
    if (byte < 32 || byte == 127) {
      escaped += "\\x";
      escaped += hex_digits[byte >> 4];
      escaped += hex_digits[byte & 15];
      continue;
    }
    const uint32_t code = steering_character(text, i);
    if (code == 0) {
      // Everything else is copied byte by byte, including the bytes of other UTF-8 characters and
      // malformed ones.
      escaped += text[i];
      continue;
    }
    escaped += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) escaped += hex_digits[(code >> shift) & 15];
    // Skips the rest of the sequence, the loop's ++i taking the lead byte. Codes below 0x800
    // occupy two bytes and the other steering characters three.
    i += code < 0x800 ? 1 : 2;
  }
  return escaped;
}

std::string fault_message(const input_fault_info& fault) {
  switch (fault.kind) {
    case fault_kind::no_arrow:
      // The parentheses make the quote mark join a std::string first. Without them the char would
      // be added to the array as a pointer offset.
      return no_arrow_message + ('"' + console_quote(fault.text) + '"');
    case fault_kind::unknown_name:
      return unknown_name_message + ('"' + console_quote(fault.text) + '"');
    case fault_kind::unreadable:
      return unreadable_input_message;
    case fault_kind::out_of_memory:
      return out_of_memory_message;
    case fault_kind::none:
      break;
  }
  return "";
}

std::string exception_message(const std::exception_ptr& error) {
  const std::string what = what_went_wrong(error);
  if (what.empty()) return out_of_memory_message;
  return unexpected_error_message + console_quote(what);
}

std::string input_fault_message(const input_fault_info& fault) {
  switch (fault.kind) {
    case fault_kind::no_arrow:
      return "the dependency \"" + console_quote(fault.text) + "\" has no \"->\"";
    case fault_kind::unknown_name:
      return "\"" + console_quote(fault.text) + "\" is not an attribute of any schema";
    case fault_kind::unreadable:
      return "reading the input failed here";
    case fault_kind::out_of_memory:
      return "this line, or the input, is too large for memory";
    case fault_kind::none:
      break;
  }
  return "";
}

// Only words the refusal: the size is not compared with `cell_limit` here, so the caller must
// already have decided to refuse. The limit goes unused when the tableau does not fit in memory.
std::string explain_tableau_refusal(int32_t rows, int32_t columns, bool fits_in_memory,
                                    uint64_t cell_limit) {
  const std::string tableau = "the tableau of " + std::to_string(rows) + " rows and " +
                              std::to_string(columns) + " columns";
  // What `lossless` refuses is said as it is.
  if (!fits_in_memory) return tableau + " is too large for memory";
  return tableau + " is too large to explain (more than " + std::to_string(cell_limit) + " cells)";
}

std::string explain_write_refusal(size_t write_limit, bool lossless) {
  return "the chase writes more than " + std::to_string(write_limit) +
         " cells, too many to explain (the decomposition is " +
         (lossless ? "lossless)" : "not lossless)");
}

// The formula in the text is fixed wording while `bound` is printed as given, so the two must be
// kept in step. For 1,000 input bytes the formula gives 100,000 + 10,485,760 = 10,585,760.
std::string explain_size_refusal(uint64_t bound, uint64_t input_bytes, bool lossless) {
  return "the explanation would take more than " + std::to_string(bound) +
         " bytes (100 times the input's " + std::to_string(input_bytes) +
         ", plus 10 MiB): nothing of it is written (the decomposition is " +
         (lossless ? "lossless)" : "not lossless)");
}

std::string explain_exception_message(const std::exception_ptr& error) {
  const std::string what = what_went_wrong(error);
  if (what.empty()) return explain_out_of_memory;
  return explain_unexpected_error + console_quote(what);
}

// Hints are appended in order and as given, without quoting; an empty list returns the message
// unchanged.
std::string with_hints(std::string message, const std::vector<std::string>& hints) {
  for (const std::string& hint : hints) message += "; hint: " + hint;
  return message;
}
