// The memory that the tool counts on: the machine's available memory and
// the control groups' limits, read from a made-up system tree.
#include "platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32

namespace {

namespace fs = std::filesystem;

// A system tree in a fresh folder: each file given by its path under it.
class fake_system {
 public:
  explicit fake_system(const std::vector<std::pair<std::string, std::string>>& files) {
    char pattern[] = "/tmp/lossless-platform-XXXXXX";
    root_ = mkdtemp(pattern);
    for (const auto& [path, text] : files) {
      const fs::path file = fs::path(root_) / path;
      fs::create_directories(file.parent_path());
      std::ofstream(file) << text;
    }
  }
  ~fake_system() { fs::remove_all(root_); }
  fake_system(const fake_system&) = delete;
  fake_system& operator=(const fake_system&) = delete;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

const std::string meminfo =
    "MemTotal:       24683548 kB\nMemFree:         1000000 kB\n"
    "MemAvailable:     800000 kB\nBuffers:           12 kB\n";
const uint64_t mem_available = 800000ULL * 1024;
const std::string v2_mount = "31 22 0:28 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n";
const std::string v1_mounts =
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

TEST(Platform, MemoryLeftUnderLimits) {
  struct limits_case {
    const char* title;
    std::vector<std::pair<std::string, std::string>> files;
    uint64_t expected;
  };
  const limits_case cases[] = {
      {"nothing known", {}, UINT64_MAX},
      {"available memory only", {{"proc/meminfo", meminfo}}, mem_available},
      {"v2 group and ancestor, the ancestor tighter",
       {{"proc/meminfo", meminfo},
        {"proc/self/cgroup", "0::/a/b\n"},
        {"proc/self/mountinfo", v2_mount},
        {"sys/fs/cgroup/a/b/memory.max", "500000\n"},
        {"sys/fs/cgroup/a/b/memory.current", "100000\n"},
        {"sys/fs/cgroup/a/memory.max", "300000\n"},
        {"sys/fs/cgroup/a/memory.current", "250000\n"}},
       50000},
      {"v2 without limits",
       {{"proc/meminfo", meminfo},
        {"proc/self/cgroup", "0::/a\n"},
        {"proc/self/mountinfo", v2_mount},
        {"sys/fs/cgroup/a/memory.max", "max\n"},
        {"sys/fs/cgroup/a/memory.current", "100000\n"}},
       mem_available},
      {"v2 group using more than its limit",
       {{"proc/self/cgroup", "0::/a\n"},
        {"proc/self/mountinfo", v2_mount},
        {"sys/fs/cgroup/a/memory.max", "4096\n"},
        {"sys/fs/cgroup/a/memory.current", "8192\n"}},
       0},
      {"v2 mounted at a group of its own",
       {{"proc/self/cgroup", "0::/outer/inner\n"},
        {"proc/self/mountinfo", "31 22 0:28 /outer /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
        {"sys/fs/cgroup/inner/memory.max", "70000\n"},
        {"sys/fs/cgroup/inner/memory.current", "10000\n"}},
       60000},
      {"v1 memory controller, other controllers ignored",
       {{"proc/meminfo", meminfo},
        {"proc/self/cgroup", "4:memory:/job\n2:cpu:/other\n0::/\n"},
        {"proc/self/mountinfo", v1_mounts},
        {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", "1000000\n"},
        {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", "400000\n"},
        {"sys/fs/cgroup/cpu/other/memory.limit_in_bytes", "10\n"},
        {"sys/fs/cgroup/cpu/other/memory.usage_in_bytes", "0\n"}},
       600000},
      {"v1 controllers mounted together",
       {{"proc/self/cgroup", "4:memory,cpu:/job\n"},
        {"proc/self/mountinfo",
         "35 31 0:32 / /sys/fs/cgroup/mc rw - cgroup cgroup rw,cpu,memory\n"},
        {"sys/fs/cgroup/mc/job/memory.limit_in_bytes", "9000\n"},
        {"sys/fs/cgroup/mc/job/memory.usage_in_bytes", "1000\n"}},
       8000},
      {"a mount point with a blank, written \\040",
       {{"proc/self/cgroup", "0::/a\n"},
        {"proc/self/mountinfo", "31 22 0:28 / /sys/fs/c\\040g rw - cgroup2 cgroup2 rw\n"},
        {"sys/fs/c g/a/memory.max", "7000\n"},
        {"sys/fs/c g/a/memory.current", "2000\n"}},
       5000},
  };
  for (const limits_case& c : cases) {
    SCOPED_TRACE(c.title);
    const fake_system system(c.files);
    EXPECT_EQ(memory_left_under(system.root()), c.expected);
  }
}

TEST(Platform, AvailableMemoryIsNoMoreThanTheMachineHas) {
  const uint64_t total = physical_memory_bytes();
  ASSERT_GT(total, 0u);
  EXPECT_LE(available_memory_bytes(), total);
  EXPECT_LE(available_memory_bytes(), memory_left_under(""));
}

}  // namespace

#endif
