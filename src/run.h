// One run of the test on open streams, and the console messages of the tool.
#ifndef LOSSLESS_RUN_H_
#define LOSSLESS_RUN_H_

#include <iosfwd>
#include <string_view>

extern const char wrong_argument_count_message[];
extern const char bad_file_name_message[];
extern const char same_file_message[];
extern const char output_not_writable_message[];
extern const char out_of_memory_message[];
extern const char unreadable_input_message[];
extern const char lossless_verdict[];
extern const char not_lossless_verdict[];

// Writes `message` and a line end to `console`, flushed.
void say(std::ostream& console, std::string_view message);

// Reads the test from `in`, echoes it to `out`, chases the tableau and writes
// the empty line and the verdict line. A dependency line that cannot be
// applied, a read error, or an input or tableau too large for memory, ends
// the run with its message on `console` and no verdict. Returns the exit status: 0 after a verdict,
// 1 otherwise. Throws nothing.
int run_test(std::istream& in, std::ostream& out, std::ostream& console);

#endif  // LOSSLESS_RUN_H_
