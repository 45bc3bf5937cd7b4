#include <gtest/gtest.h>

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

}  // namespace
}  // namespace shell
