#!/usr/bin/env python3
"""Writes unicode_tables.inc: the canonical decompositions (full, as NFD
applies them) and the combining classes of Unicode, from Python's
unicodedata, for telling names that differ only in Unicode normalisation.
Run it again after a Python with a newer Unicode: python3
make_unicode_tables.py > unicode_tables.inc"""

import unicodedata


def full(cp):
    d = unicodedata.decomposition(chr(cp))
    if not d or d.startswith("<"):
        return [cp]
    out = []
    for part in d.split():
        out += full(int(part, 16))
    return out


def main():
    decompositions = []
    for cp in range(0x110000):
        d = full(cp)
        if d != [cp]:
            decompositions.append((cp, d))
    longest = max(len(d) for _, d in decompositions)
    classes = [(cp, unicodedata.combining(chr(cp))) for cp in range(0x110000)
               if unicodedata.combining(chr(cp))]
    print("// Made by make_unicode_tables.py from Unicode %s; do not edit."
          % unicodedata.unidata_version)
    print("constexpr int longest_decomposition = %d;" % longest)
    print("struct canonical_decomposition {")
    print("  uint32_t code;")
    print("  uint32_t parts[longest_decomposition];  // 0 past the last")
    print("};")
    print("constexpr canonical_decomposition canonical_decompositions[] = {")
    for cp, d in decompositions:
        parts = ", ".join("0x%X" % p for p in d + [0] * (longest - len(d)))
        print("    {0x%X, {%s}}," % (cp, parts))
    print("};")
    print("struct combining_class {")
    print("  uint32_t code;")
    print("  uint8_t value;")
    print("};")
    print("constexpr combining_class combining_classes[] = {")
    for cp, c in classes:
        print("    {0x%X, %d}," % (cp, c))
    print("};")


if __name__ == "__main__":
    main()
