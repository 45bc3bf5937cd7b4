#pragma once
#include <span>
#include <vector>

#include "common/optim/optimizer_callbacks.h"

namespace common {

// One particle of the multi-objective swarm: position, velocity and best position, with the
// objective vector of its last evaluation and the best one it has seen (minimisation form).
class MParticle {
 public:
  virtual ~MParticle() = default;

  // Sizes the arrays (positions and velocity 0) and sets the objectives and the best
  // objectives to `start`.
  void Init(int dimension, int functions, float start);

  std::span<float> GetPosition() { return Slice(0, Dim()); }
  std::span<const float> GetPosition() const { return Slice(0, Dim()); }
  std::span<float> GetVelocity() { return Slice(Dim(), Dim()); }
  std::span<const float> GetVelocity() const { return Slice(Dim(), Dim()); }
  std::span<float> GetBestPosition() { return Slice(2 * Dim(), Dim()); }
  std::span<const float> GetBestPosition() const { return Slice(2 * Dim(), Dim()); }
  std::span<float> GetObjectives() { return Slice(3 * Dim(), Fun()); }
  std::span<const float> GetObjectives() const { return Slice(3 * Dim(), Fun()); }
  std::span<float> GetBestObjectives() { return Slice(3 * Dim() + Fun(), Fun()); }
  std::span<const float> GetBestObjectives() const { return Slice(3 * Dim() + Fun(), Fun()); }

  // Copy arrays in (a shorter array copies what it holds).
  void SetPosition(std::span<const float> x);
  void SetBestPosition(std::span<const float> x);
  void SetVelocity(std::span<const float> v);
  void SetState(std::span<const float> position, std::span<const float> objectives);
  // Position and objectives into / from a particle of the same shape; false otherwise.
  bool CopyTo(MParticle& other) const;
  bool CopyFrom(const MParticle& other);

  // The objectives become `objectives`; when compare(best, new) is 0 (the new vector is at
  // least as good everywhere, or a tie-break chose it) the best objectives and the best
  // position take the new ones.
  void UpdateBest(void* data, std::span<const float> objectives, ParetoCompareFn compareRnd);

 private:
  size_t Dim() const { return static_cast<size_t>(dimension_); }
  size_t Fun() const { return static_cast<size_t>(functions_); }
  std::span<float> Slice(size_t offset, size_t size) { return {store_.data() + offset, size}; }
  std::span<const float> Slice(size_t offset, size_t size) const { return {store_.data() + offset, size}; }

  int dimension_ = 0;
  int functions_ = 0;  // objectives per vector
  // position | velocity | best position | objectives | best objectives
  std::vector<float> store_;
};

}  // namespace common
