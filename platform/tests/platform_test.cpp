#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/random.h"

namespace {

std::filesystem::path FreshDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("ebus_platform_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(PlatformRandom, SeedGivesFixedSequenceInRange) {
  platform::Srand(42);
  std::vector<int32_t> first;
  for (int i = 0; i < 1000; ++i) first.push_back(platform::Rand());
  platform::Srand(42);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(platform::Rand(), first[i]);
  for (int32_t v : first) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, platform::kRandLimit);
  }
  std::set<int32_t> distinct(first.begin(), first.end());
  EXPECT_GT(distinct.size(), 990u);
  platform::Srand(43);
  EXPECT_NE(platform::Rand(), first[0]);
}

// Reference PCG32 (O'Neill, pcg32_srandom_r / pcg32_random_r) with a free stream increment,
// written from the published description independently of platform/random.cpp.
class ReferencePcg32 {
 public:
  ReferencePcg32(uint64_t initState, uint64_t increment) : inc_(increment) {
    Next();
    state_ += initState;
    Next();
  }
  uint32_t Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const uint32_t xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    return std::rotr(xorShifted, static_cast<int>(old >> 59));
  }

 private:
  uint64_t state_ = 0;
  uint64_t inc_;
};

TEST(PlatformRandom, SequenceIsPcg32OnEveryMachine) {
  // The reference reproduces the PCG authors' demo output (seed 42, stream 54).
  ReferencePcg32 demo(42, (54u << 1) | 1u);
  for (uint32_t expected : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu})
    EXPECT_EQ(demo.Next(), expected);

  // Rand is PCG32 on its default stream, upper 31 bits; the first draws are pinned, so a
  // change of the algorithm, the seeding or the bits taken fails here.
  struct Case {
    uint32_t seed;
    std::vector<int32_t> first;
  };
  const std::vector<Case> cases = {
      {1, {706385599, 895549723, 62156454, 984286497, 540207657, 1289318704, 1051845874, 609062555}},
      {1000, {72708892, 60918419, 1005844740, 2117419882, 1742340068, 1740512610, 657107461, 447896698}},
  };
  for (const Case& c : cases) {
    platform::Srand(c.seed);
    ReferencePcg32 reference(c.seed, 1442695040888963407ULL);
    for (size_t i = 0; i < c.first.size(); ++i) {
      const int32_t drawn = platform::Rand();
      EXPECT_EQ(drawn, c.first[i]) << "seed " << c.seed << ", draw " << i;
      EXPECT_EQ(drawn, static_cast<int32_t>(reference.Next() >> 1)) << "seed " << c.seed << ", draw " << i;
    }
  }
}

// A run of draws continues the sequence where Rand() stands and hands it back when it ends.
TEST(PlatformRandom, RunDrawsTheSameSequence) {
  platform::Srand(9);
  std::vector<int32_t> expected;
  for (int i = 0; i < 12; ++i) expected.push_back(platform::Rand());
  platform::Srand(9);
  std::vector<int32_t> drawn{platform::Rand()};
  {
    platform::RandomRun run;
    for (int i = 0; i < 5; ++i) drawn.push_back(run.Rand());
  }
  drawn.push_back(platform::Rand());
  {
    platform::RandomRun run;
    for (int i = 0; i < 5; ++i) drawn.push_back(run.Rand());
  }
  EXPECT_EQ(drawn, expected);
}

TEST(PlatformClock, MonotonicMillisecondsAndNanoseconds) {
  const int64_t t0 = platform::NowMs();
  const int64_t n0 = platform::NowNs();
  const int64_t n1 = platform::NowNs();
  const int64_t t1 = platform::NowMs();
  EXPECT_LE(t0, t1);
  EXPECT_LE(n0, n1);
  EXPECT_LE(t0, n0 / 1000000);  // one source
  EXPECT_LE(n1 / 1000000, t1);
}

TEST(PlatformClock, CoarseMillisecondsFollowTheSameSource) {
  // A tick is a few milliseconds; a whole second apart would be another clock or unit.
  int64_t previous = platform::NowMsCoarse();
  for (int i = 0; i < 1000; ++i) {
    const int64_t before = platform::NowMs();
    const int64_t coarse = platform::NowMsCoarse();
    const int64_t after = platform::NowMs();
    EXPECT_LE(previous, coarse);
    EXPECT_LE(coarse, after);
    EXPECT_GT(coarse, before - 1000);
    previous = coarse;
  }
}

TEST(PlatformPaths, JoinAndSeparators) {
  struct Case { std::string dir, name, joined; };
  for (const Case& c : {Case{"", "a.txt", "a.txt"}, Case{"d", "a.txt", "d/a.txt"},
                        Case{"d/", "a.txt", "d/a.txt"}, Case{"/x/y", "z", "/x/y/z"}}) {
    EXPECT_EQ(platform::JoinPath(c.dir, c.name), c.joined) << c.dir;
  }
  EXPECT_TRUE(platform::IsPathSeparator('/'));
  EXPECT_TRUE(platform::IsPathSeparator('\\'));
  EXPECT_FALSE(platform::IsPathSeparator(':'));
}

