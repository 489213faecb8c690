// Every console text of the two programs, and how input text is quoted in
// them. `lossless` writes one line in Hungarian without accents on standard
// output; `lossless-explain` writes English on standard error, each line
// after "lossless-explain: ". Nothing here writes: the mains and `run_test`
// do, through `say`.
#ifndef LOSSLESS_MESSAGES_H_
#define LOSSLESS_MESSAGES_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "input_fault.h"

// lossless.
extern const char wrong_argument_count_message[];
extern const char bad_file_name_message[];
extern const char same_file_message[];
extern const char output_not_writable_message[];
extern const char out_of_memory_message[];
extern const char unreadable_input_message[];
// Followed by the quoted line or name.
extern const char no_arrow_message[];
extern const char unknown_name_message[];
// Followed by what the exception says.
extern const char unexpected_error_message[];

// The message of a reader fault; kind none gives "".
std::string fault_message(const input_fault_info& fault);

// The message of an exception that ended a run: memory running out, or any
// other, named by what it says.
std::string exception_message(const std::exception_ptr& error);

// The length of the well-formed UTF-8 character that begins at text[at]
// (the byte sequences Unicode allows: no overlong form, no surrogate, none
// past U+10FFFF), or 0 when none begins there.
size_t utf8_character_length(std::string_view text, size_t at);

// Input text as the console quotes it: bytes below 32, and 127, written as
// \xNN (lower-case hex), and the characters that steer a terminal or the
// direction of text (C1 controls, bidirectional controls, line and
// paragraph separators) as \uNNNN, so that none reaches a terminal; only the first 200
// bytes of the text, then "...", the cut moved back to the start of a
// well-formed UTF-8 character that byte 201 is inside of.
std::string console_quote(std::string_view text);
// The text whole, quoted as console_quote quotes it.
std::string escape_control_bytes(std::string_view text);

// lossless-explain (its usage and command-line texts are in explain_main.cpp).
// Said of a file, or of "standard output".
extern const char explain_cannot_be_read[];
extern const char explain_cannot_be_written[];
extern const char explain_standard_output[];
// Said of an --output file that is one of the inputs, however linked.
extern const char explain_output_is_input[];
// What an explanation that ran out of memory gives as its fault.
extern const char explain_input_too_large[];
// A run ended by an exception: memory running out, or any other, followed
// by what it says.
extern const char explain_out_of_memory[];
extern const char explain_unexpected_error[];

// The refusal of an input, said of its line: a reader fault (kind not none;
// lossless-normalize says it so too), its text quoted as console_quote does; a tableau too large
// for memory, or with more cells than `cell_limit`; a chase with more writes than `write_limit`,
// whose verdict is known.
std::string input_fault_message(const input_fault_info& fault);
std::string explain_tableau_refusal(int32_t rows, int32_t columns, bool fits_in_memory,
                                    uint64_t cell_limit);
std::string explain_write_refusal(size_t write_limit, bool lossless);
// The refusal of an explanation that would take more than `bound` bytes,
// the bound of an input of `input_bytes`; the verdict is known.
std::string explain_size_refusal(uint64_t bound, uint64_t input_bytes, bool lossless);

// A fault's or warning's message with its hints, each after "; hint: ".
std::string with_hints(std::string message, const std::vector<std::string>& hints);

// The message of an exception that ended a run, as exception_message.
std::string explain_exception_message(const std::exception_ptr& error);

#endif  // LOSSLESS_MESSAGES_H_
