#include "platform.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

#include "utf16.h"

#ifdef _WIN32
// windows.h first: psapi.h needs its types.
// clang-format off
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <psapi.h>
#include <stdio.h>
// clang-format on
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <utility>
#include <vector>
#endif

#ifdef _WIN32
// What mingw's start-up hands the C runtime to make argv: whether to expand
// wildcard patterns (0 unless the program sets it) and the new handler's
// mode. The runtime's wide counterpart then makes the same arguments in
// UTF-16.
extern int _dowildcard;
extern int _newmode;
struct startup_info {
  int new_mode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                              int expand_wildcards, startup_info* info);
#endif

namespace {

constexpr uint64_t unknown = UINT64_MAX;

// The path of the file `name`; nothing when the name spells no text.
std::optional<std::filesystem::path> file_path(const std::string& name) {
#ifdef _WIN32
  const std::optional<std::u16string> wide = utf16_from_utf8(name);
  if (!wide) return std::nullopt;
  return std::filesystem::path(std::wstring(wide->begin(), wide->end()));
#else
  return std::filesystem::path(name);
#endif
}

uint64_t left_under(uint64_t limit, uint64_t used) { return limit > used ? limit - used : 0; }

#ifndef _WIN32

// The whole of a small file, such as one of /proc; empty if unreadable.
std::string read_file(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof(buffer))) > 0;) {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

// The lines of a text, without their LF.
std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The fields of a line, split at blanks.
std::vector<std::string> blank_fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while ((start = line.find_first_not_of(' ', start)) != std::string::npos) {
    const size_t end = std::min(line.find(' ', start), line.size());
    fields.push_back(line.substr(start, end - start));
    start = end;
  }
  return fields;
}

// A path field of mountinfo, where blanks and the like are written as \ooo.
std::string mount_path(const std::string& field) {
  std::string path;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      path += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      path += field[i];
    }
  }
  return path;
}

// The decimal number that starts `text` after any blanks; unknown for any
// other text, such as "max" (no limit), or for one too large.
uint64_t parse_number(const std::string& text, size_t start = 0) {
  start = std::min(text.find_first_not_of(' ', start), text.size());
  uint64_t value = 0;
  const char* const first = text.data() + start;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error != std::errc() || end == first) return unknown;
  return value;
}

// The number that a control group file holds; unknown for "max" or a
// missing file.
uint64_t read_number(const std::string& path) { return parse_number(read_file(path)); }

// Where one control group hierarchy is mounted: the mount point and the
// group path that the mount point shows.
struct cgroup_mount {
  std::string point;
  std::string group_root;
};

// The memory left in the group at `group` of `mount` and in each of its
// ancestors, under their `limit_file`, less their `usage_file`.
uint64_t memory_left_in_groups(const std::string& root, const cgroup_mount& mount,
                               std::string group, const char* limit_file, const char* usage_file) {
  if (mount.group_root != "/") {
    if (group.compare(0, mount.group_root.size(), mount.group_root) != 0) return unknown;
    group.erase(0, mount.group_root.size());
  }
  uint64_t left = unknown;
  while (true) {
    if (!group.empty() && group.back() == '/') group.pop_back();
    std::string dir = root;
    dir += mount.point;
    dir += group;
    const uint64_t limit = read_number(dir + "/" + limit_file);
    const uint64_t usage = read_number(dir + "/" + usage_file);
    if (limit != unknown && usage != unknown) left = std::min(left, left_under(limit, usage));
    if (group.empty()) break;
    const size_t slash = group.rfind('/');
    group.erase(slash == std::string::npos ? 0 : slash);
  }
  return left;
}

// The current value of one limit of getrlimit in bytes, or unknown.
uint64_t rlimit_bytes(int resource) {
  struct rlimit limit;
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return unknown;
  return limit.rlim_cur;
}

#endif

}  // namespace

uint64_t physical_memory_bytes() {
#ifdef _WIN32
  MEMORYSTATUSEX status;
  status.dwLength = sizeof(status);
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
#endif
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
#ifdef _WIN32
  (void)argc, (void)argv;
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  startup_info info = {_newmode};
  if (__wgetmainargs(&count, &wide, &environment, _dowildcard, &info) < 0 || wide == nullptr) {
    throw std::bad_alloc();  // the one way it fails
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    const std::wstring_view argument(wide[i]);
    arguments.push_back(utf8_from_utf16(std::u16string(argument.begin(), argument.end())));
  }
  return arguments;
#else
  return std::vector<std::string>(argv, argv + argc);
#endif
}

void open_file(std::ifstream& file, const std::string& name, std::ios::openmode mode) {
  if (const std::optional<std::filesystem::path> path = file_path(name)) file.open(*path, mode);
}

void open_file(std::ofstream& file, const std::string& name, std::ios::openmode mode) {
  if (const std::optional<std::filesystem::path> path = file_path(name)) file.open(*path, mode);
}

bool is_directory(const std::string& path) {
  const std::optional<std::filesystem::path> native = file_path(path);
  std::error_code error;
  return native && std::filesystem::is_directory(*native, error);
}

