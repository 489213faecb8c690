// The UTF-8 and UTF-16 spellings of one text: Windows keeps command lines
// and file names in UTF-16, the tool works in UTF-8 throughout.
#ifndef LOSSLESS_UTF16_H_
#define LOSSLESS_UTF16_H_

#include <optional>
#include <string>
#include <string_view>

// The UTF-8 bytes of `text`. A surrogate without its partner, which a
// Windows file name may hold, becomes the three bytes that UTF-8 would give
// its code point (as WTF-8 writes it), so that utf16_from_utf8 gives the very
// same name back.
std::string utf8_from_utf16(std::u16string_view text);

// The UTF-16 of `text`, lone surrogates written as above included. Nothing
// when a byte spells no character: a stray continuation byte, a cut
// sequence, an overlong form, a code point past U+10FFFF, or a pair of
// surrogates written one by one (which utf8_from_utf16 never writes).
std::optional<std::u16string> utf16_from_utf8(std::string_view text);

#endif  // LOSSLESS_UTF16_H_
