/*
 * Tests the departure writers against exact file and string contents, each test working in a fresh
 * temporary directory of its own. OrderDepartures and WriteDepartures take the output path by
 * reference: on success with JSON output the path is rewritten to its .json twin, and refused
 * input leaves both the path and the directory untouched. PrintDepartures appends to a caller's
 * string, mapping each record's group to a name and writing either a separator-joined list or a
 * JSON "t" member.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/schedule/departure_output.h"
#include "platform/files.h"

namespace {

using common::DepartureSlot;

class DepartureOutput : public ::testing::Test {
 protected:
  // The directory is named after the current test so tests never share files, and it is removed
  // first so leftovers from an earlier run cannot satisfy a FileExists check.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("ebus_departure_output_") + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // EXPECT rather than ASSERT: a missing file records a failure and yields an empty string, which
  // the following comparison then also rejects.
  static std::string Read(const std::string& path) {
    std::string content;
    EXPECT_TRUE(platform::ReadWholeFile(path, content)) << path;
    return content;
  }

  std::filesystem::path dir_;
};

TEST_F(DepartureOutput, OrderDeparturesWritesBothFilesExactly) {
  std::string path = PathOf("deporder.out");
  const std::vector<int> counts = {2, 1};
  const std::vector<std::string> names = {"A", "B"};
  ASSERT_TRUE(common::OrderDepartures(path, counts, names));
  EXPECT_EQ(path, PathOf("deporder.json"));
  EXPECT_EQ(Read(PathOf("deporder.out")), "\nThe order of depatures\nA\nB\nA\n");
  const std::string json = Read(path);
  EXPECT_EQ(json, "{\n\"t\": [\n\"A\",\"B\",\"A\"]\n}\n");
  // The exact bytes are checked first, then parsed, so the layout and the JSON validity are both
  // pinned down.
  EXPECT_EQ(nlohmann::json::parse(json)["t"], nlohmann::json({"A", "B", "A"}));
}

// Quote, backslash and tab are escaped only in the JSON file; the plain file carries every name
// byte for byte.
TEST_F(DepartureOutput, AwkwardNamesStayValidJson) {
  std::string path = PathOf("deporder.out");
  const std::vector<int> counts = {1, 1, 1};
  // Quote, backslash and tab; UTF-8 text passes through as its bytes.
  const std::vector<std::string> names = {"say \"hi\"", "C:\\route\t7",
                                          "\xd0\x9c\xd0\xb0\xd1\x80 1"};
  ASSERT_TRUE(common::OrderDepartures(path, counts, names));
  EXPECT_EQ(Read(PathOf("deporder.out")), "\nThe order of depatures\n" + names[0] + "\n" +
                                              names[1] + "\n" + names[2] + "\n");
  const std::string json = Read(path);
  EXPECT_EQ(json, "{\n\"t\": [\n\"say \\\"hi\\\"\",\"C:\\\\route\\t7\",\"" + names[2] +
                      "\"]\n}\n");
  EXPECT_EQ(nlohmann::json::parse(json)["t"], nlohmann::json(names));
}

// Each refused case must return false, keep the path as given and create neither file.
TEST_F(DepartureOutput, RefusedInputWritesNothing) {
  struct Case {
    const char* what;
    std::vector<int> counts;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"zero total", {0, 0}, {"A", "B"}},
      {"negative count", {2, -1}, {"A", "B"}},
      {"fewer names than counts", {1, 1}, {"A"}},
  };
  for (const Case& c : cases) {
    std::string path = PathOf("deporder.out");
    EXPECT_FALSE(common::OrderDepartures(path, c.counts, c.names)) << c.what;
    EXPECT_EQ(path, PathOf("deporder.out")) << c.what;
    EXPECT_FALSE(platform::FileExists(PathOf("deporder.out"))) << c.what;
    EXPECT_FALSE(platform::FileExists(PathOf("deporder.json"))) << c.what;
  }
  // A directory that does not exist: the schedule exists but cannot be written.
  std::string path = PathOf("missing/deporder.out");
  const std::vector<int> counts = {1};
  const std::vector<std::string> names = {"A"};
  // The missing directory makes the write itself fail even though the counts are valid.
  EXPECT_FALSE(common::OrderDepartures(path, counts, names));
}

TEST_F(DepartureOutput, PrinterFormsAndMissingNames) {
  // Fields are windowStart, windowEnd, group, slot; groups 1, 0, 1 index the names as R2, R1, R2,
  // printed in record order.
  const std::vector<DepartureSlot> records = {{1, 1, 1, 1}, {1, 2, 0, 2}, {2, 3, 1, 3}};
  const std::vector<std::string> names = {"R1", "R2"};

  // Output is appended after the existing prefix, with the separator only between names.
  std::string text = "E-buses: ";
  ASSERT_TRUE(common::PrintDepartures(text, ';', records, names, false));
  EXPECT_EQ(text, "E-buses: R2;R1;R2");
  std::string json;
  ASSERT_TRUE(common::PrintDepartures(json, ';', records, names, true));
  // The JSON form ignores the separator, uses commas, and adds no enclosing braces.
  EXPECT_EQ(json, "\"t\": [\n\"R2\",\"R1\",\"R2\"]");
  std::string empty;
  // Even with no records the member must form valid JSON once wrapped in braces.
  ASSERT_TRUE(common::PrintDepartures(empty, ',', {}, names, true));
  EXPECT_TRUE(nlohmann::json::accept("{" + empty + "}"));

  // A group of -1 or past the names: false, and nothing is read or written.
  for (const int bad : {-1, 2, 1000000}) {
    std::vector<DepartureSlot> broken = records;
    broken[2].group = bad;
    std::string out = "keep";
    EXPECT_FALSE(common::PrintDepartures(out, ',', broken, names, false)) << bad;
    EXPECT_FALSE(common::PrintDepartures(out, ',', broken, names, true)) << bad;
    EXPECT_EQ(out, "keep");
    std::string path = PathOf("bad.out");
    EXPECT_FALSE(common::WriteDepartures(path, broken, names, false)) << bad;
    EXPECT_FALSE(platform::FileExists(PathOf("bad.out")));
  }

  // The file form and the twin path.
  std::string path = PathOf("order.out");
  ASSERT_TRUE(common::WriteDepartures(path, records, names, false));
  EXPECT_EQ(path, PathOf("order.out"));
  EXPECT_EQ(Read(path), "\nThe order of depatures\nR2\nR1\nR2\n");
  // Asking for JSON switches the extension from .out to .json in the returned path.
  ASSERT_TRUE(common::WriteDepartures(path, records, names, true));
  EXPECT_EQ(path, PathOf("order.json"));
  EXPECT_EQ(Read(path), "{\n\"t\": [\n\"R2\",\"R1\",\"R2\"]\n}\n");
}

}  // namespace
