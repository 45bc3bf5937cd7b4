#pragma once
#include <string>
#include <string_view>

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

// True when `pdf` is a PDF written to its end: it starts with "%PDF-", ends with "%%EOF"
// (line breaks and spaces after it aside), and the offset after its last "startxref" points
// at the cross-reference section ("xref", or the "<n> <g> obj" of a cross-reference stream).
// A PDF cut short lacks its end; one that lost bytes on the way has its offsets wrong.
bool IsWholePdf(std::string_view pdf);

}  // namespace shell
