// One run of the test on open streams: the output file's echo and verdict
// line, and the console message when there is no verdict.
#ifndef LOSSLESS_RUN_H_
#define LOSSLESS_RUN_H_

#include <iosfwd>
#include <string_view>

// The verdict lines of the output file.
extern const char lossless_verdict[];
extern const char not_lossless_verdict[];

// Writes `message` and a line end to `console`, flushed.
void say(std::ostream& console, std::string_view message);

// Reads the test from `in`, echoes it to `out`, chases the tableau and writes
// the empty line and the verdict line. A dependency line that cannot be
// applied, a read error, an input or tableau too large for memory, or any
// other exception, ends the run with its message on `console` and no
// verdict. Returns the exit status: 0 after a verdict, 1 otherwise. Throws
// nothing.
int run_test(std::istream& in, std::ostream& out, std::ostream& console);

#endif  // LOSSLESS_RUN_H_
