// Matches of one deck against another through the match screen in virtual time, spread over
// forked worker processes. The campaign's ramp and its stage search measure with the same
// code, so a pair measured by the search is the pair the ramp reports.
//
// A pair's matches are cut into chunks of `kChunkMatches`; chunk c of every pair is played on
// a fresh host seeded from (seed, c), with the CPU's chooser as at application start. A pair's
// result thus depends only on its two decks, the match count and the seed: never on the other
// pairs, their order or the number of workers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorlin::sim {

struct PairResult {
  int wins = 0, losses = 0, draws = 0;
  // The share of decided matches `deck` won.
  double share() const { return wins + losses > 0 ? double(wins) / (wins + losses) : 0; }
  PairResult& operator+=(const PairResult& o);
  bool operator==(const PairResult&) const = default;
};

struct PairJob {
  std::string deck;
  std::string against;
};

struct PairMeasure {
  int matches = 2000;  // per pair, half with each deck on the local side
  std::uint64_t seed = 1;
  int workers = 1;  // forked processes at once
  // Even, so each deck is local in half of every chunk; short enough to keep the workers
  // busy, long enough that starting a host is small beside its matches.
  int chunkMatches = 200;
  // Chunks before this one are left out: a measure of the first chunks and one of the rest add
  // up to the whole measure.
  int firstChunk = 0;
};

// Workers for a measure when none are asked for: the machine's cores, at most 8.
int defaultWorkers();

// Every job's result, in job order. REQUIRES a loaded catalogue. Throws std::runtime_error
// when a worker cannot be started or fails.
std::vector<PairResult> measurePairs(const std::filesystem::path& assetsDir,
                                     const std::vector<PairJob>& jobs, const PairMeasure& how);

}  // namespace quorlin::sim
