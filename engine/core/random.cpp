/*
 * Feeds integer and float draws from one shared generator, so the same seed and the same order of
 * calls repeat the same results within a build.
 */
#include "engine/core/random.h"

namespace engine {

Random::Random() {
  std::random_device device;
  // Widening before the shift keeps the first draw in the upper 32 bits.
  reseed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

void Random::reseed(std::uint64_t seed) { generator_.seed(seed); }

std::int32_t Random::range(std::int32_t min, std::int32_t max) {
  if (max <= min) return min;
  // The distribution includes both ends, so range(0, 3) draws from 0 to 2.
  std::uniform_int_distribution<std::int64_t> d(min, static_cast<std::int64_t>(max) - 1);
  return static_cast<std::int32_t>(d(generator_));
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(generator_);
}

float Random::value() {
  // generate_canonical may return exactly 1 for floats; keep the documented [0, 1).
  float v = std::generate_canonical<float, 24>(generator_);
  return v < 1.f ? v : 0.f;
}

}  // namespace engine
