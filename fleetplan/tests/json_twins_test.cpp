// The JSON twins of the table set: round trips through the JSON files and through
// "problem.json", and the conversion's data safety.
#include "fleetplan/tables/table_descriptors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "example_dirs.h"
#include "fleetplan/problem/problem.h"
#include "platform/files.h"

using fleet_test::CopyCase;
using fleet_test::CopyExample;
using fleet_test::FilesOf;
using fleet_test::WrittenTables;
using testing_support::TempDir;

namespace {

// Every ".json" file of the directory is valid JSON.
void ExpectValidJson(const std::string& dir) {
  int count = 0;
  for (const auto& [name, content] : FilesOf(dir)) {
    if (!name.ends_with(".json")) continue;
    ++count;
    EXPECT_TRUE(nlohmann::json::accept(content)) << name << ":\n" << content;
  }
  EXPECT_GT(count, 0);
}

std::vector<std::string> NamesEndingIn(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> names;
  for (const auto& [name, content] : FilesOf(dir))
    if (name.ends_with(suffix)) names.push_back(name);
  return names;
}

class JsonRoundTrip : public ::testing::TestWithParam<std::string> {};

// text tables -> JSON files -> text tables -> import, and text -> "problem.json" -> import:
// the problem written back is byte for byte the one written from the text import, and so is
// the one imported from the written text tables.
TEST_P(JsonRoundTrip, GivesTheSameProblem) {
  const std::string example = GetParam();
  TempDir source("fleet_rt_source_" + example);
  CopyCase(example, source);
  fleetplan::TProblem original(source.str());
  ASSERT_EQ(original.Import(','), 0) << original.ErrorMessage();
  TempDir expectedDir("fleet_rt_expected_" + example);
  const auto expected = WrittenTables(original, expectedDir);
  ASSERT_GE(expected.size(), 10u);
  if (example.ends_with("-one-cycle")) {
    EXPECT_EQ(expected.count("kroutes.txt"), 1u);
  }

  fleetplan::TProblem fromText(expectedDir.str());
  ASSERT_EQ(fromText.Import(','), 0) << fromText.ErrorMessage();
  TempDir textOut("fleet_rt_text_out_" + example);
  EXPECT_EQ(WrittenTables(fromText, textOut), expected);

  // One JSON file per table (json 1).
  TempDir files("fleet_rt_files_" + example);
  original.DataDir() = files.str();
  ASSERT_EQ(original.ToJsonFiles(), 0) << original.ErrorMessage();
  ExpectValidJson(files.str());
  EXPECT_TRUE(NamesEndingIn(files.str(), ".txt").empty());
  fleetplan::TProblem fromFiles(files.str());
  ASSERT_EQ(fromFiles.FromJson(',', true), 0) << files.Read("errors.out");
  ASSERT_EQ(fromFiles.Import(','), 0) << fromFiles.ErrorMessage();
  TempDir filesOut("fleet_rt_files_out_" + example);
  EXPECT_EQ(WrittenTables(fromFiles, filesOut), expected);
  EXPECT_TRUE(NamesEndingIn(files.str(), ".new").empty());

  // The combined file alone (json 2).
  TempDir combined("fleet_rt_combined_" + example);
  original.DataDir() = combined.str();
  ASSERT_EQ(original.ToJsonOne(), 0) << original.ErrorMessage();
  ExpectValidJson(combined.str());
  for (const auto& [name, content] : FilesOf(combined.str()))
    if (name != "problem.json") platform::RemoveFile(combined.File(name));
  fleetplan::TProblem fromCombined(combined.str());
  ASSERT_EQ(fromCombined.FromJsonAll(','), 0) << combined.Read("errors.out");
  ASSERT_EQ(fromCombined.Import(','), 0) << fromCombined.ErrorMessage();
  TempDir combinedOut("fleet_rt_combined_out_" + example);
  EXPECT_EQ(WrittenTables(fromCombined, combinedOut), expected);
  EXPECT_TRUE(NamesEndingIn(combined.str(), ".new").empty());
  EXPECT_TRUE(NamesEndingIn(combined.str(), ".split").empty());
  ExpectValidJson(combined.str());  // the tables split from it, too

  // The same through another separator.
  TempDir semicolon("fleet_rt_semicolon_" + example);
  semicolon.Write("problem.json", combined.Read("problem.json"));
  fleetplan::TProblem withSemicolon(semicolon.str());
  ASSERT_EQ(withSemicolon.FromJsonAll(';'), 0) << semicolon.Read("errors.out");
  ASSERT_EQ(withSemicolon.Import(';'), 0) << withSemicolon.ErrorMessage();
  TempDir semicolonOut("fleet_rt_semicolon_out_" + example);
  EXPECT_EQ(WrittenTables(withSemicolon, semicolonOut), expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, JsonRoundTrip,
                         ::testing::Values("city", "city-options", "city-one-cycle",
                                           "city-options-one-cycle"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

// A JSON array of names shorter than the arrays of values beside it: converted as it stands,
// then refused by the text import with the row of values that is too long.
TEST(FleetJson, NamesShorterThanTheirValuesAreRefused) {
  struct Case {
    const char* from;
    const char* to;
    std::string message;  // "errors.out" up to "\nin file"
  };
  const Case cases[] = {
      {R"("B_r": ["E18","E12","E9"])", R"("B_r": ["E12","E9"])",
       "Too much data (3 != 2) in <0,0,0> line 54 of file"},
      {R"("VC_r": ["D12","D18"])", R"("VC_r": ["D12"])",
       "Too much data (2 != 1) in <6,2> line 48 of file"},
      {R"("sn_qp": ["NDN","NT1","NT4","NS1","NS2","NS6"])",
       R"("sn_qp": ["NDN","NT1","NT4","NS1","NS2"])",
       "Too much data (6 != 5) in <0,18000,30000,12000,14000,16000> line 12 of file"},
  };
  TempDir source("fleet_json_short_names_source");
  CopyExample("city", source);
  fleetplan::TProblem original(source.str());
  ASSERT_EQ(original.Import(','), 0) << original.ErrorMessage();
  ASSERT_EQ(original.ToJsonOne(), 0) << original.ErrorMessage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string json = source.Read("problem.json");
    const size_t at = json.find(c.from);
    ASSERT_NE(at, std::string::npos);
    json.replace(at, std::string(c.from).size(), c.to);
    TempDir dir("fleet_json_short_names");
    dir.Write("problem.json", json);
    fleetplan::TProblem p(dir.str());
    ASSERT_EQ(p.FromJsonAll(','), 0) << dir.Read("errors.out");
    EXPECT_EQ(p.Import(','), -3);
    const std::string errors = dir.Read("errors.out");
    EXPECT_EQ(errors.substr(0, errors.find("\nin file")), c.message);
  }
}

// The optional tables of the options example are converted from JSON input like the others.
TEST(FleetJson, OptionalTablesInTheInputAreConverted) {
  TempDir dir("fleet_json_optional");
  CopyExample("city-options", dir);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  ASSERT_EQ(p.ToJsonOne(), 0);
  for (const char* name :
       {"kroutes.txt", "nodes_nm.txt", "buses1.txt", "buses2.txt", "eroutes.txt"})
    platform::RemoveFile(dir.File(name));
  fleetplan::TProblem q(dir.str());
  ASSERT_EQ(q.FromJsonAll(','), 0) << dir.Read("errors.out");
  EXPECT_EQ(dir.Read("kroutes.txt"),
            "//each record - 1 row\n//1 row -\n//short name of route, number of cycles\nR2,2\n");
  EXPECT_EQ(dir.Read("buses1.txt"),
            "// Short name of 1 e-bus of special type 1,...,Short name of n e-bus of special type "
            "1\nE18\n");
  EXPECT_TRUE(dir.Exists("nodes_nm.txt"));
  EXPECT_TRUE(dir.Exists("eroutes.txt"));
  ASSERT_EQ(q.Import(','), 0) << q.ErrorMessage();
  EXPECT_EQ(q.Tables().repeatedRoutes.size(), 1u);
  EXPECT_EQ(q.Tables().SpecialBuses(1), (std::vector<int32_t>{1}));
}

// A data directory that once held the options example and now gets the city as JSON: the
// optional text tables of the earlier run are not picked up, nor their JSON files.
TEST(FleetJson, StaleOptionalTablesAreNotPickedUp) {
  TempDir city("fleet_json_stale_city");
  CopyExample("city", city);
  fleetplan::TProblem p(city.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();

  for (const bool combined : {false, true}) {
    SCOPED_TRACE(combined ? "problem.json" : "JSON files");
    TempDir dir("fleet_json_stale");
    CopyExample("city-options", dir);
    {
      fleetplan::TProblem options(dir.str());
      ASSERT_EQ(options.Import(','), 0) << options.ErrorMessage();
      ASSERT_EQ(options.ToJsonFiles(), 0);  // kroutes.json, buses1.json, ... of the options
    }
    p.DataDir() = dir.str();
    ASSERT_EQ(combined ? p.ToJsonOne() : p.ToJsonFiles(), 0) << p.ErrorMessage();
    // The city has no repeated routes and no special e-buses: no such JSON file stays.
    for (const char* name : {"kroutes.json", "buses1.json", "buses2.json", "nodes_nm.json"})
      EXPECT_FALSE(dir.Exists(name)) << name;
    // An earlier split of another "problem.json" left them behind (with JSON files as the
    // input they would be input).
    if (combined) {
      for (const char* name : {"kroutes.json", "buses1.json"})
        dir.Write(name, dir.Read("stations.json"));
    }

    ExpectValidJson(dir.str());
    fleetplan::TProblem q(dir.str());
    ASSERT_EQ(combined ? q.FromJsonAll(',') : q.FromJson(',', true), 0) << dir.Read("errors.out");
    for (const char* name : {"kroutes.txt", "buses1.txt", "buses2.txt", "nodes_nm.txt"})
      EXPECT_FALSE(dir.Exists(name)) << name;
    if (combined) {
      EXPECT_FALSE(dir.Exists("kroutes.json"));
      EXPECT_FALSE(dir.Exists("buses1.json"));
    }
    ASSERT_EQ(q.Import(','), 0) << q.ErrorMessage();
    EXPECT_TRUE(q.Tables().repeatedRoutes.empty());
    EXPECT_TRUE(q.Tables().SpecialBuses(1).empty());
    EXPECT_EQ(q.Routes().size(), 3u);
  }
}

// json 1 converts the JSON files; a "problem.json" of another problem is left alone.
TEST(FleetJson, JsonFilesIgnoreAStaleCombinedFile) {
  TempDir other("fleet_json_other");
  CopyExample("city-options", other);
  fleetplan::TProblem options(other.str());
  ASSERT_EQ(options.Import(','), 0);
  ASSERT_EQ(options.ToJsonOne(), 0);

  TempDir dir("fleet_json_files_only");
  CopyExample("city", dir);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0);
  ASSERT_EQ(p.ToJsonFiles(), 0);
  ExpectValidJson(dir.str());
  const std::string graphJson = dir.Read("graph.json");
  dir.Write("problem.json", other.Read("problem.json"));

  fleetplan::TProblem q(dir.str());
  ASSERT_EQ(q.FromJson(',', true), 0) << dir.Read("errors.out");
  EXPECT_EQ(dir.Read("graph.json"), graphJson);
  ASSERT_EQ(q.Import(','), 0) << q.ErrorMessage();
  EXPECT_EQ(q.Graph()->Count(), 12);
  EXPECT_EQ(q.Params().form_ind, 1);
}

// A failing conversion leaves every text table as it was and says why in "errors.out".
TEST(FleetJson, FailedConversionLeavesTheTextTables) {
  struct Case {
    std::string name;
    bool combined;              // FromJsonAll, else FromJson with the parameters
    std::string file, content;  // written before the conversion; empty name: removed
    std::string remove;         // removed before the conversion
    int rc;
    std::string errors;  // "%s": the data directory
  };
  const std::vector<Case> cases = {
      {"no problem.json", true, "", "", "problem.json", -1000,
       "Cannot open file <%sproblem.json>\n"},
      {"problem.json without stops", true, "problem.json", "{\"probl\": {\"m\": 2}}", "", -6,
       "Cannot find object <stations>\nin file <%sproblem.json>\n"},
      {"broken problem.json", true, "problem.json", "{\"probl\": ", "", -4,
       "Invalid JSON: unexpected end of text at line 1, column 11\nin file <%sproblem.json>\n"},
      {"no graph.json", false, "", "", "graph.json", -1, "Cannot open file <%sgraph.json>\n"},
      {"broken graph.json", false, "graph.json", "{ \"NN\": [ {\"fn_j\": \"A\"} ]}", "", -11,
       "Cannot find object <sn_j>\n in file <%sgraph.json>\n"},
      {"node name with the separator", false, "tdepots.json",
       "{ \"ND\": [ {\"sn_j\": \"D,N\", \"t_depot_j\": 480} ]}", "", -13,
       "Text of <sn_j> contains the separator <,>\n in file <%stdepots.json>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir("fleet_json_failed");
    CopyExample("city", dir);
    fleetplan::TProblem p(dir.str());
    ASSERT_EQ(p.Import(','), 0);
    ASSERT_EQ(p.ToJsonOne(), 0);
    // Text tables that differ from anything the conversion would write.
    for (const auto& [name, content] : FilesOf(dir.str()))
      if (name.ends_with(".txt")) dir.Write(name, "// kept\n" + content);
    if (!c.remove.empty()) platform::RemoveFile(dir.File(c.remove));
    if (!c.file.empty()) dir.Write(c.file, c.content);
    const auto before = FilesOf(dir.str());

    fleetplan::TProblem q(dir.str());
    EXPECT_EQ(c.combined ? q.FromJsonAll(',') : q.FromJson(',', true), c.rc);
    std::string errors = c.errors;
    errors.replace(errors.find("%s"), 2, q.DataDir());
    EXPECT_EQ(dir.Read("errors.out"), errors);
    EXPECT_EQ(q.ErrorMessage(), errors);  // one line end, no empty line after it
    auto after = FilesOf(dir.str());
    after.erase("errors.out");
    EXPECT_EQ(after, before);  // no table changed, nothing left behind
  }
}

// With form_ind 0 the routes object of "problem.json" is "routesi.json", whatever the
// problem held before the parameters were read.
TEST(FleetJson, CombinedRoutesFollowTheConvertedParameters) {
  TempDir dir("fleet_json_form0");
  CopyExample("city-options", dir);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0);
  ASSERT_EQ(p.ToJsonOne(), 0);
  const auto json = nlohmann::json::parse(dir.Read("problem.json"));
  EXPECT_TRUE(json.contains("eroutes"));
  EXPECT_TRUE(json["routes"].contains("R"));
  EXPECT_FALSE(json["routes"]["R"][0].contains("l_r"));  // no distances with form_ind 0
  for (const char* name : {"routesi.json", "routesi.txt", "eroutes.json", "probl.txt"})
    platform::RemoveFile(dir.File(name));

  fleetplan::TProblem q(dir.str());  // form_ind 1 until the parameters are read
  ASSERT_EQ(q.FromJsonOne(','), 0) << dir.Read("errors.out");
  EXPECT_EQ(q.Params().form_ind, 0);
  EXPECT_TRUE(dir.Exists("routesi.json"));
  EXPECT_TRUE(dir.Exists("eroutes.json"));
  EXPECT_FALSE(dir.Exists("routesi.txt"));  // the parameters alone
  ASSERT_EQ(q.FromJson(',', false), 0) << dir.Read("errors.out");
  EXPECT_TRUE(dir.Exists("routesi.txt"));
  ASSERT_EQ(q.Import(','), 0) << q.ErrorMessage();
  EXPECT_EQ(q.Routes().size(), 2u);
}

// Records with more charging-time rows (or drive-indicator rows) than ten are converted
// whole; one route with old e-buses has "c_r", several "c_r_1", "c_r_2", ... A gap in the
// numbers is an error naming the missing array: the rows after it would shift.
TEST(FleetJson, NumberedArraysOfARecordAreAllConverted) {
  std::string times = "{ \"CT_NP\": [{\"sn_p\": \"N1\"";
  std::string expected = "N1\n";
  for (int i = 1; i <= 11; ++i) {
    times += ", \"ct_pb_" + std::to_string(i) + "\": [" + std::to_string(i) + ", 2.5]";
    expected += std::to_string(i) + ";2.5\n";
  }
  times += "}]}";
  struct Case {
    std::string name;
    fleetplan::Table table;
    std::string json;
    int rc;
    std::string linesOrMessage;
  };
  const std::vector<Case> cases = {
      {"eleven charging-time rows", fleetplan::Table::kNodesChTime, times, 0, expected},
      {"c_r and c_r_n", fleetplan::Table::kCRoutes,
       "{ \"CO\": [{\"sn_r\": \"R1\", \"c_r\": [\"DC\", \"-1\"]},\n"
       "{\"sn_r\": \"R2\", \"c_r_1\": [\"-1\", \"PG\"], \"c_r_2\": [\"DC\", \"DC\"]}]}",
       0, "R1\nDC;-1\nR2\n-1;PG\nDC;DC\n"},
      {"gap in ct_pb", fleetplan::Table::kNodesChTime,
       "{ \"CT_NP\": [{\"sn_p\": \"N1\", \"ct_pb_1\": [1], \"ct_pb_2\": [2], \"ct_pb_4\": [4]}]}",
       common::kJsonMissingArray, "Cannot find object <ct_pb_3>\n in file <x.json>\n"},
      {"e_rb_2 without e_rb_1", fleetplan::Table::kERoutes,
       "{ \"ER\": [{\"sn_r\": \"R1\", \"e_rb_2\": [1, 0, 0, 1]}]}", common::kJsonMissingArray,
       "Cannot find object <e_rb_1>\n in file <x.json>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lines, message;
    EXPECT_EQ(common::JsonToTableLines(fleetplan::TableOf(c.table, 1), c.json, "x.json", ';', lines, message),
              c.rc)
        << message;
    EXPECT_EQ(c.rc == 0 ? lines : message, c.linesOrMessage);
  }
}

// Each writer's failure reaches the caller: a file that cannot be created is a directory.
TEST(FleetJson, ParametersAndRoutesReportEveryWriter) {
  struct Case {
    std::string blocked;  // a directory of this name stands where the file would go
    int rc;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"probl.txt", fleetplan::kParamCannotWrite},
      {"routesi.txt", fleetplan::kRoutesCannotWrite},
      {"eroutes.txt", fleetplan::kERoutesCannotWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    TempDir dir("fleet_param_routes");
    CopyExample("city", dir);
    fleetplan::TProblem p(dir.str());
    ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
    TempDir out("fleet_param_routes_out");
    if (!c.blocked.empty()) std::filesystem::create_directory(out.File(c.blocked));
    p.DataDir() = out.str();
    fleetplan::ProblemParams params = p.Params();
    params.form_ind = 0;  // meth 52: the indicators are written beside the routes
    p.SetParams(params);
    std::string message;
    EXPECT_EQ(p.WriteParamAndRoutes("probl.txt", "routesi.txt", "w", ',', fleetplan::kTextForm,
                                    true, &message),
              c.rc);
    if (c.rc == 0) {
      EXPECT_TRUE(out.Exists("routesi.txt"));
      EXPECT_TRUE(out.Exists("eroutes.txt"));
    } else {
      EXPECT_NE(message.find(out.File(c.blocked)), std::string::npos) << message;
    }
  }
}

}  // namespace
