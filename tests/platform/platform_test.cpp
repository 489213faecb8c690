// What the tool asks of the operating system: file names in UTF-8 and
// their UTF-16 spelling on Windows; the memory that the tool counts on, the
// machine's available memory and the control groups' limits, read from a
// made-up system tree.
#include "platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "utf16.h"

namespace {

// The bytes of a text in hex, for the failure messages.
std::string hex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    // Where plain char is signed, a byte such as 0xc5 is negative and would index before the
    // table, so it is made unsigned first.
    const auto byte = static_cast<unsigned char>(c);
    shown += {' ', digits[byte >> 4], digits[byte & 15]};
  }
  return shown;
}

// Runs each case in both directions, so the two spellings must be exact inverses. Unpaired
// surrogates have to survive too: 0xd800 alone becomes ed a0 80 and comes back as the same unit.
TEST(Platform, Utf16AndUtf8SpellTheSameName) {
  struct spelling_case {
    const char* title;
    std::u16string utf16;
    std::string utf8;
  };
  // The pair d83d de00 is 0x10000 + (0x3d << 10) + 0x200 = 0x1f600, hence f0 9f 98 80. The text
  // with a NUL is given its length, since a constructor taking only the literal would stop at the
  // NUL. The letter A is written \x41 after another hex escape, which would swallow a plain A as
  // one more digit.
  const spelling_case cases[] = {
      {"nothing", u"", ""},
      {"ASCII", u"input.txt", "input.txt"},
      {"a NUL kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"two bytes: o with double acute", u"out_\u0151.txt", "out_\xc5\x91.txt"},
      {"three bytes: CJK", u"\u4e2d\u6587.txt", "\xe4\xb8\xad\xe6\x96\x87.txt"},
      {"four bytes: a surrogate pair", u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
      {"the last of one byte, the first of two", u"\x7f\x80", "\x7f\xc2\x80"},
      {"the last of two bytes, the first of three", u"\x7ff\x800", "\xdf\xbf\xe0\xa0\x80"},
      {"the last of three bytes", u"\xffff", "\xef\xbf\xbf"},
      {"the first and last of four bytes", u"\xd800\xdc00\xdbff\xdfff",
       "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      {"a lone high surrogate at the end", u"a\xd800", "a\xed\xa0\x80"},
      {"a lone low surrogate", u"\xdc00z", "\xed\xb0\x80z"},
      {"a high surrogate before no low one", u"\xdbff\x41", "\xed\xaf\xbf\x41"},
      {"low before high: two lone ones", u"\xdfff\xd800", "\xed\xbf\xbf\xed\xa0\x80"},
      {"two high surrogates, then the pair's low", u"\xd800\xd83d\xde00",
       "\xed\xa0\x80\xf0\x9f\x98\x80"},
  };
  for (const spelling_case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8) << hex(utf8_from_utf16(c.utf16));
    const std::optional<std::u16string> back = utf16_from_utf8(c.utf8);
    // Ends the whole test on failure, because the next line reads the optional's value.
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == c.utf16);
  }
}

// A text is refused as a whole even when it starts well, as "ab" before a cut-off lead does.
// Overlong forms are refused because a shorter one exists: c0 80 would decode to 0, which is the
// single byte 00.
TEST(Platform, Utf8ThatSpellsNoTextHasNoUtf16) {
  // The last row encodes d83d and de00 separately. Lone surrogates are accepted in the test above,
  // but a pair has a four-byte form, and taking both would give one name two spellings. The row f4
  // 90 80 80 would decode to 0x110000, one past the limit.
  const std::pair<const char*, std::string> cases[] = {
      {"a continuation byte alone", "a\x80"},
      {"a continuation byte after a whole character", "\xc5\x91\xbf"},
      {"a two-byte lead cut off", "ab\xc5"},
      {"a three-byte lead cut off", "\xe4\xb8"},
      {"a four-byte lead cut off", "\xf0\x9f\x98"},
      {"a lead followed by no continuation", "\xc5\x41"},
      {"a three-byte sequence broken in the middle", "\xe4\x41\xad"},
      {"an overlong NUL", "\xc0\x80"},
      {"an overlong two-byte form", "\xc1\xbf"},
      {"an overlong three-byte form", "\xe0\x9f\xbf"},
      {"an overlong four-byte form", "\xf0\x8f\xbf\xbf"},
      {"past U+10FFFF", "\xf4\x90\x80\x80"},
      {"a five-byte lead", "\xf8\x88\x80\x80\x80"},
      {"a lead past 0xf7 before three continuation bytes", "\xf9\x80\x80\x80"},
      {"the byte 0xff", "\xff"},
      {"a surrogate pair written one by one", "\xed\xa0\xbd\xed\xb8\x80"},
  };
  for (const auto& [title, utf8] : cases) {
    SCOPED_TRACE(title);
    EXPECT_FALSE(utf16_from_utf8(utf8).has_value());
  }
}

}  // namespace

#ifndef _WIN32

