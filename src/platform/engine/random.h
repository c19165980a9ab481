#pragma once
// The one shared random generator. Seeded from entropy unless a seed is given.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  Random();                       // from entropy
  explicit Random(uint64_t seed);
  void Seed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float value();  // [0, 1]

 private:
  uint64_t seed_ = 0;
  std::mt19937_64 gen_;
};

}  // namespace engine
