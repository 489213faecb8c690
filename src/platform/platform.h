// The few things the tool asks of the operating system.
#ifndef LOSSLESS_PLATFORM_H_
#define LOSSLESS_PLATFORM_H_

#include <cstdint>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

// Total physical memory of the machine in bytes, or 0 when it is unknown.
uint64_t physical_memory_bytes();

// The memory this process can still obtain, in bytes: the least of the
// machine's available memory (not its total) and every limit set on the
// process, less what the process already uses under that limit. UINT64_MAX
// when none of them is known.
uint64_t available_memory_bytes();

// File names and arguments are strings of bytes throughout the tool, as on
// Linux; on Windows, whose names are UTF-16, they are their UTF-8, and the
// functions below take them to and from UTF-16 themselves: through the ANSI
// code page a name that it cannot spell would reach another file, or none.

// The arguments of the process, the program's name first. On Windows they
// are read again from the UTF-16 command line, with wildcard patterns
// expanded as the C runtime's start-up does for `argv` when the program
// asks for it; elsewhere they are argv itself.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Opens `file` on the file `name`, as the stream's open(name, mode) does.
// On Windows a name that is not UTF-8 names no file and leaves it closed.
void open_file(std::ifstream& file, const std::string& name,
               std::ios::openmode mode = std::ios::in);
void open_file(std::ofstream& file, const std::string& name,
               std::ios::openmode mode = std::ios::out);

// Whether `path` is an existing folder.
bool is_directory(const std::string& path);

// Whether both paths name one existing file, however spelled or linked
// (symbolic links, hard links). Writing the one would empty the other.
bool same_file(const std::string& a, const std::string& b);

// Whether standard input is the existing file `path`, however spelled or
// linked: writing that file would empty the input before it is read.
bool standard_input_is(const std::string& path);

// Whether standard output is a terminal.
bool stdout_is_terminal();

// Opens standard input, output and error on the null device where the
// process was started with them closed, so that no file the process opens
// takes their place and receives its console text.
void ensure_standard_streams();

// Has a write past the process's file size limit (ulimit -f) fail, so that
// the program says it cannot write, rather than end the process by SIGXFSZ
// with the file cut short and nothing said. Nothing to do on Windows.
void ignore_file_size_signal();

#ifndef _WIN32
// The part of available_memory_bytes that Linux keeps in files: MemAvailable
// of `root`/proc/meminfo, and the memory limits less the usage of the
// process's control group and its ancestors (v2, and v1's memory
// controller), found through `root`/proc/self/cgroup and mountinfo. Mount
// points are read as paths under `root`; "" is the real system.
uint64_t memory_left_under(const std::string& root);
#endif

#endif  // LOSSLESS_PLATFORM_H_
