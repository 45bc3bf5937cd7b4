#pragma once
#include <cstdint>

namespace platform {

// The program-wide random generator. Every random draw of the system goes through it,
// so a seed gives the same sequence on every machine.
//
// Algorithm: PCG32 (XSH-RR output of a 64-bit LCG), upper 31 bits of each output.
constexpr int32_t kRandLimit = 0x7fffffff;  // Rand() <= kRandLimit, i.e. Rand() < 2^31

void Srand(uint32_t seed);
int32_t Rand();  // in [0, 2^31)

}  // namespace platform
