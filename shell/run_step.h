#pragma once
// What the programs' run steps share: the driver run without letting a failure escape, and
// the data directory as the messages that point to "errors.out" name it.
#include <functional>
#include <string>

namespace shell {

// Result of a run step whose driver failed unexpectedly (its text is in "errors.out").
inline constexpr int kUnexpectedFailure = -900;

// Runs the driver and returns its code. A failure that escapes it goes to "errors.out" of the
// data directory as the driver left it (the current directory when it is empty) as
// "Internal error: <what>", and the code is kUnexpectedFailure.
int RunDriverCaught(const std::function<int()>& driver, const std::string& dataDir);

// The directory without its trailing '/', so that a message joins it to "errors.out" with
// one '/'; "/" alone gives an empty text.
std::string WithoutTrailingSlash(const std::string& dir);

}  // namespace shell
