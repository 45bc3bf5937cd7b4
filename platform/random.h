#pragma once
#include <cstdint>

namespace platform {

// The program-wide random generator. Every random draw of the system goes through it,
// so a seed gives the same sequence on every machine.
//
// Algorithm: PCG32 (XSH-RR output of a 64-bit LCG), upper 31 bits of each output.
constexpr int32_t kRandLimit = 0x7fffffff;  // Rand() <= kRandLimit, i.e. Rand() < 2^31

void Srand(uint32_t seed);

namespace random_detail {

// The generator's state, touched only by the functions of this header. Rand is defined here so
// that the loops that draw many numbers (the particle swarms) inline it.
inline uint64_t state = 0x853c49e6748fea9bULL;

inline uint32_t NextPcg32(uint64_t& s) {
  const uint64_t old = s;
  s = old * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace random_detail

// The next number, in [0, 2^31).
inline int32_t Rand() { return static_cast<int32_t>(random_detail::NextPcg32(random_detail::state) >> 1); }

// The generator's whole state, to draw a sequence again from where it was (a benchmark
// replays recorded work with the draws it had).
inline uint64_t SaveRandomState() { return random_detail::state; }
inline void RestoreRandomState(uint64_t state) { random_detail::state = state; }

// The draws of one loop that draws many numbers: the same sequence as calling Rand(), from a
// copy of the generator's state that the compiler keeps in a register; the state goes back
// when the run ends. Nothing else may draw while a run is alive.
class RandomRun {
 public:
  RandomRun() : state_(random_detail::state) {}
  ~RandomRun() { random_detail::state = state_; }
  RandomRun(const RandomRun&) = delete;
  RandomRun& operator=(const RandomRun&) = delete;

  int32_t Rand() { return static_cast<int32_t>(random_detail::NextPcg32(state_) >> 1); }

 private:
  uint64_t state_;
};

}  // namespace platform
