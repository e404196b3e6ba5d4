/*
 * Counts played matches and turns the count into a progress display with a time estimate.
 * advance() and finish() both go through draw(), which chooses between a redrawn bar and printed
 * tenths by what the constructor learned about the stream. The total is raised to at least 1
 * there, so draw() can divide by it.
 */
#include "tools/sim/report_progress.h"

#include <unistd.h>

#include <algorithm>

namespace quorlin::sim {

ProgressBar::ProgressBar(long total, std::string label, std::FILE* out)
    : total_(std::max(1L, total)),
      label_(std::move(label)),
      out_(out),
      terminal_(::isatty(::fileno(out)) == 1) {}

void ProgressBar::advance(long matches) {
  done_ += matches;
  draw();
}

void ProgressBar::finish() {
  if (finished_) return;
  // Lifting the count to the total gets the last redraw past the 50 ms limit in draw().
  done_ = std::max(done_, total_);
  draw();
  if (terminal_) std::fputc('\n', out_);
  std::fflush(out_);
  finished_ = true;
}

void ProgressBar::draw() {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double part = std::min(1.0, static_cast<double>(done_) / total_);
  if (!terminal_) {
    const int tenth = static_cast<int>(part * 10);
    if (tenth == lastTenth_) return;
    lastTenth_ = tenth;
    std::fprintf(out_, "%s: %d%% (%ld of %ld matches, %.0f s)\n", label_.c_str(), tenth * 10,
                 std::min(done_, total_), total_, seconds);
    std::fflush(out_);
    return;
  }
  // A terminal redraws at most 20 times a second, and always at the end.
  if (done_ < total_ && now - lastDraw_ < std::chrono::milliseconds(50)) return;
  lastDraw_ = now;
  constexpr int kWidth = 40;
  const int filled = static_cast<int>(part * kWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kWidth, '.');
  // Assumes a steady pace: 30 s at part 0.25 predicts 120 s in all, so 90 s left.
  const double left = part > 0 ? seconds / part - seconds : 0;
  std::fprintf(out_, "\r%s [%s] %3d%% %ld/%ld matches, %.0f s left ", label_.c_str(), bar.c_str(),
               static_cast<int>(part * 100), std::min(done_, total_), total_, left);
  std::fflush(out_);
}

}  // namespace quorlin::sim
