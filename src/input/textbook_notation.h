// Textbook notation: a decomposition and its dependencies as students and
// textbooks write them, R(A, B, C), R1(A, B), F = {A → B}, read and
// rewritten into the input file format. A pure function of the text.
//
// The notation read, in plain words:
//
// - The text is read line by line; empty and blank lines are ignored. Lines
//   end in LF or CR LF; a UTF-8 byte order mark at the start is ignored. A
//   line holding a control character (other than a tab) is refused.
// - Names are separated by commas and/or blanks (spaces, tabs); blanks
//   around names are ignored. A name is any run of characters other than
//   blanks, control characters, the arrows and ( ) { } , ; : =. Two commas
//   with no name between them, or a comma at an end of a list, are refused.
// - An arrow is "->", "→" (U+2192) or "⟶" (U+27F6); "=>" and "⇒" are
//   refused as arrows.
// - The relation: R(A, B, C), R = {A, B, C}, R = (A, B, C) or R: A, B, C,
//   the name exactly R. It declares R; it is no schema. A second relation
//   is refused.
// - A schema: named R1(A, D), R1 = {A, D}, R1 = (A, D) or R1: A, D (any
//   name but R; sets named ρ, rho or D are read as below); unnamed {A, D}
//   or (A, D). A schema without names is refused.
// - Several schemas or sets on one line are separated by ";" or ",":
//   R1(A, D), R2(A, B); R3(B, E) or {A, D}, {A, B}. A ";" may end a line;
//   a "," may not. X: … takes the rest of its line, and only a whole line.
// - A decomposition: a set whose items are schemas, D = {R1(A, D), {A, B}},
//   D: R1(A, D); R2(A, B) or unnamed {(A, D), (A, B)}; items are separated
//   by "," or ";". Named ρ or rho (any case), its items may also be plain:
//   ρ = {AD, AB, BE} or ρ = {A D, A B}, each item one schema of the names
//   it writes, separated by blanks. D = {AD, AB} (or D: AD, AB) is refused
//   as ambiguous: the schema D, or the decomposition D? A decomposition
//   written X(…), as ρ(AD, AB), is refused.
// - Dependencies: a set holding arrows, F = {A -> C, B -> C}, {A -> C} or
//   F: A -> C; B -> C (any name); or a line holding arrows and no brackets,
//   A, B -> C, D or AB -> C. Dependencies are separated by ";", or by ","
//   when every comma-separated piece holds exactly one arrow; otherwise, as
//   {A, B -> C, D -> E}, the line is refused as ambiguous. An empty piece
//   between ";" is passed over. A piece with two arrows (A -> B -> C), a
//   piece without one, an empty side (-> C), dependencies in parentheses,
//   F = (A -> B), and brackets around or within a dependency, {A, B} -> C,
//   are refused.
// - Multivalued and join dependencies: X ->> Y or X ↠ Y among the
//   dependencies; a JD on a line of its own, *(AB, BC) or ⋈{AB, BC}
//   (each component a compact list of names, read by the one-letter rule
//   below), or *(A, B; B, C) (components apart by ";"). They are
//   rewritten as X->>Y and *(A,B;B,C).
// - One-letter names: a name of several ASCII letters such as AB or ABCDE
//   is read as the one-letter names A, B (…) when
//     (a) every attribute name written in the text (not the schema names)
//         consists of ASCII letters only, and
//     (b) some list written with separators holds two or more names, every
//         one a single letter (R's list counts like any other), and
//     (c) no list written with separators holds a name of two or more
//         letters (that says names are longer than a letter);
//   or when (a) holds, R is declared as one name of several letters,
//   R(ABCDE), and no list at all is written with separators (the text is
//   only compact names, as a textbook exercise). Otherwise every name is
//   read as written.
// - The text must hold a schema; two schemas of the same name are refused.
//   R is given as declared, not checked against the schemas: that is the
//   front end's, as for a relation given on the command line.
// - Anything else is refused with its line quoted: nothing is guessed.
//
// The file text: every schema in the order written (names in written
// order, repeats dropped), one empty line, every dependency in order, its
// sides joined as A,B->C (repeats kept).
#ifndef LOSSLESS_TEXTBOOK_NOTATION_H_
#define LOSSLESS_TEXTBOOK_NOTATION_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One reading of a text in textbook notation.
struct textbook_reading {
  // The text in the file format: schema lines, one empty line, dependency
  // lines (each line ended by "\n"). Empty when refused.
  std::string file_text;
  // For each line of file_text (index 0 = line 1), the line of the original
  // text (from 1) it came from; the empty separator line maps to the line of
  // the first dependency, or without one to the last line holding something.
  std::vector<int64_t> source_lines;
  // Per schema line of file_text, its name as written ("R1", "Customer"), or
  // "" when unnamed.
  std::vector<std::string> schema_names;
  // The relation R when declared (its names in written order, repeats
  // dropped, read by the one-letter rule as every other list), its name
  // ("R"), and the line of the original text that declares it (0 if none).
  bool relation_declared = false;
  std::string relation_name;
  std::vector<std::string> relation;
  int64_t relation_line = 0;
  // Whether names of several letters were read as one-letter names (AB as
  // A, B), by the rule above; if not, which clause kept them whole, for a
  // hint (as "the list \"AB, C\" writes names of several letters apart").
  bool letters_split = false;
  std::string kept_whole_because;
  // A refusal, when fault_message is not empty: the original line (from 1)
  // and what is wrong or ambiguous. Nothing else is filled then.
  int64_t fault_line = 0;
  std::string fault_message;

  bool refused() const { return !fault_message.empty(); }
};

// Reads `text` in textbook notation and rewrites it into the file format.
textbook_reading read_textbook(std::string_view text);

// Whether the text looks like textbook notation rather than the file format,
// for a hint that offers the rewrite: some line holds what only the notation
// writes (a brace, the arrow → or ⟶, a line R(…) or (…), X = {…} or
// X = (…), X: followed by a blank), and no line is a schema line of the file
// format (a line holding something but no arrow and none of these).
bool looks_like_textbook(std::string_view text);

#endif  // LOSSLESS_TEXTBOOK_NOTATION_H_
