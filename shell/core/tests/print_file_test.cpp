#include <gtest/gtest.h>

#include <string>

#include "shell/core/print_file.h"

namespace shell {
namespace {

// The job is named by the report's file name, and the PDF is suggested beside the report:
// never a path that glues the report's full path to another directory.
TEST(PrintFile, TheJobIsNamedByTheFileAndThePdfStandsBesideTheReport) {
  const struct {
    const char* report;
    const char* job;
    const char* pdf;
  } cases[] = {
      {"/srv/plans/depot3/solution.out", "solution.out", "/srv/plans/depot3/solution.pdf"},
      {"data/deporder.out", "deporder.out", "data/deporder.pdf"},
      {"solution.out", "solution.out", "solution.pdf"},
      {"/data.v2/report", "report", "/data.v2/report.pdf"},       // a dot of a directory is no extension
      {"/data/archive.2024.out", "archive.2024.out", "/data/archive.2024.pdf"},
      {"/data/.out", ".out", "/data/.out.pdf"},                   // a leading dot starts no extension
      {"/data/plan.pdf", "plan.pdf", "/data/plan.pdf.pdf"},       // never the report itself
      {"C:\\plans\\solution.out", "solution.out", "C:\\plans\\solution.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(PrintJobName(c.report), c.job);
    EXPECT_EQ(PdfBesideReport(c.report), c.pdf);
  }
}

// A small PDF whose "startxref" names the offset of its cross-reference section (`section`,
// which follows one object).
std::string SmallPdf(const std::string& section, const std::string& end = "%%EOF\n") {
  const std::string head = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  return head + section + "trailer\n<< /Size 2 /Root 1 0 R >>\nstartxref\n" + std::to_string(head.size()) + "\n" + end;
}

// A PDF is whole when it runs to its "%%EOF" and its cross-reference offset is right: any cut
// before the end, or a byte lost on the way, is told; what follows "%%EOF" as white space is not.
TEST(PrintFile, AWholePdfIsToldFromOneCutShortOrWithAGap) {
  const std::string table = "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n";
  const std::string whole = SmallPdf(table);
  const struct {
    const char* what;
    std::string pdf;
    bool whole;
  } cases[] = {
      {"whole", whole, true},
      {"CR LF and spaces after the end", SmallPdf(table, "%%EOF\r\n  \n"), true},
      {"no line break after the end", SmallPdf(table, "%%EOF"), true},
      {"a cross-reference stream", SmallPdf("2 0 obj\n<< /Type /XRef >>\nstream\nendstream\nendobj\n"), true},
      {"empty", "", false},
      {"the start lost", whole.substr(1), false},
      {"a byte lost before the section", whole.substr(0, 20) + whole.substr(21), false},
      {"text after the end", SmallPdf(table, "%%EOF\ngarbage\n"), false},
      {"an offset past the file", SmallPdf(table).replace(whole.rfind("startxref\n") + 10, 2, "99999"), false},
      {"no offset", SmallPdf(table).replace(whole.rfind("startxref\n") + 10, 2, ""), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsWholePdf(c.pdf), c.whole);
  }
  // Every cut before the end of "%%EOF".
  for (size_t size = 0; size + 1 < whole.size(); ++size) {
    EXPECT_FALSE(IsWholePdf(std::string_view(whole).substr(0, size))) << size;
  }
}

}  // namespace
}  // namespace shell
