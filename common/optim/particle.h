#pragma once
#include <span>
#include <vector>

namespace common {

// One particle of the single-objective swarm: position, velocity and the best position it
// has visited, with the last value and the best value.
class Particle {
 public:
  virtual ~Particle() = default;

  // Sizes the arrays (all 0) and sets the value and the best value to `start`.
  void Init(int dimension, float start);

  std::span<float> GetPosition() { return {store_.data(), Size()}; }
  std::span<const float> GetPosition() const { return {store_.data(), Size()}; }
  std::span<float> GetVelocity() { return {store_.data() + Size(), Size()}; }
  std::span<const float> GetVelocity() const { return {store_.data() + Size(), Size()}; }
  std::span<float> GetBestPosition() { return {store_.data() + 2 * Size(), Size()}; }
  std::span<const float> GetBestPosition() const { return {store_.data() + 2 * Size(), Size()}; }
  float GetValue() const { return value_; }
  float GetBestValue() const { return bestValue_; }

  // Copy a whole array in (a shorter array copies what it holds).
  void SetPosition(std::span<const float> x);
  void SetBestPosition(std::span<const float> x);
  void SetVelocity(std::span<const float> v);

  // Stores the value; when it is strictly better than the best value (smaller when
  // minimising) it becomes the best value and the position the best position.
  void SetValue(float v, bool minimise);

 private:
  size_t Size() const { return static_cast<size_t>(dimension_); }

  int dimension_ = 0;
  std::vector<float> store_;  // position | velocity | best position
  float value_ = 0.0f;  // of the last evaluation
  float bestValue_ = 0.0f;  // best value seen, at the best position
};

}  // namespace common
