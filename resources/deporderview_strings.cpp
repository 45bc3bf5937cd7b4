/*
 * Supplies deporderview's four strings as a static id and text array, exposed as a span that lives
 * as long as the program.
 */
#include "resources/deporderview_resources.h"

namespace resources {
namespace {

constexpr shell::TStringEntry kDeporderviewStrings[] = {
    {1650, "DEPORDERPLAN"},
    {1700, "No solution is found"},
    {1701, "Error in input data. Details are in file <%s%c%s>."},
    {1703, "Error in input data. Details are in file <errors.out>."},
};

}  // namespace

std::span<const shell::TStringEntry> DeporderviewStrings() { return kDeporderviewStrings; }

}  // namespace resources
