// Names that are different bytes but read alike: the same characters in
// another Unicode normalisation (é as U+00E9, or as e and U+0301), or with
// characters that show nothing (a zero-width space, a soft hyphen, a byte
// order mark) among them. Each such pair is two attributes that no reader
// can tell apart.
#ifndef LOSSLESS_LOOK_ALIKE_NAMES_H_
#define LOSSLESS_LOOK_ALIKE_NAMES_H_

#include <cstdint>
#include <string>
#include <vector>

// The name's characters in their canonical decomposition (NFD), canonically
// ordered, without the characters that show nothing; a byte that is not
// part of well-formed UTF-8 stands for itself (as 0x110000 + the byte). Two
// names read alike exactly when their keys are equal.
std::vector<uint32_t> look_alike_key(const std::string& name);

// The code points of a name as "U+0065 U+0301", at most `most` of them
// (then "..."); bytes that are not UTF-8 as "0xFF".
std::string code_points(const std::string& name, size_t most = 8);

#endif  // LOSSLESS_LOOK_ALIKE_NAMES_H_
