/*
 * Cuts the jobs into chunks, plays each chunk in a forked child and adds the counts it sends
 * through its own pipe to its job's result. The parent forks until `workers` children run or no
 * chunk is left, then waits for one to end. Children may end in any order: the pid leads back to
 * the chunk, and sums do not depend on order.
 */
#include "tools/sim/pair_play.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <thread>

#include "client/cpu/ai2.h"
#include "client/match/headless_match.h"
#include "engine/core/log.h"

namespace quorlin::sim {

PairResult& PairResult::operator+=(const PairResult& o) {
  wins += o.wins;
  losses += o.losses;
  draws += o.draws;
  return *this;
}

// hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1.
int defaultWorkers() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

namespace {

struct Chunk {
  std::size_t job;
  int index;  // within its pair: picks the seed
  int matches;
};

// One chunk on a fresh host: the process-wide CPU chooser keeps counters across matches (as
// in the game), so it starts over too, else a chunk would depend on what ran before it.
PairResult playChunk(const std::filesystem::path& assetsDir, const PairJob& job, const Chunk& c,
                     std::uint64_t seed) {
  AI2::shared().reset();
  AI2::shared().traceScores = false;
  MatchHost host(assetsDir, seed * 1000003 + static_cast<std::uint64_t>(c.index));
  PairResult r;
  for (int i = 0; i < c.matches; ++i) {
    // The decks swap sides each match. At i = 1 `deck` is the CPU's, so iWin 1 gives (false ==
    // false), a win for `deck`.
    const bool local = i % 2 == 0;
    MatchOutcome o = local ? host.play(job.deck, job.against, LocalPlayer::mirror)
                           : host.play(job.against, job.deck, LocalPlayer::mirror);
    // An unfinished match counts as a draw, so the three counts add up to the chunk's matches.
    if (!o.finished || o.iWin == 2) {
      ++r.draws;
    } else if ((o.iWin == 0) == local) {
      ++r.wins;
    } else {
      ++r.losses;
    }
  }
  return r;
}

struct Running {
  std::size_t chunk;
  int fd;
};

}  // namespace

std::vector<PairResult> measurePairs(const std::filesystem::path& assetsDir,
                                     const std::vector<PairJob>& jobs, const PairMeasure& how) {
  std::vector<Chunk> chunks;
  const int size = std::max(1, how.chunkMatches);
  // With 500 matches and size 200 the chunks are 200, 200 and 100, indexed 0 to 2. firstChunk 1
  // keeps the last two with their indexes, hence their seeds.
  for (std::size_t j = 0; j < jobs.size(); ++j)
    for (int done = 0, index = 0; done < how.matches; done += size, ++index)
      if (index >= how.firstChunk) chunks.push_back({j, index, std::min(size, how.matches - done)});
  std::vector<PairResult> results(jobs.size());
  std::map<pid_t, Running> running;
  std::size_t next = 0;
  const auto workers = static_cast<std::size_t>(std::max(1, how.workers));
  while (next < chunks.size() || !running.empty()) {
    if (next < chunks.size() && running.size() < workers) {
      int pipeFds[2];
      if (pipe(pipeFds) != 0) throw std::runtime_error("no pipe for a match worker");
      const pid_t pid = fork();
      if (pid < 0) throw std::runtime_error("no match worker");
      if (pid == 0) {
        close(pipeFds[0]);
        engine::log::setLevel(engine::log::Level::off);
        const Chunk& c = chunks[next];
        const PairResult r = playChunk(assetsDir, jobs[c.job], c, how.seed);
        const std::array<int, 3> counts{r.wins, r.losses, r.draws};
        const bool sent = write(pipeFds[1], counts.data(), sizeof counts) == sizeof counts;
        // _exit skips the exit handlers and stream buffers copied from the parent, whose pending
        // output would otherwise appear twice.
        _exit(sent ? 0 : 1);
      }
      // With the parent's write end closed, a child that died without writing gives end of file
      // below instead of a read that blocks.
      close(pipeFds[1]);
      running[pid] = {next, pipeFds[0]};
      ++next;
      continue;
    }
    // A worker writes its counts (smaller than a pipe's buffer) before it ends.
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    auto it = running.find(pid);
    if (it == running.end()) throw std::runtime_error("lost a match worker");
    std::array<int, 3> counts{};
    const ssize_t got = read(it->second.fd, counts.data(), sizeof counts);
    close(it->second.fd);
    if (got != sizeof counts || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("a match worker failed");
    results[chunks[it->second.chunk].job] += PairResult{counts[0], counts[1], counts[2]};
    running.erase(it);
  }
  return results;
}

}  // namespace quorlin::sim
