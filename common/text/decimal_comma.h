#pragma once

namespace common {

// The program-wide decimal-comma flag, off at start: when on, formatted numbers carry ','
// in place of '.', and texts are parsed with every ',' taken as '.'.
void SetDecimalComma(bool on);
bool GetDecimalComma();

}  // namespace common
