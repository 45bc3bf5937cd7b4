// The whole "errors.out" of a failing battery run: each message names the element at fault
// and quotes the row that holds the fault, once, with its own line; never a row of another
// table or the row that happened to be read last.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battplan/run/run_battplan.h"
#include "common/testing/text_edits.h"
#include "example_dirs.h"

namespace fs = std::filesystem;
using testing_support::ReplaceOnce;

namespace {

// The lines of the text before line `count` (1-based, that line excluded).
std::string FirstLines(const std::string& text, int count) {
  size_t at = 0;
  for (int i = 1; i < count; ++i) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}

struct MessageCase {
  const char* what;
  const char* settings;  // battplan.ini
  const char* file;      // the table changed
  std::function<void(std::string&)> change;
  int code;
  std::string errors;  // "errors.out" without its line end (the data directory is "data")
};

class BatteryMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::FreshTestDir("ebus_batt_messages_");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override { fs::current_path(oldCwd_); }

  // Runs the driver on a copy of the example with the case's change; "errors.out" of the run.
  std::string Run(const MessageCase& c, int& code) {
    fs::remove_all(root_ / "data");
    fs::create_directories(root_ / "data");
    for (const auto& entry : fs::directory_iterator(batt_test::ExampleDir()))
      fs::copy_file(entry.path(), root_ / "data" / entry.path().filename());
    testing_support::WriteFile(root_ / "data" / "battplan.ini", c.settings);
    if (c.change) {
      std::string text = testing_support::ReadFile(root_ / "data" / c.file);
      c.change(text);
      testing_support::WriteFile(root_ / "data" / c.file, text);
    }
    std::string data = "data", ini = "data";
    code = battplan::RunBattplan(data, ini, false);
    const fs::path errors = root_ / "data" / "errors.out";
    return fs::exists(errors) ? testing_support::ReadFile(errors) : "";
  }

  fs::path root_, oldCwd_;
};

