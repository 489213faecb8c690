// How LaTeX writes names and symbols: names in text mode with TeX's special
// characters escaped and what pdflatex cannot set spelt out; symbols as a
// and b with row and column as subscripts.
#include <cctype>
#include <string>

#include "explain_render.h"

namespace {

// Letters of Latin-1 and Latin Extended-A, which pdflatex sets from UTF-8
// input with T1 fonts.
bool latex_letter(uint32_t code) {
  return code >= 0xC0 && code <= 0x17F && code != 0xD7 && code != 0xF7 && code != 0x149 &&
         code != 0x17F;
}

}  // namespace

// A name in text mode: TeX's special characters escaped, ligatures broken,
// other characters that pdflatex cannot set written as [U+XXXX], and bytes
// that are not UTF-8 as \xNN, as every format writes them.
std::string latex_name(const std::string& name) {
  if (name.empty()) return "\"\"";
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  const size_t n = name.size();
  auto byte = [&](size_t i) { return static_cast<unsigned char>(name[i]); };
  // Blanks before the first character and after the last are shown: TeX
  // would drop them, and " P" is another name than "P".
  const size_t first_shown = name.find_first_not_of(' ');
  const size_t last_shown = name.find_last_not_of(' ');
  for (size_t i = 0; i < n;) {
    const unsigned char c = byte(i);
    // Blanks TeX would drop or merge, at the ends or beside another blank,
    // are shown: " P" and "x  y" are other names than "P" and "x y".
    if (c == ' ' && (i < first_shown || i > last_shown || first_shown == std::string::npos ||
                     (i > 0 && byte(i - 1) == ' ') || (i + 1 < n && byte(i + 1) == ' '))) {
      text += "\\textvisiblespace{}";
      ++i;
      continue;
    }
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '\\':
          text += "\\textbackslash{}";
          break;
        case '{':
          text += "\\{";
          break;
        case '}':
          text += "\\}";
          break;
        case '$':
          text += "\\$";
          break;
        case '&':
          text += "\\&";
          break;
        case '#':
          text += "\\#";
          break;
        case '%':
          text += "\\%";
          break;
        case '_':
          text += "\\_";
          break;
        case '^':
          text += "\\textasciicircum{}";
          break;
        case '~':
          text += "\\textasciitilde{}";
          break;
        case '<':
          text += "\\textless{}";
          break;
        case '>':
          text += "\\textgreater{}";
          break;
        case '|':
          text += "\\textbar{}";
          break;
        case '"':
          text += "\\textquotedbl{}";
          break;
        // Ligatures broken: -- ``  '' !` ?` ,, would print as one sign.
        case '-':
        case '`':
        case '\'':
        case '!':
        case '?':
        case ',':
          text += static_cast<char>(c);
          text += "{}";
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            text += "[0x";
            text += hex[c >> 4];
            text += hex[c & 15];
            text += ']';
          } else {
            text += static_cast<char>(c);
          }
      }
      continue;
    }
    size_t length = 0;
    uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    }
    bool valid = length > 0 && i + length <= n;
    for (size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
      text += "\\textbackslash{}" + byte_as_hex(c).substr(1);
      ++i;
      continue;
    }
    if (latex_letter(code)) {
      text.append(name, i, length);
    } else {
      std::string digits;
      for (uint32_t rest = code; rest != 0 || digits.size() < 4; rest >>= 4) {
        digits.insert(digits.begin(), hex[rest & 15]);
      }
      text += "[U+" + digits + "]";
    }
    i += length;
  }
  return text;
}

std::string latex_symbol(int32_t code, int32_t column, int32_t number_from, bool bold) {
  const char* b = bold ? "\\mathbf{b}" : "b";
  if (code == 0) return bold ? "$\\mathbf{a}$" : "$a$";
  return std::string("$") + b + "_{" + std::to_string(code - 1 + number_from) + "," +
         std::to_string(column + number_from) + "}$";
}

namespace {

// A name as latex_name writes it, a line break allowed after each
// underscore: TeX does not hyphenate course_id, and a sentence of such
// names would run past the line.
std::string latex_name_in_text(const std::string& name) {
  const std::string plain = latex_name(name);
  std::string text;
  text.reserve(plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    text += plain[i];
    if (plain.compare(i, 2, "\\_") == 0) {
      text += "_\\allowbreak{}";
      ++i;
    }
  }
  return text;
}

}  // namespace

const render_words& latex_words() {
  // A line may break after a comma of a list and on either side of the
  // arrow: a dependency of long sides is wider than a line.
  static const render_words words = [] {
    render_words w{latex_name_in_text,
                   [](int32_t code, int32_t column, int32_t number_from) {
                     return latex_symbol(code, column, number_from, false);
                   },
                   "$\\to$"};
    w.comma = ",\\allowbreak{}";
    w.arrow_break = "\\allowbreak{}";
    return w;
  }();
  return words;
}