// std::filesystem compares device and inode numbers here, and volume and
// file IDs on Windows: one call serves both.
bool same_file(const std::string& a, const std::string& b) {
  const std::optional<std::filesystem::path> path_a = file_path(a), path_b = file_path(b);
  std::error_code error;
  return path_a && path_b && std::filesystem::equivalent(*path_a, *path_b, error) && !error;
}

bool standard_input_is(const std::string& path) {
#ifdef _WIN32
  BY_HANDLE_FILE_INFORMATION in_info, path_info;
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(in, &in_info)) {
    return false;
  }
  const std::optional<std::filesystem::path> native = file_path(path);
  if (!native) return false;
  const HANDLE file =
      CreateFileW(native->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &path_info) != 0;
  CloseHandle(file);
  return known && in_info.dwVolumeSerialNumber == path_info.dwVolumeSerialNumber &&
         in_info.nFileIndexHigh == path_info.nFileIndexHigh &&
         in_info.nFileIndexLow == path_info.nFileIndexLow;
#else
  struct stat in_info, path_info;
  return fstat(STDIN_FILENO, &in_info) == 0 && stat(path.c_str(), &path_info) == 0 &&
         in_info.st_dev == path_info.st_dev && in_info.st_ino == path_info.st_ino;
#endif
}

bool stdout_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

#ifdef _WIN32

uint64_t available_memory_bytes() {
  uint64_t left = unknown;
  MEMORYSTATUSEX status;
  status.dwLength = sizeof(status);
  if (GlobalMemoryStatusEx(&status)) {
    left = std::min<uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
  }
  // A job object may cap the memory of this process or of the whole job;
  // what the job's other processes use is not known here.
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION job = {};
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof(job),
                                nullptr) &&
      K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
    const DWORD flags = job.BasicLimitInformation.LimitFlags;
    if (flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) {
      left = std::min(left, left_under(job.ProcessMemoryLimit, counters.PagefileUsage));
    }
    if (flags & JOB_OBJECT_LIMIT_JOB_MEMORY) {
      left = std::min(left, left_under(job.JobMemoryLimit, counters.PagefileUsage));
    }
  }
  return left;
}

void ignore_file_size_signal() {}

void ensure_standard_streams() {
  for (int fd = 0; fd < 3; ++fd) {
    const intptr_t handle = _get_osfhandle(fd);
    if (handle != -1 && handle != -2) continue;
    const int null_fd = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (null_fd < 0) continue;
    if (null_fd != fd) {
      _dup2(null_fd, fd);
      _close(null_fd);
    }
  }
}

#else

uint64_t memory_left_under(const std::string& root) {
  uint64_t left = unknown;
  const std::string meminfo = read_file(root + "/proc/meminfo");
  const char available_key[] = "\nMemAvailable:";
  const size_t at = ("\n" + meminfo).find(available_key);
  if (at != std::string::npos) {
    const uint64_t kib = parse_number(meminfo, at + sizeof(available_key) - 2);
    if (kib != unknown) left = std::min(left, kib * 1024);
  }

  // The group of the v2 hierarchy ("0::PATH") and of v1's memory controller
  // ("ID:memory,...:PATH").
  std::string v2_group, v1_group;
  bool has_v2 = false, has_v1 = false;
  for (const std::string& line : text_lines(read_file(root + "/proc/self/cgroup"))) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    const std::string group = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers == ",,") {
      v2_group = group;
      has_v2 = true;
    } else if (controllers.find(",memory,") != std::string::npos) {
      v1_group = group;
      has_v1 = true;
    }
  }
  if (!has_v2 && !has_v1) return left;

  for (const std::string& line : text_lines(read_file(root + "/proc/self/mountinfo"))) {
    const std::vector<std::string> fields = blank_fields(line);
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || fields.end() - dash < 4) continue;
    const std::string& type = dash[1];
    const cgroup_mount mount = {mount_path(fields[4]), mount_path(fields[3])};
    if (type == "cgroup2" && has_v2) {
      left = std::min(left,
                      memory_left_in_groups(root, mount, v2_group, "memory.max", "memory.current"));
    } else if (type == "cgroup" && has_v1 &&
               ("," + dash[3] + ",").find(",memory,") != std::string::npos) {
      left = std::min(left, memory_left_in_groups(root, mount, v1_group, "memory.limit_in_bytes",
                                                  "memory.usage_in_bytes"));
    }
  }
  return left;
}

uint64_t available_memory_bytes() {
  uint64_t left = memory_left_under("");
  // The sizes of the address space and of the data segment, in pages.
  const std::vector<std::string> statm = blank_fields(read_file("/proc/self/statm"));
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (statm.size() >= 6 && page_size > 0) {
    const std::pair<int, uint64_t> limits[] = {{RLIMIT_AS, parse_number(statm[0])},
                                               {RLIMIT_DATA, parse_number(statm[5])}};
    for (const auto& [resource, used_pages] : limits) {
      const uint64_t limit = rlimit_bytes(resource);
      if (limit == unknown || used_pages == unknown) continue;
      left = std::min(left, left_under(limit, used_pages * static_cast<uint64_t>(page_size)));
    }
  }
  return left;
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

void ensure_standard_streams() {
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: fd itself, as those below it are open.
    const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

#endif