// Every line whole, without its "\n" or "\r\n". A NUL byte is an ordinary byte of its line:
// it neither ends the line nor joins the rest of the line with the next one (a settings file
// would then lose the next setting).
TEST(PlatformFiles, ReadLineStripsLineEndsAndKeepsEveryByte) {
  auto dir = FreshDir("lines");
  const std::string path = (dir / "t.txt").string();
  const std::string longLine(20000, 'x');
  {
    std::ofstream out(path, std::ios::binary);
    out << "a,b\r\n" << "c\n" << "\n" << longLine << "\n" << std::string("n\0ul,\0\r\n", 8) << "r\r\r\n"
        << "last\r";
  }
  auto file = platform::OpenFile(path, "r");
  ASSERT_TRUE(file);
  std::string line;
  std::vector<std::string> lines;
  while (platform::ReadLine(file.get(), line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "a,b");
  EXPECT_EQ(lines[1], "c");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], longLine);
  EXPECT_EQ(lines[4], std::string("n\0ul,\0", 6));  // bytes pass through, NUL included
  EXPECT_EQ(lines[5], "r\r");                         // only one "\r\n" is a line end
  EXPECT_EQ(lines[6], "last\r");                      // a "\r" without "\n" is data
  EXPECT_FALSE(platform::ReadLine(file.get(), line));
  EXPECT_EQ(line, "");
}

TEST(PlatformNames, EqualityAndOrder) {
  EXPECT_TRUE(platform::NamesEqual("A1", "A1"));
  EXPECT_FALSE(platform::NamesEqual("A1", "A10"));
  EXPECT_FALSE(platform::NamesEqual("a1", "A1"));
  EXPECT_LT(platform::CompareNames("A1", "A10"), 0);
  EXPECT_GT(platform::CompareNames("b", "a"), 0);
  EXPECT_EQ(platform::CompareNames("x", "x"), 0);
}

TEST(PlatformDirectories, UsableDirectoryCheck) {
  auto dir = FreshDir("dirs");
  EXPECT_TRUE(platform::IsUsableDirectory(dir.string()));
  EXPECT_FALSE(platform::IsUsableDirectory((dir / "missing").string()));
  EXPECT_FALSE(platform::IsUsableDirectory(""));
  std::ofstream((dir / "file").string()) << "x";
  EXPECT_FALSE(platform::IsUsableDirectory((dir / "file").string()));
  EXPECT_FALSE(platform::CurrentDirectory().empty());
}

// A folder that exists but cannot be written is told apart from one that does not exist. The
// permission bits do not stop root, so the check runs in a child process that is an ordinary
// user (nobody) when the test runs as root. Its folder lies directly in /tmp, which every user
// may enter: the test's own temporary folder may sit below folders that only their owner may.
TEST(PlatformDirectories, AFolderThatCannotBeWrittenIsNotCalledMissing) {
  std::string pattern = "/tmp/ebus_readonly_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::filesystem::create_directory(dir / "locked");
  std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                   std::filesystem::perms::others_read |
                                                   std::filesystem::perms::others_exec);
  std::filesystem::permissions(dir, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  EXPECT_EQ(platform::CheckDirectory((dir / "missing").string()), platform::DirectoryState::kMissing);
  EXPECT_EQ(platform::CheckDirectory(dir.string()), platform::DirectoryState::kUsable);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const bool locked = platform::CheckDirectory((dir / "locked").string()) == platform::DirectoryState::kNotAccessible;
    const bool missing = platform::CheckDirectory((dir / "gone").string()) == platform::DirectoryState::kMissing;
    ::_exit(locked && missing ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the child could not become an ordinary user";
  std::filesystem::permissions(dir / "locked", std::filesystem::perms::owner_all);
  std::filesystem::remove_all(dir);
}

TEST(PlatformDirectories, TempDirectoriesAreNewAndUnique) {
  const std::string a = platform::MakeTempDirectory("ebus_platform_tmp_");
  const std::string b = platform::MakeTempDirectory("ebus_platform_tmp_");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(std::filesystem::path(a).filename().string().rfind("ebus_platform_tmp_", 0), 0u);
  EXPECT_TRUE(platform::IsUsableDirectory(a));
  EXPECT_TRUE(std::filesystem::is_empty(a));
  std::filesystem::remove_all(a);
  std::filesystem::remove_all(b);
}

}  // namespace

namespace {

TEST(PlatformFiles, ReplaceFileContentKeepsTheOldFileOnFailure) {
  auto dir = FreshDir("replace");
  const std::string path = (dir / "t.txt").string();
  ASSERT_TRUE(platform::ReplaceFileContent(path, "first\n"));
  ASSERT_TRUE(platform::ReplaceFileContent(path, "second\n"));
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(path, content));
  EXPECT_EQ(content, "second\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  // A directory in the way of the fresh file: the write fails and the old file stays.
  std::filesystem::create_directory(path + ".new");
  EXPECT_FALSE(platform::ReplaceFileContent(path, "third\n"));
  ASSERT_TRUE(platform::ReadWholeFile(path, content));
  EXPECT_EQ(content, "second\n");
}

}  // namespace
