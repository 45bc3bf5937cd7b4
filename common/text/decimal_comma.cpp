#include "common/text/decimal_comma.h"

namespace common {
namespace {
bool decimalComma = false;  // every program is single-threaded
}  // namespace

void SetDecimalComma(bool on) { decimalComma = on; }
bool GetDecimalComma() { return decimalComma; }

}  // namespace common
