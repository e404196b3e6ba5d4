// Clocks behind the App's engine time. Real time follows the monotonic system clock;
// virtual time moves only when told to, so tests and the simulator run whole matches
// without waiting.
#pragma once

#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the clock started.
  virtual double now() const = 0;
  virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  bool isVirtual() const override { return false; }

 private:
  std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
 public:
  double now() const override { return now_; }
  bool isVirtual() const override { return true; }
  void advance(double seconds) {
    if (seconds > 0) now_ += seconds;
  }
  void set(double seconds) { now_ = seconds; }

 private:
  double now_ = 0;
};

}  // namespace engine
