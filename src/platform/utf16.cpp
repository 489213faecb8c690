/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, keeping a surrogate that has no
 * partner so that a name survives the trip there and back. The encoder accepts whatever units it
 * is given, while the decoder gives up at the first malformed sequence. Both rely on the same
 * surrogate ranges.
 */
#include "utf16.h"

#include <cstdint>

namespace {

bool is_high_surrogate(uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

void append_utf8(std::string& utf8, uint32_t code_point) {
  if (code_point < 0x80) {
    utf8 += static_cast<char>(code_point);
    return;
  }
  const int continuations = code_point < 0x800 ? 1 : code_point < 0x10000 ? 2 : 3;
  // The marks of a lead byte, by the number of continuation bytes after it.
  const uint32_t lead_marks[] = {0, 0xC0, 0xE0, 0xF0};
  // U+20AC takes two continuation bytes: the lead is 0xE0 | 0x2 = 0xE2, then the loop writes 0x82
  // and 0xAC.
  utf8 += static_cast<char>(lead_marks[continuations] | code_point >> (6 * continuations));
  for (int k = continuations - 1; k >= 0; --k) {
    utf8 += static_cast<char>(0x80 | ((code_point >> (6 * k)) & 0x3F));
  }
}

}  // namespace

std::string utf8_from_utf16(std::u16string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code_point = text[i];
    if (is_high_surrogate(code_point) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    }
    append_utf8(utf8, code_point);
  }
  return utf8;
}

std::optional<std::u16string> utf16_from_utf8(std::string_view text) {
  std::u16string utf16;
  utf16.reserve(text.size());
  bool after_high_surrogate = false;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The sequence's length from its lead byte; a continuation byte leads
    // none. The least code point of each length rules out overlong forms.
    const size_t length = lead < 0x80   ? 1
                          : lead < 0xC0 ? 0
                          : lead < 0xE0 ? 2
                          : lead < 0xF0 ? 3
                          : lead < 0xF8 ? 4
                                        : 0;
    if (length == 0) return std::nullopt;
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const uint32_t lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t code_point = lead & lead_bits[length];
    // Checked before the loop, which would otherwise read past the end of a cut sequence.
    if (text.size() - i < length) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0) != 0x80) return std::nullopt;
      code_point = code_point << 6 | (byte & 0x3Fu);
    }
    if (code_point < least[length] || code_point > 0x10FFFF) return std::nullopt;
    // Two halves spelled as three bytes each would join into one pair here and come back as four
    // bytes, not the six that were read.
    if (after_high_surrogate && is_low_surrogate(code_point)) return std::nullopt;
    after_high_surrogate = is_high_surrogate(code_point);
    if (code_point < 0x10000) {
      utf16 += static_cast<char16_t>(code_point);
    } else {
      utf16 += static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
      utf16 += static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    }
    i += length;
  }
  return utf16;
}