TEST_F(BatteryMessages, NameTheElementAndQuoteTheRowAtFault) {
  const char* solve = "typ_pr=1\njson=0\n";
  const char* wear = "typ_pr=1\njson=0\ntyp_cr=8\n";
  const std::vector<MessageCase> cases = {
      // The last record missing: the battery without it, not "There is no line 25".
      {"fbatteries.txt without the record of B400", solve, "fbatteries.txt",
       [](std::string& t) { t = FirstLines(t, 25); }, -100,
       "No record of <B400> in file <data/fbatteries.txt>"},
      {"fcbatteries.txt without the record of B400", wear, "fcbatteries.txt",
       [](std::string& t) { t = FirstLines(t, 11); }, -100,
       "No record of <B400> in file <data/fcbatteries.txt>"},
      // A trip listed by no e-bus has no row in "fleet.txt"; one listed twice quotes the trips
      // row of the second e-bus that lists it, never the last row of the file.
      {"a trip listed by no e-bus", solve, "fleet.txt",
       [](std::string& t) { ReplaceOnce(t, "T9,T10,T11,T12", "T9,T10,T11"); }, -100,
       "Trip <T12> is listed 0 times in set of e-buses, not once\nin file <data/fleet.txt>"},
      {"a trip listed by two e-buses", solve, "fleet.txt",
       [](std::string& t) { ReplaceOnce(t, "T1,T2,T3,T4", "T1,T2,T3,T4,T12"); }, -100,
       "Trip <T12> is listed 2 times in set of e-buses, not once in <T9,T10,T11,T12> line 16 of file\n"
       "in file <data/fleet.txt>"},
      // "fpower.txt": the grid checks quote the row they judge (the end points, or the values),
      // the row checks the row read, each once.
      {"end points not ascending", solve, "fpower.txt",
       [](std::string& t) { ReplaceOnce(t, "7,17,21,24", "7,21,17,24"); }, -100,
       "End points must be ascending in (0,24]: <17> in row 1 in <7,21,17,24> line 7 of file\n"
       "in file <data/fpower.txt>"},
      {"the last end point not 24", solve, "fpower.txt",
       [](std::string& t) { ReplaceOnce(t, "6,22,24", "6,22,23"); }, -100,
       "The last end point <23> in row 3 is not 24 in <6,22,23> line 9 of file\nin file <data/fpower.txt>"},
      {"a negative tariff", solve, "fpower.txt",
       [](std::string& t) { ReplaceOnce(t, "0.08,0.16,0.08", "0.08,-0.16,0.08"); }, -100,
       "Value <-0.16> in row 4 is negative in <0.08,-0.16,0.08> line 10 of file\nin file <data/fpower.txt>"},
      {"power levels descending", solve, "fpower.txt",
       [](std::string& t) { ReplaceOnce(t, "100,200,300", "100,300,200"); }, -100,
       "Power levels must be ascending and not negative: <200> in row 5 in <100,300,200> line 11 of file\n"
       "in file <data/fpower.txt>"},
      {"a tariff row one value short", solve, "fpower.txt",
       [](std::string& t) { ReplaceOnce(t, "0.08,0.16,0.08", "0.08,0.16"); }, -100,
       "Row 4: 3 values expected in <0.08,0.16> line 10 of file\nin file <data/fpower.txt>"},
      {"a power level that is no number", solve, "fpower.txt",
       [](std::string& t) { ReplaceOnce(t, "100,200,300", "100,x,300"); }, -100,
       "Row 5: invalid value in <100,x,300> line 11 of file\nin file <data/fpower.txt>"},
      // The battery selection quotes its own list, not the last row of "fpower.txt".
      {"typ_pr 5, a name that is no battery", "typ_pr=5\njson=0\nbatteries=B200,BX\n", "", nullptr, ~1,
       "Not found <BX> in set of batteries in <B200,BX> of setting <batteries>"},
      {"typ_pr 8, a name that is no battery", "typ_pr=8\njson=0\nbatteries=B9\n", "", nullptr, ~0,
       "Not found <B9> in set of batteries in <B9> of setting <batteries>"},
      {"typ_pr 5, an empty entry", "typ_pr=5\njson=0\nbatteries=B300,-1\n", "", nullptr, -6,
       "Empty entry <-1> at position 2 in set of batteries in <B300,-1> of setting <batteries>"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.what);
    int code = 0;
    const std::string errors = Run(c, code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(errors, c.errors + "\n");
  }
}

// JSON input that the text tables could not carry is refused by the conversion, naming the
// key and the record, before any text table is written; never a record cut short that the
// text import then blames on a line of a generated file.
TEST_F(BatteryMessages, JsonConversionNamesTheKeyAndTheRecord) {
  const char* combined = "typ_pr=0\njson=2\n";
  const std::vector<MessageCase> cases = {
      {"the second charging function of B200 numbered 3", combined, "battplan.json",
       [](std::string& t) {
         ReplaceOnce(t, "\"a_2\": [0,1],", "\"a_3\": [0,1],");
         ReplaceOnce(t, "\"b_2\": [1,1.5],", "\"b_3\": [1,1.5],");
       },
       -100, "Cannot find object <a_2>\n in file <data/fbatteries.json>"},
      {"an e-bus without trips", combined, "battplan.json",
       [](std::string& t) { ReplaceOnce(t, "\"TR_j\": [\"T5\",\"T6\",\"T7\",\"T8\"]", "\"TR_j\": []"); }, -100,
       "Array <TR_j> of record 2 <EB2> is empty\n in file <data/fleet.json>"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.what);
    int code = 0;
    const std::string errors = Run(c, code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(errors, c.errors + "\n");
    // The text tables of the copy are those of the example still.
    EXPECT_EQ(testing_support::ReadFile(root_ / "data" / "fleet.txt"),
              testing_support::ReadFile(batt_test::ExampleDir() / "fleet.txt"));
  }
}

}  // namespace
