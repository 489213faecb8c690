// The key of look_alike_key: UTF-8 decoded, each character decomposed by
// the canonical decompositions of Unicode (unicode_tables.inc, with Hangul
// syllables decomposed as Unicode computes them), marks put in canonical
// order, and the characters that show nothing left out.
#include "look_alike_names.h"

#include <algorithm>
#include <cstdio>

#include "messages.h"

namespace {

#include "unicode_tables.inc"

constexpr uint32_t not_utf8 = 0x110000;

// Characters that show nothing: soft hyphen, combining grapheme joiner,
// Mongolian vowel separator, zero-width space, non-joiner and joiner, word
// joiner and the invisible operators, byte order mark.
bool shows_nothing(uint32_t c) {
  return c == 0xAD || c == 0x34F || c == 0x180E || (c >= 0x200B && c <= 0x200D) ||
         (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

// The characters of `text`; a byte that starts no well-formed character is
// not_utf8 + the byte.
std::vector<uint32_t> decoded(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = utf8_character_length(text, i);
    if (length == 0) {
      out.push_back(not_utf8 + lead);
      ++i;
      continue;
    }
    uint32_t code = length == 1 ? lead : lead & (0xFFu >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

void decompose(uint32_t c, std::vector<uint32_t>& out) {
  // Hangul syllables, by Unicode's arithmetic.
  constexpr uint32_t s_base = 0xAC00, l_base = 0x1100, v_base = 0x1161, t_base = 0x11A7;
  constexpr uint32_t t_count = 28, n_count = 21 * t_count, s_count = 19 * n_count;
  if (c >= s_base && c < s_base + s_count) {
    const uint32_t s = c - s_base;
    out.push_back(l_base + s / n_count);
    out.push_back(v_base + (s % n_count) / t_count);
    if (s % t_count != 0) out.push_back(t_base + s % t_count);
    return;
  }
  const auto* end = std::end(canonical_decompositions);
  const auto* found = std::lower_bound(
      std::begin(canonical_decompositions), end, c,
      [](const canonical_decomposition& d, uint32_t code) { return d.code < code; });
  if (found == end || found->code != c) {
    out.push_back(c);
    return;
  }
  for (uint32_t part : found->parts) {
    if (part != 0) out.push_back(part);
  }
}

uint8_t combining_class_of(uint32_t c) {
  const auto* end = std::end(combining_classes);
  const auto* found =
      std::lower_bound(std::begin(combining_classes), end, c,
                       [](const combining_class& k, uint32_t code) { return k.code < code; });
  return found != end && found->code == c ? found->value : 0;
}

}  // namespace

std::vector<uint32_t> look_alike_key(const std::string& name) {
  std::vector<uint32_t> key;
  for (uint32_t c : decoded(name)) {
    if (c < not_utf8 && shows_nothing(c)) continue;
    if (c < not_utf8) {
      decompose(c, key);
    } else {
      key.push_back(c);
    }
  }
  // Canonical order: each run of marks sorted by combining class, stably.
  for (size_t start = 0; start < key.size();) {
    if (key[start] >= not_utf8 || combining_class_of(key[start]) == 0) {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < key.size() && key[end] < not_utf8 && combining_class_of(key[end]) != 0) ++end;
    std::stable_sort(key.begin() + static_cast<std::ptrdiff_t>(start),
                     key.begin() + static_cast<std::ptrdiff_t>(end), [](uint32_t a, uint32_t b) {
                       return combining_class_of(a) < combining_class_of(b);
                     });
    start = end;
  }
  return key;
}

std::string code_points(const std::string& name, size_t most) {
  const std::vector<uint32_t> characters = decoded(name);
  std::string text;
  char piece[16];
  for (size_t i = 0; i < characters.size() && i < most; ++i) {
    const uint32_t c = characters[i];
    if (c >= not_utf8) {
      std::snprintf(piece, sizeof piece, "0x%02X", static_cast<unsigned>(c - not_utf8));
    } else {
      std::snprintf(piece, sizeof piece, "U+%04X", static_cast<unsigned>(c));
    }
    text += (i ? " " : "") + std::string(piece);
  }
  if (characters.size() > most) text += " ...";
  return text;
}
