// One textual change to one file of a copy of the example city: each gives its exact code
// and "errors.out" text, and Windows line ends change nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/testing/text_edits.h"
#include "example_dirs.h"
#include "fleetplan/problem/problem.h"

using fleet_test::CopyExample;
using fleet_test::WrittenTables;
using testing_support::ReplaceOnce;
using testing_support::TempDir;
using testing_support::WithCrlf;

namespace {

// One case of the first test: the example directory to copy, the file to edit, and the exact
// return code and message that importing the edited copy must give.
struct Mutation {
  const char* what;
  const char* example;
  const char* file;
  std::function<void(std::string&)> change;  // null: the file is removed
  int code;
  std::string message;  // "errors.out" without its final newline; <dir> is the data directory
};

// Each case runs on its own fresh copy of its example, so no edit carries over into a later case.
TEST(FleetExampleMutations, EachGivesItsCodeAndMessage) {
  // The first drive-indicator row of route R1 (5 stops) in the options example.
  std::string indicators = "1";
  // Builds "1" followed by 24 more ",1": 25 values, the count named in the expected "26 != 25"
  // message. The drive-indicator case below finds this row and appends a 26th value.
  for (int i = 1; i < 25; ++i) indicators += ",1";
  // Each code goes with one kind of fault: -1000 for a file that cannot be opened or has a bad row
  // count, -15 for a value outside its bound, -3 for rows of unequal length, -6 for a -1 where a
  // name is required, -5 for form_ind outside [0,1]. The others belong to single checks.
  const std::vector<Mutation> cases = {
      {"missing required table", "city", "cbuses.txt", nullptr, -1000,
       "Cannot open file <<dir>cbuses.txt>"},
      {"odd row count", "city", "nodes_st.txt",
       [](std::string& t) { ReplaceOnce(t, "Riverside stop,NS6,1\n", ""); }, -1000,
       "Number of rows=47 is not a multiple of 4 in file <<dir>nodes_st.txt>"},
      {"unused station type", "city", "stations.txt",
       [](std::string& t) { t += "Slow charger 22 kW,SL,22,5000,300\n"; }, -704,
       "No buses for charging station <SL> in <DC> line 11 of file\nin file <<dir>buses.txt>"},
      {"bound below the old count", "city", "nodes_st.txt",
       [](std::string& t) { ReplaceOnce(t, "DC\n4\n12\n", "DC\n4\n3\n"); }, -17,
       "Value <3> is less than <4>\n in <3> line 13 of file\nin file <<dir>nodes_st.txt>"},
      {"wrong node type", "city", "graph.txt",
       [](std::string& t) { ReplaceOnce(t, "Theatre,S2,NS2,3", "Theatre,S2,NS2,0"); }, -100,
       "Type 0 of node <S2> is not 1, 2 or 3 in <Theatre,S2,NS2,0> line 11 of file\n"
       "in file <<dir>graph.txt>"},
      {"route not starting at a depot", "city", "routes.txt",
       [](std::string& t) { ReplaceOnce(t, "DS,T2,S3,S2,T3,S1,T2", "T2,DS,S3,S2,T3,S1,T2"); },
       -25,
       "Route <R3> does not start at a depot: <T2> in <T2,DS,S3,S2,T3,S1,T2> line 51 of file\n"
       "in file <<dir>routes.txt>"},
      {"depot row naming a terminal", "city", "tdepots.txt",
       [](std::string& t) { ReplaceOnce(t, "DS,420", "T3,420"); }, -308,
       "Node <T3> is not a depot in <T3,420> line 4 of file\nin file <<dir>tdepots.txt>"},
      {"too few transformer links for m", "city", "transf.txt",
       [](std::string& t) {
         // NS5 and one cost come out together, so the node row and the cost row keep equal
         // lengths. The import gets past the length check and fails on the link count: NS5 is left
         // on 1 transformer while m is 2.
         ReplaceOnce(t, "NT4,NS1,NS3,NS4,NS5,NS6\n25000,22000,19000,24000,17000,12000,16000,15000,",
                     "NT4,NS1,NS3,NS4,NS6\n25000,22000,19000,24000,17000,12000,16000,");
       },
       -208, "Node station <NS5> is linked to 1 transformers, m=2\nin file <<dir>transf.txt>"},
      {"duplicate short name", "city", "cbuses.txt",
       [](std::string& t) { ReplaceOnce(t, "D18,150", "D12,150"); }, -12,
       "Duplicate name <D12> in set of vehicles\nin file <<dir>cbuses.txt>"},
      {"unknown route in eroutes", "city-options", "eroutes.txt",
       [](std::string& t) { ReplaceOnce(t, "\nR2\n", "\nR7\n"); }, -904,
       "Not found <R7> in set of routes in <R7> line 9 of file\nin file <<dir>eroutes.txt>"},
      {"zero capacity", "city", "buses.txt",
       [](std::string& t) { ReplaceOnce(t, "E18,135", "E18,0"); }, -15,
       "Value <0> is not greater than <0>\n in <Solaris Urbino 18 electric,E18,0,880000> line 8 "
       "of file\nin file <<dir>buses.txt>"},
      {"-1 as a stop of a route", "city", "routes.txt",
       [](std::string& t) { ReplaceOnce(t, "DN,T3,S4,S5", "DN,T3,-1,S5"); }, -6,
       "Empty entry <-1> at position 3 in set of stops in <DN,T3,-1,S5,T4,S6,T3> line 39 of file\n"
       "in file <<dir>routes.txt>"},
      {"-1 as a station type of an e-bus", "city", "buses.txt",
       [](std::string& t) { ReplaceOnce(t, "PG,DC", "PG,-1"); }, -6,
       "Empty entry <-1> at position 2 in set of charging stations in <PG,-1> line 9 of file\n"
       "in file <<dir>buses.txt>"},
      {"zero transformer power", "city", "transf.txt",
       [](std::string& t) { ReplaceOnce(t, "TR1,2500,0,1200", "TR1,0,0,1200"); }, -15,
       "Value <0> is not greater than <0>\n in <Substation North 10/0.4 kV,TR1,0,0,1200> line 10 "
       "of file\nin file <<dir>transf.txt>"},
      {"negative transformer power", "city", "transf.txt",
       [](std::string& t) { ReplaceOnce(t, "TR1,2500,0,1200", "TR1,-2500,0,1200"); }, -15,
       "Value <-2500> is not greater than <0>\n in <Substation North 10/0.4 kV,TR1,-2500,0,1200> "
       "line 10 of file\nin file <<dir>transf.txt>"},
      {"negative transformer capital cost", "city", "transf.txt",
       [](std::string& t) { ReplaceOnce(t, "TR2,1600,95000,0", "TR2,1600,-95000,0"); }, -15,
       "Value <-95000> is less than <0>\n in <Substation Centre 10/0.4 kV,TR2,1600,-95000,0> "
       "line 13 of file\nin file <<dir>transf.txt>"},
      {"negative used power", "city", "transf.txt",
       [](std::string& t) { ReplaceOnce(t, "TR1,2500,0,1200", "TR1,2500,0,-1200"); }, -15,
       "Value <-1200> is less than <0>\n in <Substation North 10/0.4 kV,TR1,2500,0,-1200> "
       "line 10 of file\nin file <<dir>transf.txt>"},
      {"negative connection cost", "city", "transf.txt",
       [](std::string& t) { ReplaceOnce(t, "0,18000,30000", "0,-18000,30000"); }, -15,
       "Value <-18000> is less than <0>\n in <0,-18000,30000,12000,14000,16000> line 12 of file"
       "\nin file <<dir>transf.txt>"},
      {"negative e-bus capital cost", "city", "buses.txt",
       [](std::string& t) { ReplaceOnce(t, "E18,135,880000", "E18,135,-880000"); }, -15,
       "Value <-880000> is less than <0>\n in <Solaris Urbino 18 electric,E18,135,-880000> "
       "line 8 of file\nin file <<dir>buses.txt>"},
      {"negative e-bus operating cost of a route", "city", "routes.txt",
       [](std::string& t) { ReplaceOnce(t, "48000,61000", "48000,-61000"); }, -15,
       "Value <-61000> is less than <0>\n in <48000,-61000> line 32 of file\n"
       "in file <<dir>routes.txt>"},
      {"negative distance between stops", "city", "routes.txt",
       [](std::string& t) { ReplaceOnce(t, "3.2,1.8,2.4", "3.2,-1.8,2.4"); }, -15,
       "Value <-1.8> is less than <0>\n in <3.2,-1.8,2.4,3.1,2.7,3.4> line 28 of file\n"
       "in file <<dir>routes.txt>"},
      {"negative capital budget", "city", "probl.txt",
       [](std::string& t) { ReplaceOnce(t, "2,15000000,", "2,-15000000,"); }, -15,
       "Value <-1.5e+07> is less than <0>\n in <2,-15000000,2000000,12,1> line 6 of file\n"
       "in file <<dir>probl.txt>"},
      {"negative operating budget", "city", "probl.txt",
       [](std::string& t) { ReplaceOnce(t, ",2000000,", ",-2000000,"); }, -15,
       "Value <-2e+06> is less than <0>\n in <2,15000000,-2000000,12,1> line 6 of file\n"
       "in file <<dir>probl.txt>"},
      {"second row for a depot after the depots' rows", "city", "tdepots.txt",
       [](std::string& t) { t += "DN,500\n"; }, -306,
       "Duplicate data for depot <DN> in <DN,500> line 5 of file\nin file <<dir>tdepots.txt>"},
      {"second row for a depot among the depots' rows", "city", "tdepots.txt",
       [](std::string& t) { ReplaceOnce(t, "DS,420", "DN,420\nDS,420"); }, -306,
       "Duplicate data for depot <DN> in <DN,420> line 4 of file\nin file <<dir>tdepots.txt>"},
      {"unknown node after the depots' rows", "city", "tdepots.txt",
       [](std::string& t) { t += "X9,5\n"; }, -309,
       "Not found <X9> in set of stops for charging stations in <X9,5> line 5 of file\n"
       "in file <<dir>tdepots.txt>"},
      {"form_ind 2", "city", "probl.txt",
       [](std::string& t) { ReplaceOnce(t, "2,15000000,2000000,12,1", "2,15000000,2000000,12,2"); },
       -5, "Value 2 is out of range [0,1] in <2,15000000,2000000,12,2> line 6 of file\n"
       "in file <<dir>probl.txt>"},
      {"form_ind -1", "city-options", "probl.txt",
       [](std::string& t) { ReplaceOnce(t, "1,6000000,900000,10,0", "1,6000000,900000,10,-1"); },
       -5, "Value -1 is out of range [0,1] in <1,6000000,900000,10,-1> line 6 of file\n"
       "in file <<dir>probl.txt>"},
      {"obligatory stops with an odd number of rows", "city-options", "nodes_nm.txt",
       [](std::string& t) { ReplaceOnce(t, "E12\nT1,T2\n", "E12\nT1,T2\nE18\n"); }, -1000,
       "Number of rows=3 is not a multiple of 2 in file <<dir>nodes_nm.txt>"},
      {"e-bus list shorter than its values", "city", "routes.txt",
       [](std::string& t) { ReplaceOnce(t, "E18,E12,E9", "E12,E9"); }, -3,
       "Too much data (3 != 2) in <0,0,0> line 54 of file\nin file <<dir>routes.txt>"},
      {"vehicle list shorter than its values", "city", "routes.txt",
       [](std::string& t) { ReplaceOnce(t, "D12,D18\n", "D12\n"); }, -3,
       "Too much data (2 != 1) in <6,2> line 48 of file\nin file <<dir>routes.txt>"},
      {"stop list shorter than its distances", "city", "routes.txt",
       [](std::string& t) { ReplaceOnce(t, "DN,T1,S1,S2,T2,S3,T1", "DN,T1,S1,S2,T2,T1"); }, -3,
       "There is no sufficient data (6 != 5) in <3.2,1.8,2.4,3.1,2.7,3.4> line 28 of file\n"
       "in file <<dir>routes.txt>"},
      {"transformer nodes fewer than their costs", "city", "transf.txt",
       [](std::string& t) { ReplaceOnce(t, "NDN,NT1,NT4,NS1,NS2,NS6", "NDN,NT1,NT4,NS1,NS2"); },
       -3,
       "Too much data (6 != 5) in <0,18000,30000,12000,14000,16000> line 12 of file\n"
       "in file <<dir>transf.txt>"},
      {"station types of a node fewer than their counts", "city", "nodes_st.txt",
       [](std::string& t) { ReplaceOnce(t, "PG,DC\n0,0\n1,2", "PG\n0,0\n1,2"); }, -3,
       "Too much data (2 != 1) in <0,0> line 28 of file\nin file <<dir>nodes_st.txt>"},
      {"charging times beyond the station type's e-buses", "city", "nodes_ch_time.txt",
       [](std::string& t) { ReplaceOnce(t, "NT1\n6,8\n", "NT1\n6,8,9\n"); }, -3,
       "Too much data (3 != 2) in <6,8,9> line 11 of file\nin file <<dir>nodes_ch_time.txt>"},
      {"old charging stations beyond the stops", "city", "croutes.txt",
       [](std::string& t) { ReplaceOnce(t, "DC,-1,-1,-1,-1,-1", "DC,-1,-1,-1,-1,-1,-1"); }, -3,
       "Too much data (7 != 6) in <DC,-1,-1,-1,-1,-1,-1> line 7 of file\n"
       "in file <<dir>croutes.txt>"},
      {"drive indicators beyond the stops", "city-options", "eroutes.txt",
       [&](std::string& t) {
         // Appends one more ",1" to R1's row, making 26 values against the 25 the route expects,
         // so the import returns -3.
         ReplaceOnce(t, "R1\n" + indicators + "\n", "R1\n" + indicators + ",1\n");
       },
       -3,
       "Too much data (26 != 25) in <" + indicators + ",1> line 7 of file\n"
       "in file <<dir>eroutes.txt>"},
      {"CRLF graph with a wrong node type", "city", "graph.txt",
       [](std::string& t) {
         // The edit runs on the text with LF line ends, so ReplaceOnce finds its pattern before
         // the line ends change.
         ReplaceOnce(t, "Theatre,S2,NS2,3", "Theatre,S2,NS2,0");
         t = WithCrlf(t);
       },
       -100,
       "Type 0 of node <S2> is not 1, 2 or 3 in <Theatre,S2,NS2,0> line 11 of file\n"
       "in file <<dir>graph.txt>"},
  };
  // SCOPED_TRACE tags every failure with the case's `what`, because all cases share one test.
  for (const Mutation& c : cases) {
    SCOPED_TRACE(c.what);
    // The directory name includes the example, so city and city-options copies get separate names.
    TempDir dir(std::string("fleet_example_mutation_") + c.example);
    CopyExample(c.example, dir);
    // A null `change` stands for a missing file: the file is deleted instead of edited, which
    // gives the "Cannot open file" case.
    if (c.change) {
      std::string text = dir.Read(c.file);
      c.change(text);
      dir.Write(c.file, text);
    } else {
      // The file's path inside the copy is removed from disk, so Import finds it absent.
      std::filesystem::remove(dir.File(c.file));
    }
    // A leftover "errors.out" is written first. The exact comparison below then fails if Import
    // keeps or appends to old text instead of replacing it.
    dir.Write("errors.out", "stale message\n");
    // The problem reads from the copy's directory, which is also where "errors.out" is written.
    fleetplan::TProblem p(dir.str());
    EXPECT_EQ(p.Import(','), c.code);
    // The table stores each message without its final newline, so one is added here to match the
    // file.
    std::string expected = c.message + "\n";
    const std::string marker = "<dir>";
    // Replaces every "<dir>" with the directory path plus "/". For example "<<dir>cbuses.txt>"
    // becomes "<" + path + "/cbuses.txt>". The search starts again after each replacement until
    // none is left.
    for (size_t at; (at = expected.find(marker)) != std::string::npos;) {
      expected.replace(at, marker.size(), dir.str() + "/");
    }
    // The whole file is compared, so an extra line or trailing text also fails.
    EXPECT_EQ(dir.Read("errors.out"), expected);
  }
}

// Values at the edge of what a table accepts: each change imports without a message.
TEST(FleetExampleMutations, BoundaryValuesImport) {
  // One accepted change: `from` is replaced once by `to` in `file` of a copy of the city example.
  struct Accepted {
    const char* what;
    const char* file;
    const char* from;
    const char* to;
  };
  // These are the edge cases next to the rejected ones above. A cost or budget of 0 imports, while
  // a negative one gives -15 with "less than <0>". Capacity and transformer power of 0 are
  // rejected with "not greater than <0>", so they are not listed here.
  const Accepted cases[] = {
      {"budgets of 0", "probl.txt", "2,15000000,2000000,12,1", "2,0,0,12,1"},
      {"free e-bus", "buses.txt", "E18,135,880000", "E18,135,0"},
      {"free transformer, nothing used", "transf.txt", "TR1,2500,0,1200", "TR1,2500,0,0"},
      {"zero distance", "routes.txt", "3.2,1.8,2.4", "3.2,0,2.4"},
      {"free operation", "routes.txt", "48000,61000", "0,0"},
      {"rows for the other nodes after the depots", "tdepots.txt", "DS,420", "DS,420\nT1,0\nS3,0"},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("fleet_example_boundary");
    CopyExample("city", dir);
    std::string text = dir.Read(c.file);
    // The `from` text must be present in the example for ReplaceOnce to change it.
    ReplaceOnce(text, c.from, c.to);
    dir.Write(c.file, text);
    fleetplan::TProblem p(dir.str());
    // On failure, the problem's own error message is printed next to the unexpected code.
    EXPECT_EQ(p.Import(','), 0) << p.ErrorMessage();
    // The copy starts with no "errors.out", so a file here could only come from this import.
    EXPECT_FALSE(dir.Exists("errors.out"));
  }
}

// Files as other editors save them read the same: each file of an example alone, and all
// of them at once, with Windows line ends or with a UTF-8 byte-order mark in front. The
// import succeeds, leaves no "errors.out" and writes the same tables as the unchanged example.
TEST(FleetExampleMutations, ForeignFileFormsImportTheSame) {
  // A way of saving a file: a name for the trace and a function that rewrites a file's whole text.
  // The lambdas below capture nothing, so they convert to this plain function pointer.
  struct Form {
    std::string name;
    std::string (*change)(const std::string&);
  };
  // The three bytes EF BB BF are the UTF-8 byte-order mark.
  const std::vector<Form> forms = {
      {"CRLF", WithCrlf},
      {"BOM", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
      {"BOM and CRLF", [](const std::string& text) { return "\xEF\xBB\xBF" + WithCrlf(text); }},
      // The mark before a data row, not a comment line: it must not become part of a name.
      {"BOM before the first row", [](const std::string& text) {
         // Moves `at` past each leading line that contains "//", so that `at` points to the first
         // data row.
         size_t at = 0;
         while (at < text.size() && text.substr(at, text.find('\n', at) - at).find("//") != std::string::npos)
           at = text.find('\n', at) + 1;
         // The leading comment lines are dropped and the mark is put before the data row. For
         // example, "// stations\nDepot charger,..." becomes BOM + "Depot charger,...". The test
         // still expects the same written tables as the unchanged example.
         return "\xEF\xBB\xBF" + text.substr(at);
       }},
  };
  // Each name is copied into a std::string so it can be joined with other strings in the trace
  // below.
  for (const std::string example : {"city", "city-options"}) {
    TempDir lf("fleet_example_forms_reference");
    CopyExample(example, lf);
    // The reference is the unchanged example, imported once per example.
    fleetplan::TProblem reference(lf.str());
    ASSERT_EQ(reference.Import(','), 0) << reference.ErrorMessage();
    TempDir refOut("fleet_example_forms_reference_out");
    // The tables written by the reference are the expected output for every form and every choice
    // of files.
    const auto expected = WrittenTables(reference, refOut);
    // The original texts, read from the unchanged copy, are the input each form rewrites. This way
    // forms never stack on one another.
    const auto files = fleet_test::FilesOf(lf.str());
    for (const Form& form : forms) {
      // Every file name is tried alone, then "" once for all files together.
      std::vector<std::string> changes;  // one file, or "" for all files
      for (const auto& [name, content] : files) changes.push_back(name);
      // The empty name stands for "all files" in the filter below.
      changes.push_back("");
      for (const std::string& changed : changes) {
        SCOPED_TRACE(example + " " + form.name + " " + (changed.empty() ? "all files" : changed));
        TempDir dir("fleet_example_forms");
        CopyExample(example, dir);
        // Only the chosen file, or every file when `changed` is empty, is overwritten. The rest
        // keep the example's original text.
        for (const auto& [name, content] : files)
          if (changed.empty() || name == changed) dir.Write(name, form.change(content));
        fleetplan::TProblem p(dir.str());
        // ASSERT ends the whole test on the first failed import, since it returns from the test
        // function.
        ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
        EXPECT_FALSE(dir.Exists("errors.out"));
        TempDir out("fleet_example_forms_out");
        // The two maps must match in file names and in each file's full text.
        EXPECT_EQ(WrittenTables(p, out), expected);
      }
    }
  }
}

}  // namespace
