#pragma once
#include <string>

namespace shell {

// The print job of a report is named by the report's file name (without its directory): a
// dialog that builds its suggested file from the job's name then suggests a writable file,
// never "<home>/<the report's full path>.pdf".
std::string PrintJobName(const std::string& reportPath);

// The PDF file a print of the report suggests: beside the report, with the report's
// extension replaced by ".pdf" ("data/solution.out" -> "data/solution.pdf"); a report that
// is itself a ".pdf" file keeps its name and gains ".pdf", so that printing never writes
// over the report.
std::string PdfBesideReport(const std::string& reportPath);

}  // namespace shell
