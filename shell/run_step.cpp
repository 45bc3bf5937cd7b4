#include "shell/run_step.h"

#include <cstdio>
#include <exception>

#include "common/text/file_names.h"
#include "platform/files.h"

namespace shell {
namespace {

void ReportUnexpectedFailure(std::string dataDir, const char* what) {
  platform::FilePtr file = platform::OpenFile(common::MakeFileName(dataDir, "errors.out"), "w");
  if (file) std::fprintf(file.get(), "Internal error: %s\n", what);
}

}  // namespace

int RunDriverCaught(const std::function<int()>& driver, const std::string& dataDir) {
  try {
    return driver();
  } catch (const std::exception& e) {
    ReportUnexpectedFailure(dataDir, e.what());
  } catch (...) {
    ReportUnexpectedFailure(dataDir, "unknown exception");
  }
  return kUnexpectedFailure;
}

std::string WithoutTrailingSlash(const std::string& dir) {
  std::string trimmed = dir;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed == "/") trimmed.clear();
  return trimmed;
}

}  // namespace shell
