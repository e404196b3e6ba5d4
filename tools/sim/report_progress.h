// The report's progress on standard error: a bar redrawn in place when standard error is a
// terminal, otherwise one plain line at every tenth of the way (logs and CI stay readable).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace quorlin::sim {

class ProgressBar {
 public:
  // `total` matches; `label` starts every line.
  ProgressBar(long total, std::string label, std::FILE* out = stderr);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void advance(long matches = 1);
  // Shows the end (the bar full, or the last line) once.
  void finish();

 private:
  void draw();
  long total_;
  long done_ = 0;
  std::string label_;
  std::FILE* out_;
  bool terminal_;
  int lastTenth_ = -1;
  bool finished_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace quorlin::sim
