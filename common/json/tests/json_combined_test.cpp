/*
 * Tests joining table files into one combined JSON file and splitting it back, each run in its own
 * temporary directory. JoinJsonFiles places each listed file's text under its table name, in list
 * order, and skips absent optional files; SplitJsonFile writes each named object back to its file.
 * Fault cases check the return code, the message naming the file, and that the combined text still
 * parses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/json/json_combined.h"
#include "common/testing/test_dir.h"

using common::JsonTable;
using testing_support::TempDir;

namespace {

// Both tables follow the layout of JsonTableStart, one object and kJsonTableEnd; the text in
// kTableB holds braces and an escaped quote, so a join or split that counted every brace would cut
// it short.
const std::string kTableA = "{ \"A\": [{\n  \"x\": 1\n}]}\n";
const std::string kTableB = "{ \"B\": [{\n  \"s\": \"b}\\\"{\"\n}]}\n";  // braces and a quote in a text

TEST(JoinJsonFiles, PresentTablesInOrderAndOptionalOnesSkipped) {
  TempDir dir("json_join");
  dir.Write("a.json", kTableA);
  // The third member marks a table as required: b.json is absent here, and as an optional table it
  // causes no fault.
  const std::vector<JsonTable> tables = {{"first", "a.json", true}, {"second", "b.json", false}};
  std::string message;
  EXPECT_EQ(common::JoinJsonFiles(dir.str(), "all.json", tables, message), 0);
  const std::string all = dir.Read("all.json");
  // Each table comes as "name": on its own line, then the file's text unchanged with its final
  // line end; the outer object closes with "\n}\n".
  EXPECT_EQ(all, "{\n\"first\": \n" + kTableA + "\n}\n");
  EXPECT_EQ(nlohmann::json::parse(all)["first"]["A"][0]["x"], 1);

  dir.Write("b.json", kTableB);
  EXPECT_EQ(common::JoinJsonFiles(dir.str(), "all.json", tables, message), 0);
  const std::string both = dir.Read("all.json");
  EXPECT_EQ(both, "{\n\"first\": \n" + kTableA + ",\n\"second\": \n" + kTableB + "\n}\n");
  EXPECT_EQ(nlohmann::json::parse(both)["second"]["B"][0]["s"], "b}\"{");
}

TEST(JoinJsonFiles, FaultsEndTheLoopAndTheFileStaysValid) {
  struct Case {
    std::string name;
    std::string bContent;  // empty: no b.json
    int code;
    std::string message;   // <b> stands for the path of b.json
  };
  // Only a missing required file gives a code that depends on the table's place in the list; a
  // file that is present but unfit gives -4 in every case here.
  const std::vector<Case> cases = {
      // table 1 of 3 is required and missing: -3 - 1 - 50
      {"missing", "", -54, "Cannot find file <<b>>\n"},
      {"empty", " \n", -4, "Cannot find first {\nin file <<b>>\n"},
      {"array", "[1]", -4, "Cannot find first {\nin file <<b>>\n"},
      {"cut", "{ \"B\": [", -4, "Invalid JSON: unexpected end of text at line 1, column 9\nin file <<b>>\n"},
      {"two", "{} {}", -4, "Invalid JSON: unexpected text after the end at line 1, column 4\nin file <<b>>\n"},
  };
  for (const Case& c : cases) {
    TempDir dir("json_join_" + c.name);
    dir.Write("a.json", kTableA);
    dir.Write("c.json", kTableA);
    // An empty bContent leaves b.json absent, so the "empty" case uses " \n", a file holding only
    // blanks.
    if (!c.bContent.empty()) dir.Write("b.json", c.bContent);
    const std::vector<JsonTable> tables = {{"a", "a.json", true}, {"b", "b.json", true}, {"c", "c.json", true}};
    std::string message;
    EXPECT_EQ(common::JoinJsonFiles(dir.str(), "all.json", tables, message), c.code) << c.name;
    std::string expected = c.message;
    // Messages put paths in angle brackets, so "<<b>>" becomes "<", the full path, then ">".
    expected.replace(expected.find("<b>"), 3, dir.File("b.json"));
    EXPECT_EQ(message, expected) << c.name;
    // The tables before the fault are there, the object is closed.
    const std::string all = dir.Read("all.json");
    // c.json is valid yet absent from the result: the join stops at b, keeps a, and still writes
    // the closing brace.
    EXPECT_EQ(all, "{\n\"a\": \n" + kTableA + "\n}\n") << c.name;
    EXPECT_TRUE(nlohmann::json::accept(all)) << c.name;
  }

  TempDir dir("json_join_nodir");
  std::string message;
  const std::vector<JsonTable> tables = {{"a", "a.json", false}};
  // The output directory does not exist, so all.json cannot be created; the code is -1000 and the
  // message names the full output path.
  EXPECT_EQ(common::JoinJsonFiles(dir.File("no/such"), "all.json", tables, message), -1000);
  EXPECT_EQ(message, "Cannot create file <" + dir.File("no/such") + "/all.json>\n");
}

TEST(SplitJsonFile, WritesEachTablesObjectAndRoundTripsAJoin) {
  TempDir dir("json_split");
  dir.Write("a.json", kTableA);
  dir.Write("b.json", kTableB);
  const std::vector<JsonTable> tables = {{"first", "a.json", true}, {"second", "b.json", false}};
  std::string message;
  ASSERT_EQ(common::JoinJsonFiles(dir.str(), "all.json", tables, message), 0);
  std::filesystem::remove(dir.File("a.json"));
  std::filesystem::remove(dir.File("b.json"));

  EXPECT_EQ(common::SplitJsonFile(dir.str(), "all.json", tables, message), 0) << message;
  // From '{' to '}', without the line end.
  EXPECT_EQ(dir.Read("a.json"), kTableA.substr(0, kTableA.size() - 1));
  // b.json also comes back without its line end; the braces and quote inside its text did not end
  // the object early, and the result parses.
  EXPECT_EQ(dir.Read("b.json"), kTableB.substr(0, kTableB.size() - 1));
  EXPECT_TRUE(nlohmann::json::accept(dir.Read("b.json")));
}

// Only whole keys of the outer object name a table, and a fault in table "b" keeps the valid table
// "a" before it from being written.
TEST(SplitJsonFile, TablesAreFoundOnlyAsWholeKeysOfTheOuterObject) {
  struct Case {
    std::string name;
    std::string content;
    bool bRequired;
    int code;
    std::string message;  // <all> stands for the combined file's path
    bool aWritten;
  };
  const std::string a = "\"a\": {\"A\": []}";
  // Optional only excuses a missing table: an optional "b" that is present but not an object, or
  // is malformed, still fails with -4.
  const std::vector<Case> cases = {
      {"missing_required", "{" + a + "}", true, -6, "Cannot find object <b>\nin file <<all>>\n", false},
      {"missing_optional", "{" + a + "}", false, 0, "", true},
      // "b" as a text, as a longer key and as a key of a table's object is no table "b".
      {"not_whole", "{" + a + ", \"bb\": {}, \"x\": \"\\\"b\\\":\", \"y\": {\"b\": {}}}", true, -6,
       "Cannot find object <b>\nin file <<all>>\n", false},
      {"broken_optional", "{" + a + ", \"b\": [1]}", false, -4, "Cannot find first {\nin file <<all>>\n", false},
      {"malformed", "{" + a + ", \"b\": {\"B\": [1,}}", false, -4,
       "Invalid JSON: unexpected character at line 1, column 32\nin file <<all>>\n", false},
      {"no_object", "[" + a + "]", false, -4, "Cannot find first {\nin file <<all>>\n", false},
  };
  for (const Case& c : cases) {
    TempDir dir("json_split_" + c.name);
    dir.Write("all.json", c.content);
    const std::vector<JsonTable> tables = {{"a", "a.json", true}, {"b", "b.json", c.bRequired}};
    std::string message;
    EXPECT_EQ(common::SplitJsonFile(dir.str(), "all.json", tables, message), c.code) << c.name;
    std::string expected = c.message;
    // missing_optional expects an empty message, which holds no placeholder; on success the
    // message is not checked.
    if (const auto p = expected.find("<all>"); p != std::string::npos) expected.replace(p, 5, dir.File("all.json"));
    if (c.code != 0) {
      EXPECT_EQ(message, expected) << c.name;
    }
    // A fault anywhere writes no table file at all.
    EXPECT_EQ(dir.Exists("a.json"), c.aWritten) << c.name;
    // In every case table b is missing or faulty, so its file never appears.
    EXPECT_FALSE(dir.Exists("b.json")) << c.name;
    if (c.aWritten) {
      EXPECT_EQ(dir.Read("a.json"), "{\"A\": []}");
    }
  }
}

TEST(SplitJsonFile, FileFaults) {
  TempDir dir("json_split_files");
  std::string message;
  const std::vector<JsonTable> required = {{"a", "a.json", true}};
  EXPECT_EQ(common::SplitJsonFile(dir.str(), "none.json", required, message), -1000);
  EXPECT_EQ(message, "Cannot open file <" + dir.File("none.json") + ">\n");

  // A table file that cannot be created: a directory stands in its place.
  dir.Write("all.json", "{\"a\": {}, \"b\": {}}");
  std::filesystem::create_directory(dir.File("a.json"));
  // -5 for a table file that cannot be opened; the message names it first, then the combined file.
  EXPECT_EQ(common::SplitJsonFile(dir.str(), "all.json", required, message), -5);
  EXPECT_EQ(message, "Cannot open file <" + dir.File("a.json") + ">\nin file <" + dir.File("all.json") + ">\n");
  // The directory still stands at a.json, but as an optional table its failure is not a fault: the
  // result is 0 and b.json is still written.
  const std::vector<JsonTable> optional = {{"a", "a.json", false}, {"b", "b.json", true}};
  EXPECT_EQ(common::SplitJsonFile(dir.str(), "all.json", optional, message), 0);
  EXPECT_EQ(dir.Read("b.json"), "{}");
}

}  // namespace
