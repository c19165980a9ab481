#include "platform/engine/random.h"

namespace engine {

Random::Random() {
  std::random_device rd;
  Seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  seed_ = seed;
  gen_.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Rejection sampling keeps every value equally likely and the sequence the same for a seed
  // on every standard library.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t r;
  do {
    r = gen_();
  } while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::value() {
  return static_cast<float>(static_cast<double>(gen_() >> 11) / static_cast<double>((1ull << 53) - 1));
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
