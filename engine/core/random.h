// Seedable source of uniform random draws. One lives in the App; tests seed it.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  // Seeds from the system's entropy.
  Random();
  explicit Random(std::uint64_t seed) { reseed(seed); }

  void reseed(std::uint64_t seed);

  // Uniform integer in [min, max). Returns min when max <= min.
  std::int32_t range(std::int32_t min, std::int32_t max);
  // Uniform float in [min, max]; returns min when max <= min.
  float range(float min, float max);
  // Uniform float in [0, 1).
  float value();

  std::mt19937_64& generator() { return generator_; }

 private:
  std::mt19937_64 generator_;
};

}  // namespace engine
