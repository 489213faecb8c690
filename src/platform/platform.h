// The few things the tool asks of the operating system.
#ifndef LOSSLESS_PLATFORM_H_
#define LOSSLESS_PLATFORM_H_

#include <cstdint>
#include <string>

// Total physical memory of the machine in bytes, or 0 when it is unknown.
uint64_t physical_memory_bytes();

// The memory this process can still obtain, in bytes: the least of the
// machine's available memory (not its total) and every limit set on the
// process, less what the process already uses under that limit. UINT64_MAX
// when none of them is known.
uint64_t available_memory_bytes();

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
