// One change to one file of a copy of the battery example: each gives its exact code and a
// message in "errors.out" that names the fault; Windows line ends change nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/testing/text_edits.h"
#include "example_dirs.h"

using battplan::TProblem;
using testing_support::ReplaceOnce;
using testing_support::TempDir;
using testing_support::WithCrlf;

namespace {

// One case of the table: the example file to edit, the edit made on its text, the code that Import
// must return, and the substring that "errors.out" must hold whenever that code is not 0.
struct Mutation {
  const char* what;
  const char* file;
  std::function<void(std::string&)> change;  // null: the file is removed
  int code;
  std::string message;  // a part of "errors.out"
  // The default 24 is 8 + 16. Only the second removal of fcbatteries.txt lowers it to 16, and
  // there the same missing file gives code 0 instead of -1000.
  int typ_cr = 24;
};

// The first case turns three fleet lines (an e-bus row, its battery row and its trip row) into the
// e-bus row alone. Two of nine rows go, leaving the 7 that the message names. The trip swaps T4
// for T8, so T8 is listed twice and T4 never, and only T4 is named.
TEST(BatteryExampleMutations, EachGivesItsCodeAndMessage) {
  const std::vector<Mutation> cases = {
      {"fleet.txt with 4 data rows", "fleet.txt", [](std::string& t) { ReplaceOnce(t, "E-bus 3,EB3,SOLO,1\nB200,B300\nT9,T10,T11,T12\n", "E-bus 3,EB3,SOLO,1\n"); },
       -1000, "Number of rows=7 is not a multiple of 3 in file"},
      {"a trip twice and one never", "fleet.txt", [](std::string& t) { ReplaceOnce(t, "T1,T2,T3,T4", "T1,T2,T3,T8"); }, -801,
       "Trip <T4> is listed 0 times"},
      {"short fpower row", "fpower.txt", [](std::string& t) { ReplaceOnce(t, "1,0.8,0.5,1", "1,0.8,0.5"); }, -307,
       "Row 2: 4 values expected"},
      {"unknown name in febuses.txt", "febuses.txt", [](std::string& t) { ReplaceOnce(t, "EB2\n", "EB9\n"); }, -306,
       "Not found <EB9> in set of e-buses"},
      {"smin > smax", "batteries.txt", [](std::string& t) { ReplaceOnce(t, "B200,30,180", "B200,190,180"); }, -11,
       "Minimal SOC level <190> is greater than maximal SOC level <180>"},
      {"discontinuous charging curve", "fbatteries.txt", [](std::string& t) { ReplaceOnce(t, "20,110", "20,111"); }, -24,
       "Invalid data <not continuous> in charging function of battery <B200> at charging station <DC50>"},
      {"discharge domain above smin", "febuses.txt", [](std::string& t) { ReplaceOnce(t, "EB1\n30\n", "EB1\n31\n"); }, -15,
       "Value <30> is less than <31> in discharge function of e-bus <EB1>, battery <B200>, trip <T1>"},
      {"trips out of order", "fleet.txt", [](std::string& t) { ReplaceOnce(t, "T1,T2,T3,T4", "T2,T1,T3,T4"); }, -8,
       "Trip <T1> departs before trip <T2> arrives line "},
      {"fcbatteries.txt removed", "fcbatteries.txt", nullptr, -1000, "Cannot open file"},
      {"fcbatteries.txt removed, typ_cr without bit 8", "fcbatteries.txt", nullptr, 0, "", 16},
      {"-1 in an e-bus battery list", "fleet.txt", [](std::string& t) { ReplaceOnce(t, "B300,B400", "B300,-1"); }, -6,
       "Empty entry <-1> at position 2 in set of batteries"},
      {"-1 in a bus-type battery list", "buses.txt", [](std::string& t) { ReplaceOnce(t, "B300,B400", "-1,B400"); }, -6,
       "Empty entry <-1> at position 1 in set of batteries"},
      {"-1 in a trip's route list", "trips.txt", [](std::string& t) { ReplaceOnce(t, "T3,15.00,16.40\nR5", "T3,15.00,16.40\n-1"); },
       -6, "Empty entry <-1> at position 1 in set of routes"},
      {"arrival before departure", "trips.txt", [](std::string& t) { ReplaceOnce(t, "T3,15.00,16.40", "T3,15.00,14.40"); },
       -821, "Arrival <14.4> of trip <T3> is not after its departure <15>"},
      {"7.75 as a time", "trips.txt", [](std::string& t) { ReplaceOnce(t, "T2,7.40", "T2,7.75"); }, -822,
       "Time <7.75> of trip <T2> is no time hh.mm"},
      {"day longer than 24 h", "trips.txt", [](std::string& t) { ReplaceOnce(t, "T12,21.00,23.30", "T12,21.00,29.40"); },
       -823, "more than 24 h"},
      {"grid not ending at 24", "fpower.txt", [](std::string& t) { ReplaceOnce(t, "6,22,24", "6,22,23"); }, -320,
       "The last end point <23> in row 3 is not 24"},
      {"descending power levels", "fpower.txt", [](std::string& t) { ReplaceOnce(t, "100,200,300", "100,300,200"); }, -322,
       "Power levels must be ascending"},
      {"duplicated febuses.txt record", "febuses.txt", [](std::string& t) { ReplaceOnce(t, "EB3\n", "EB1\n"); }, -325,
       "No record of <EB3> in file"},
      {"invalid cycle-cost function", "fcbatteries.txt", [](std::string& t) { ReplaceOnce(t, "25,50,100", "25,50,50"); },
       -27, "Invalid cycle cost function of battery <B400>"},
      {"CRLF files", "trips.txt", [](std::string& t) { t = WithCrlf(t); }, 0, ""},
  };
  for (const Mutation& c : cases) {
    // Names the case in any failure, since all cases share one test body.
    SCOPED_TRACE(c.what);
    // Each case gets its own fresh copy, so an earlier edit or "errors.out" cannot reach a later
    // case.
    TempDir dir("mutation");
    batt_test::CopyExample(dir);
    // ReplaceOnce edits the file text in memory; the edited text then replaces the copied file.
    if (c.change) {
      std::string text = dir.Read(c.file);
      c.change(text);
      dir.Write(c.file, text);
    } else {
      std::filesystem::remove(dir.File(c.file));
    }
    // Import reads the data directory, and typ_cr comes from the case, so the 16 case runs without
    // bit 8.
    TProblem problem(dir.str());
    battplan::ImportOptions options;
    options.typ_cr = c.typ_cr;
    EXPECT_EQ(problem.Import(options), c.code);
    if (c.code == 0) {
      // A run that succeeds must leave no "errors.out" behind.
      EXPECT_FALSE(dir.Exists("errors.out"));
      ASSERT_EQ(problem.PrintProblem("probl.out"), 0);
      // Only runs with bit 8 are held to the golden printout. The CRLF case keeps the default 24,
      // so its printout must match byte for byte. The typ_cr 16 run is checked only for its code
      // and a printable problem.
      if (c.typ_cr & 8) {
        EXPECT_EQ(dir.Read("probl.out"), testing_support::ReadFile(std::filesystem::path(EBUS_SOURCE_DIR "/battplan/tests") / "golden" / "example_probl.out"));
      }
    } else {
      // A substring search, because "errors.out" holds more than the one message. On a mismatch
      // the whole file is printed.
      EXPECT_NE(dir.Read("errors.out").find(c.message), std::string::npos) << dir.Read("errors.out");
    }
  }
}

TEST(BatteryRestrictions, SelectionsAndModifiedFleet) {
  TempDir dir("restrict");
  batt_test::CopyExample(dir);
  TProblem problem(dir.str());
  ASSERT_EQ(problem.Import({}), 0);
  // The second e-bus.
  const battplan::TEBus& eb2 = *problem.Tables().ebuses[1];
  // B400 charges only at DC50 (station 0).
  EXPECT_EQ(eb2.GetNumBat(problem.Tables(), 0), 2);
  // One battery fewer is listed at station 1 than at station 0.
  EXPECT_EQ(eb2.GetNumBat(problem.Tables(), 1), 1);
  std::string message;
  ASSERT_EQ(problem.SelectBatteries("B400,B300", ',', &message), 0);
  EXPECT_EQ(eb2.GetIndBat(problem.Tables(), 0, 0), 1);  // the selection's order: B400 first
  EXPECT_EQ(eb2.GetIndBat(problem.Tables(), 0, 1), 0);
  // Only two batteries are selected, so the third position gives -1.
  EXPECT_EQ(eb2.GetIndBat(problem.Tables(), 0, 2), -1);

  // The closures capture problem and message by reference. The cases therefore run in order on one
  // shared problem, and each sees the selections of the ones before it.
  struct Case {
    std::function<int()> run;
    int code;
    std::string message;
  };
  // SelectEBus("EB3") succeeds first, so the next three battery checks are made for EB3. B400 is
  // absent for it (-33), while B200 is listed but not feasible (-32).
  const std::vector<Case> cases = {
      {[&] { return problem.SelectEBus("EB9", &message); }, -30, "Not found e-bus <EB9>\n"},
      {[&] { return problem.SelectEBus("EB3", &message); }, 0, ""},
      {[&] { return problem.SelectBattery("B9", &message); }, -31, "Not found battery <B9>\n"},
      {[&] { return problem.SelectBattery("B400", &message); }, -33, "Not found battery <B400> for e-bus <EB3>\n"},
      {[&] { return problem.SelectBattery("B200", &message); }, -32, "Not feasible battery <B200> for e-bus <EB3>\n"},
      {[&] { return problem.SelectBattery("B300", &message); }, 0, ""},
      {[&] {
         (void)problem.SelectBatteries("B400", ',', &message);
         // The selection has just been narrowed to B400, so B300 is now refused with -34, although
         // it was accepted for EB3 a case before.
         return problem.SelectBattery("B300", &message);
       },
       -34, "Not feasible battery <B300>\n"},
      {[&] { return problem.SelectBatteries("B300,-1", ',', &message); }, -6, "Empty entry <-1> at position 2"},
  };
  for (const Case& c : cases) {
    // Cleared so that each case sees only its own message.
    message.clear();
    EXPECT_EQ(c.run(), c.code);
    // Only a prefix is compared. For the cases that expect 0 and an empty message, the prefix is
    // empty, so any message passes.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
  }

  // The text of "modfleet.txt": an e-bus name line followed by its battery line, pair after pair.
  struct FleetCase {
    std::string text;
    int code;
    std::string message;
  };
  // "EB1\nB300\nEB3\n" has an odd line count, so the last e-bus has no battery line and the file
  // is refused as invalid (-44).
  const std::vector<FleetCase> fleets = {
      {"EB1\nB300\nEB3\n", -44, "Invalid data in file"},
      {"EB9\nB300\n", -41, "Not found e-bus <EB9>"},
      {"EB1\nB400\n", -43, "Not feasible battery <B400> for e-bus <EB1>"},
      {"EB3\nB200\n", -45, "No feasible batteries for e-bus <EB3>"},
      {"EB1\n-1\n", -6, "Empty entry <-1>"},
      {"EB1\nB300\nEB3\nB300\n", 0, ""},
  };
  for (const FleetCase& c : fleets) {
    // A fresh import per case, because ImportModFleet changes the tables. The same directory is
    // reused, and "modfleet.txt" is overwritten each time.
    TProblem fresh(dir.str());
    ASSERT_EQ(fresh.Import({}), 0);
    dir.Write("modfleet.txt", c.text);
    message.clear();
    EXPECT_EQ(fresh.ImportModFleet(',', &message), c.code) << c.text;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    if (c.code == 0) {
      // Only EB1 and EB3 are in the accepted file, so EB2 (index 1) stays unmodified.
      EXPECT_TRUE(fresh.Tables().restrictions.IsModified(0));
      EXPECT_FALSE(fresh.Tables().restrictions.IsModified(1));
      // A plain import gives EB1 the marks {1, 1}; restricting it to B300 leaves {0, 1}.
      EXPECT_EQ(fresh.Tables().ebuses[0]->Marks(), (std::vector<int32_t>{0, 1}));
      // A modified e-bus ignores the battery selection.
      ASSERT_EQ(fresh.SelectBatteries("B200", ',', &message), 0);
      // EB1 still yields battery index 1 at station 0, although only B200 was selected.
      EXPECT_EQ(fresh.Tables().ebuses[0]->GetIndBat(fresh.Tables(), 0, 0), 1);
      // The unmodified EB2 follows the selection and is left with no battery at station 0.
      EXPECT_EQ(fresh.Tables().ebuses[1]->GetNumBat(fresh.Tables(), 0), 0);
    }
  }
}

}  // namespace
