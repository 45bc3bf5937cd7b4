// One textual change to one file of a copy of the example city: each gives its exact code
// and "errors.out" text, and Windows line ends change nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "example_dirs.h"
#include "fleetplan/problem.h"

using fleet_test::CopyExample;
using fleet_test::WrittenTables;
using testing_support::TempDir;

namespace {

// Replaces the only occurrence of `from`; a change that matches twice would test the wrong row.
void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from << " occurs twice";
  text.replace(at, from.size(), to);
}

std::string WithCrlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct Mutation {
  const char* what;
  const char* example;
  const char* file;
  std::function<void(std::string&)> change;  // null: the file is removed
  int code;
  std::string message;  // "errors.out" without its final newline; <dir> is the data directory
};

TEST(FleetExampleMutations, EachGivesItsCodeAndMessage) {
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
      {"CRLF graph with a wrong node type", "city", "graph.txt",
       [](std::string& t) {
         ReplaceOnce(t, "Theatre,S2,NS2,3", "Theatre,S2,NS2,0");
         t = WithCrlf(t);
       },
       -100,
       "Type 0 of node <S2> is not 1, 2 or 3 in <Theatre,S2,NS2,0> line 11 of file\n"
       "in file <<dir>graph.txt>"},
  };
  for (const Mutation& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir(std::string("fleet_example_mutation_") + c.example);
    CopyExample(c.example, dir);
    if (c.change) {
      std::string text = dir.Read(c.file);
      c.change(text);
      dir.Write(c.file, text);
    } else {
      std::filesystem::remove(dir.File(c.file));
    }
    dir.Write("errors.out", "stale message\n");
    fleetplan::TProblem p(dir.str());
    EXPECT_EQ(p.Import(','), c.code);
    std::string expected = c.message + "\n";
    const std::string marker = "<dir>";
    for (size_t at; (at = expected.find(marker)) != std::string::npos;) {
      expected.replace(at, marker.size(), dir.str() + "/");
    }
    EXPECT_EQ(dir.Read("errors.out"), expected);
  }
}

// Files as other editors save them read the same: each file of an example alone, and all
// of them at once, with Windows line ends or with a UTF-8 byte-order mark in front. The
// import succeeds, leaves no "errors.out" and writes the same tables as the unchanged example.
TEST(FleetExampleMutations, ForeignFileFormsImportTheSame) {
  struct Form {
    std::string name;
    std::string (*change)(const std::string&);
  };
  const std::vector<Form> forms = {
      {"CRLF", WithCrlf},
      {"BOM", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
      {"BOM and CRLF", [](const std::string& text) { return "\xEF\xBB\xBF" + WithCrlf(text); }},
      // The mark before a data row, not a comment line: it must not become part of a name.
      {"BOM before the first row", [](const std::string& text) {
         size_t at = 0;
         while (at < text.size() && text.substr(at, text.find('\n', at) - at).find("//") != std::string::npos)
           at = text.find('\n', at) + 1;
         return "\xEF\xBB\xBF" + text.substr(at);
       }},
  };
  for (const std::string example : {"city", "city-options"}) {
    TempDir lf("fleet_example_forms_reference");
    CopyExample(example, lf);
    fleetplan::TProblem reference(lf.str());
    ASSERT_EQ(reference.Import(','), 0) << reference.ErrorMessage();
    TempDir refOut("fleet_example_forms_reference_out");
    const auto expected = WrittenTables(reference, refOut);
    const auto files = fleet_test::FilesOf(lf.str());
    for (const Form& form : forms) {
      std::vector<std::string> changes;  // one file, or "" for all files
      for (const auto& [name, content] : files) changes.push_back(name);
      changes.push_back("");
      for (const std::string& changed : changes) {
        SCOPED_TRACE(example + " " + form.name + " " + (changed.empty() ? "all files" : changed));
        TempDir dir("fleet_example_forms");
        CopyExample(example, dir);
        for (const auto& [name, content] : files)
          if (changed.empty() || name == changed) dir.Write(name, form.change(content));
        fleetplan::TProblem p(dir.str());
        ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
        EXPECT_FALSE(dir.Exists("errors.out"));
        TempDir out("fleet_example_forms_out");
        EXPECT_EQ(WrittenTables(p, out), expected);
      }
    }
  }
}

}  // namespace
