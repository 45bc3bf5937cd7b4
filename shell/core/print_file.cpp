#include "shell/core/print_file.h"

#include <string_view>

#include "common/text/file_names.h"

namespace shell {

std::string PrintJobName(const std::string& reportPath) {
  return reportPath.substr(static_cast<size_t>(common::LastSlashPos(reportPath) + 1));
}

std::string PdfBesideReport(const std::string& reportPath) {
  const size_t nameStart = static_cast<size_t>(common::LastSlashPos(reportPath) + 1);
  const size_t dot = reportPath.rfind('.');
  // A dot that starts the file name (".out") begins no extension.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  if (hasExtension && std::string_view(reportPath).substr(dot) == ".pdf") return reportPath + ".pdf";
  return (hasExtension ? reportPath.substr(0, dot) : reportPath) + ".pdf";
}

}  // namespace shell
