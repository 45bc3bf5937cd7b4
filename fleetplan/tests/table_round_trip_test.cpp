// Every table of the fleet problem, one at a time: written by the problem in text form, and
// written as its JSON twin and converted back, it reads back to the same problem. The
// tables come from the descriptor list, so a table added there is covered here or fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/table_writer.h"
#include "example_dirs.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/tables/table_descriptors.h"

using fleet_test::CopyCase;
using fleet_test::WrittenTables;
using testing_support::TempDir;

namespace {

using Tables = std::map<std::string, std::string>;

// The table set's names with `table` named `name` and every other table `other`; false
// when no name of the set belongs to the table.
bool NamesFor(const common::TableDescriptor& table, int formInd, std::string_view name,
              const std::string& other, fleetplan::TableNames& names) {
  names = fleetplan::TableNames::Text(formInd);
  bool found = false;
  for (std::string* n : {&names.probl, &names.stations, &names.buses, &names.cbuses, &names.graph,
                         &names.transf, &names.routes, &names.nodes_nm, &names.nodes_st,
                         &names.nodes_ch_time, &names.croutes, &names.tdepots, &names.buses1,
                         &names.buses2, &names.kroutes, &names.eroutes}) {
    if (*n == table.textFile) {
      *n = name, found = true;
    } else {
      *n = other;
    }
  }
  return found;
}

void WriteTables(const TempDir& dir, const Tables& tables) {
  for (const auto& [name, content] : tables) dir.Write(name, content);
}

// The problem read from `dir`, written back as text tables.
Tables Reimported(const TempDir& dir, const std::string& tag) {
  fleetplan::TProblem problem(dir.str());
  const int rc = problem.Import(',');
  EXPECT_EQ(rc, 0) << problem.ErrorMessage();
  if (rc != 0) return {};
  TempDir out("fleet_table_rt_out_" + tag);
  return WrittenTables(problem, out);
}

// Writes `table` of the problem into `dir` (holding the other tables) in text form, or as
// its JSON twin converted back into the text table.
void WriteOneTable(fleetplan::TProblem& problem, const common::TableDescriptor& table,
                   bool throughJson, const TempDir& dir) {
  const int formInd = problem.Params().form_ind;
  const std::string scratch = "other_tables.out";
  const std::string dataDir = problem.DataDir();
  problem.DataDir() = dir.str();
  std::filesystem::remove(dir.File(std::string(table.textFile)));
  fleetplan::TableNames names;
  ASSERT_TRUE(NamesFor(table, formInd, throughJson ? table.jsonFile : table.textFile, scratch, names))
      << table.textFile << " has no writer in the table set";
  std::string message;
  ASSERT_EQ(problem.WriteData(names, "w", ',', throughJson ? fleetplan::kJsonForm : fleetplan::kTextForm,
                              true, &message),
            0)
      << message;
  problem.DataDir() = dataDir;
  std::filesystem::remove(dir.File(scratch));
  if (!throughJson || !dir.Exists(std::string(table.jsonFile))) return;
  const auto unused = [](std::FILE*) { return 0; };
  ASSERT_EQ(common::WriteTable(dir.File(std::string(table.textFile)), "w", ',', fleetplan::kJsonToTextForm,
                               true, table, unused, &message),
            0)
      << message;
}

// Each table of the example written alone in both forms reads back to the problem that the
// text import gives; returns the tables covered.
std::set<std::string_view> RoundTripEachTable(const std::string& example) {
  TempDir source("fleet_table_rt_source_" + example);
  CopyCase(example, source);
  fleetplan::TProblem problem(source.str());
  EXPECT_EQ(problem.Import(','), 0) << problem.ErrorMessage();
  TempDir expectedDir("fleet_table_rt_expected_" + example);
  const Tables expected = WrittenTables(problem, expectedDir);
  EXPECT_GE(expected.size(), 10u);

  const int formInd = problem.Params().form_ind;
  std::set<std::string_view> covered;
  for (const common::TableDescriptor* table : fleetplan::AllTables(formInd)) {
    // With form_ind 1 the drive indicators are computed, and "eroutes.txt" is not part of the set.
    if (formInd != 0 && table == &fleetplan::TableOf(fleetplan::Table::kERoutes, formInd)) continue;
    const std::string textFile(table->textFile);
    for (const bool throughJson : {false, true}) {
      SCOPED_TRACE(example + ": " + textFile + (throughJson ? " through JSON" : " as text"));
      TempDir dir("fleet_table_rt_" + example);
      WriteTables(dir, expected);
      WriteOneTable(problem, *table, throughJson, dir);
      if (::testing::Test::HasFatalFailure()) return covered;
      // The table itself is the one the whole set holds, byte for byte ...
      if (expected.count(textFile)) {
        EXPECT_EQ(dir.Read(textFile), expected.at(textFile));
      } else {
        EXPECT_FALSE(dir.Exists(textFile));  // an empty optional table writes no file
      }
      // ... and the problem read back writes the same set.
      EXPECT_EQ(Reimported(dir, example), expected);
    }
    covered.insert(table->textFile);
  }
  return covered;
}

TEST(FleetTableRoundTrip, EveryDescribedTableReadsBackInTextAndJson) {
  std::set<std::string_view> covered;
  for (const std::string example : {"city", "city-options", "city-one-cycle", "city-options-one-cycle"}) {
    const auto tables = RoundTripEachTable(example);
    covered.insert(tables.begin(), tables.end());
  }
  // Both routes forms together cover every descriptor.
  for (const int formInd : {0, 1}) {
    for (const common::TableDescriptor* table : fleetplan::AllTables(formInd)) {
      EXPECT_TRUE(covered.count(table->textFile)) << table->textFile << " is not round-tripped";
    }
  }
}

}  // namespace