namespace {

namespace fs = std::filesystem;

// A system tree in a fresh folder: each file given by its path under it.
class fake_system {
 public:
  explicit fake_system(const std::vector<std::pair<std::string, std::string>>& files) {
    // A writable array, because mkdtemp replaces the six X in place.
    char pattern[] = "/tmp/lossless-platform-XXXXXX";
    root_ = mkdtemp(pattern);
    for (const auto& [path, text] : files) {
      // The paths must not start with a slash: joining an absolute path would drop the root and
      // write into the real system tree.
      const fs::path file = fs::path(root_) / path;
      fs::create_directories(file.parent_path());
      // The stream is a temporary, so the file is flushed and closed by the end of the statement,
      // before a test reads it. It does not create folders, hence the step before.
      std::ofstream(file) << text;
    }
  }
  // Also removes whatever a test has added under the root since.
  ~fake_system() { fs::remove_all(root_); }
  // A copy would share the root, and the first of the two to be destroyed would delete the other's
  // files.
  fake_system(const fake_system&) = delete;
  fake_system& operator=(const fake_system&) = delete;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// MemAvailable is smaller than MemFree and MemTotal here, so a reader that picks the wrong line
// gives a different number.
const std::string meminfo =
    "MemTotal:       24683548 kB\nMemFree:         1000000 kB\n"
    "MemAvailable:     800000 kB\nBuffers:           12 kB\n";
const uint64_t mem_available = 800000ULL * 1024;
// The fourth field is the group at which the hierarchy is mounted, the fifth the mount point; the
// file system type follows the lone dash.
const std::string v2_mount = "31 22 0:28 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n";
// Under v1 each controller has its own mount, and the options at the end of the line tell which
// one it is.
const std::string v1_mounts =
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

// The answer is the smallest of the available memory and, for the process's group and its
// ancestors, limit minus usage. A source whose files are absent sets no bound, so an empty tree
// gives UINT64_MAX.
TEST(Platform, MemoryLeftUnderLimits) {
  struct limits_case {
    const char* title;
    std::vector<std::pair<std::string, std::string>> files;
    uint64_t expected;
  };
  // With the tighter ancestor, /a/b leaves 500000 - 100000 = 400000 but /a only 300000 - 250000 =
  // 50000, which wins. Usage of 8192 over a limit of 4096 must give 0, not a wrapped unsigned
  // difference. For a mount at /outer, the group /outer/inner is found as /inner under the mount
  // point. In the v1 case the cpu files would give 10 if they were counted.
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
    // Built anew for each case and removed at the end of the pass, so no limit file leaks into the
    // next case.
    const fake_system system(c.files);
    EXPECT_EQ(memory_left_under(system.root()), c.expected);
  }
}

// Linux names are bytes: each is taken as it is, whether or not it is UTF-8.
TEST(Platform, NamesAreTheirBytes) {
  // The byte 0xff never occurs in UTF-8, so a conversion or check of the arguments would alter or
  // reject the last one.
  char arg0[] = "lossless", arg1[] = "in_\xc5\x91.txt", arg2[] = "\xff";
  char* argv[] = {arg0, arg1, arg2, nullptr};
  EXPECT_EQ(utf8_arguments(3, argv), (std::vector<std::string>{arg0, arg1, arg2}));

  // The file makes the folder sub exist, which the path through "sub/.." below needs in order to
  // resolve.
  const fake_system folder({{std::string("sub/keep.txt"), std::string("kept\n")}});
  const std::string names[] = {"out_\xc5\x91.txt", "\xe4\xb8\xad.txt", "\xff\xfe.txt"};
  for (const std::string& name : names) {
    SCOPED_TRACE(hex(name));
    const std::string path = folder.root() + "/" + name;
    std::ofstream out;
    open_file(out, path, std::ios::binary);
    ASSERT_TRUE(out.is_open());
    out << name;
    // Closing flushes the bytes, so the reading below sees the whole content.
    out.close();
    // Looks the name up without open_file: had writing and reading both changed the name in the
    // same way, the content check alone would still pass.
    EXPECT_TRUE(fs::exists(fs::path(path)));
    std::ifstream in;
    open_file(in, path);
    ASSERT_TRUE(in.is_open());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), name);
    // The two paths differ as text, so the files themselves have to be compared.
    EXPECT_TRUE(same_file(path, folder.root() + "/sub/../" + name));
    EXPECT_FALSE(same_file(path, folder.root() + "/sub/keep.txt"));
    EXPECT_FALSE(is_directory(path));
  }
  EXPECT_TRUE(is_directory(folder.root() + "/sub"));
  EXPECT_FALSE(is_directory(folder.root() + "/none"));
  // Opening a name that does not exist leaves the stream closed, and the caller has to ask
  // is_open.
  std::ifstream missing;
  open_file(missing, folder.root() + "/none");
  EXPECT_FALSE(missing.is_open());
}

TEST(Platform, AvailableMemoryIsNoMoreThanTheMachineHas) {
  const uint64_t total = physical_memory_bytes();
  ASSERT_GT(total, 0u);
  EXPECT_LE(available_memory_bytes(), total);
  // What the machine has left moves between two readings while other
  // processes run: the answer lies under the larger of the readings around
  // it, give or take what the others took or gave back meanwhile.
  const uint64_t before = memory_left_under("");
  const uint64_t available = available_memory_bytes();
  const uint64_t after = memory_left_under("");
  // 256 << 20 is 268435456 bytes, the drift allowed between readings. Only an upper bound is
  // checked.
  const uint64_t meanwhile = uint64_t{256} << 20;
  EXPECT_LE(available, std::max(before, after) + meanwhile);
}

}  // namespace

#endif
