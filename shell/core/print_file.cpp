/*
 * Derives names for printing a report (the job name and the PDF suggested beside the report) and
 * checks that a written PDF is complete. IsWholePdf reads the number after the last "startxref"
 * and confirms that this offset lands, before that keyword, on either an "xref" table or an object
 * header.
 */
#include "shell/core/print_file.h"

#include <cctype>
#include <string_view>

#include "common/text/file_names.h"

namespace shell {

std::string PrintJobName(const std::string& reportPath) {
  // Adding one to the last slash's position skips the slash, so only the file name stays.
  return reportPath.substr(static_cast<size_t>(common::LastSlashPos(reportPath) + 1));
}

std::string PdfBesideReport(const std::string& reportPath) {
  const size_t nameStart = static_cast<size_t>(common::LastSlashPos(reportPath) + 1);
  const size_t dot = reportPath.rfind('.');
  // A dot that starts the file name (".out") begins no extension.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  // "report.pdf" becomes "report.pdf.pdf", never itself.
  if (hasExtension && std::string_view(reportPath).substr(dot) == ".pdf") return reportPath + ".pdf";
  // Without an extension the whole path gains ".pdf": "data/.out" gives "data/.out.pdf".
  return (hasExtension ? reportPath.substr(0, dot) : reportPath) + ".pdf";
}

namespace {

// NUL counts as white space here, so zero bytes after "%%EOF" are stripped along with line breaks.
bool IsPdfSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Skips the digits at `at`; false when there are none.
bool SkipDigits(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at > start;
}

// "<n> <g> obj" at the start of `text`.
bool StartsWithObjectHeader(std::string_view text) {
  size_t at = 0;
  if (!SkipDigits(text, at) || at >= text.size() || text[at++] != ' ') return false;
  if (!SkipDigits(text, at) || at >= text.size() || text[at++] != ' ') return false;
  // Exactly one space is allowed between the fields: "12 0 obj" passes, "12  0 obj" does not.
  return text.substr(at).starts_with("obj");
}

}  // namespace

bool IsWholePdf(std::string_view pdf) {
  if (!pdf.starts_with("%PDF-")) return false;
  while (!pdf.empty() && IsPdfSpace(pdf.back())) pdf.remove_suffix(1);
  const size_t keyword = pdf.rfind("startxref");
  if (keyword == std::string_view::npos) return false;
  size_t at = keyword + 9;
  while (at < pdf.size() && IsPdfSpace(pdf[at])) ++at;
  const size_t digits = at;
  // An offset of more than 15 digits is refused before its value is built.
  if (!SkipDigits(pdf, at) || at - digits > 15) return false;
  size_t offset = 0;
  for (size_t k = digits; k < at; ++k) offset = offset * 10 + static_cast<size_t>(pdf[k] - '0');
  while (at < pdf.size() && IsPdfSpace(pdf[at])) ++at;
  if (pdf.substr(at) != "%%EOF") return false;
  // The offset has to lie before the keyword, so the section taken below ends at "startxref".
  if (offset >= keyword) return false;
  const std::string_view section = pdf.substr(offset, keyword - offset);
  return section.starts_with("xref") || StartsWithObjectHeader(section);
}

}  // namespace shell
