// quorlin-sim replay --matches N --seed S: plays N training matches on the match screen in
// virtual time (every training deck against every other in turn, the local side by the
// mirror chooser or at random in turn), records every event the screen showed and replays
// each recording through the rules core. Prints one JSON line: matches, agreeing, events,
// seconds and the first disagreement (empty when none); exit status 1 when any disagrees.
//
// quorlin-sim replay --records N --seed S: plays N such matches and keeps each as the room
// service records an online match (the local side as the creator, the CPU as the joiner),
// writes the record in its JSON form, reads it back and replays it as the game server checks
// reports; the core's final board, owners, counts and result must be the screen's. Prints one
// JSON line: records, agreeing, seconds and the first divergence; exit status 1 on any.
//
// quorlin-sim replay FILE: re-runs the record of an online match (quorlin-server
// export-match) through the rules core; prints each event, then one JSON line with the
// room, the placements, the core's end and counts, the record's end and claim, and
// "divergence" (empty when the core bears the record out); exit status 1 when it does not,
// 2 when the file is no record.
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>

#include "client/cpu/ai2.h"
#include "client/match/game_mode_script.h"
#include "client/match/match_replay.h"
#include "client/match/room_record_replay.h"
#include "engine/core/log.h"
#include "tools/sim/selfplay_record.h"
#include "tools/sim/sim_command.h"

namespace quorlin::sim {
namespace {

struct ReplayOptions {
  int matches = 10000;
  int records = 0;  // self-play matches to check through match records instead
  std::uint64_t seed = 1;
  std::string file;  // a room's match record instead of self-play
};

void replayRecordFile(const std::string& file, SimContext& context) {
  std::string error;
  auto record = readRoomRecord(file, &error);
  if (!record) {
    std::cerr << error << "\n";
    context.exitCode = 2;
    return;
  }
  const rules::RecordVerdict verdict = replayWithCatalogue(*record);
  for (const rules::Event& e : verdict.events) std::cout << rules::describe(e) << "\n";
  const std::string differs = divergence(*record, verdict);
  const auto winner = verdict.winner();
  nlohmann::ordered_json line{
      {"room", record->room},
      {"placements", record->placements.size()},
      {"core_over", verdict.over},
      {"core_end", matchrecord::endReasonText(matchrecord::endOf(*record, verdict))},
      {"creator_count", verdict.creatorCount},
      {"joiner_count", verdict.joinerCount},
      {"core_winner", winner ? (*winner == rules::Side::player ? 0 : 1) : -1},
      {"record_end", matchrecord::endReasonText(record->end)},
      {"record_claim", record->winner},
      {"divergence", differs}};
  std::cout << line.dump() << "\n";
  if (!differs.empty()) context.exitCode = 1;
}

LocalPlayer localPlayerOf(int match) {
  return match % 3 == 2 ? LocalPlayer::random : LocalPlayer::mirror;
}

void replayRecords(const ReplayOptions& o, SimContext& context) {
  engine::log::setLevel(engine::log::Level::off);
  AI2::shared().traceScores = false;
  MatchHost host(context.catalogueFile.parent_path(), o.seed);
  int agreeing = 0;
  std::string first;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < o.records; ++i) {
    RecordedMatch m =
        recordMatch(host, kTrainingDecks[i % 4], kTrainingDecks[(i / 4) % 4], localPlayerOf(i));
    const std::string room = "selfplay-" + std::to_string(i);
    std::string d = m.finished ? recordDisagreement(m, room) : "the match did not end";
    if (d.empty()) {
      ++agreeing;
    } else if (first.empty()) {
      first = "record " + std::to_string(i) + ": " + d;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  nlohmann::ordered_json line{{"records", o.records},
                              {"agreeing", agreeing},
                              {"seconds", seconds},
                              {"first_divergence", first}};
  std::cout << line.dump() << "\n";
  if (agreeing != o.records) context.exitCode = 1;
}

void runReplay(const ReplayOptions& o, SimContext& context) {
  if (!loadCatalogue(context)) {
    context.exitCode = 2;
    return;
  }
  if (!o.file.empty()) return replayRecordFile(o.file, context);
  if (o.records > 0) return replayRecords(o, context);
  engine::log::setLevel(engine::log::Level::off);
  AI2::shared().traceScores = false;
  MatchHost host(context.catalogueFile.parent_path(), o.seed);
  int agreeing = 0;
  std::size_t events = 0;
  std::string first;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < o.matches; ++i) {
    RecordedMatch m =
        recordMatch(host, kTrainingDecks[i % 4], kTrainingDecks[(i / 4) % 4], localPlayerOf(i));
    events += m.events.size();
    std::string d = m.finished ? disagreementWithCore(m) : "the match did not end";
    if (d.empty()) {
      ++agreeing;
    } else if (first.empty()) {
      first = "match " + std::to_string(i) + ": " + d;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  nlohmann::ordered_json line{{"matches", o.matches},
                              {"agreeing", agreeing},
                              {"events", events},
                              {"seconds", seconds},
                              {"first_disagreement", first}};
  std::cout << line.dump() << "\n";
  if (agreeing != o.matches) context.exitCode = 1;
}

void setupReplayCommand(CLI::App& tool, SimContext& context) {
  auto* command = tool.add_subcommand(
      "replay", "Record matches on the match screen and replay them through the rules core");
  auto options = std::make_shared<ReplayOptions>();
  command->add_option("--matches", options->matches, "matches to record and replay")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  command
      ->add_option("--records", options->records,
                   "self-play matches to check as online match records instead")
      ->check(CLI::PositiveNumber);
  command->add_option("--seed", options->seed, "seed of the random source")->capture_default_str();
  command->add_option("file", options->file,
                      "an online match's record (quorlin-server export-match) to re-run");
  command->callback([&context, options] { runReplay(*options, context); });
}

}  // namespace

QUORLIN_SIM_COMMAND(setupReplayCommand);

}  // namespace quorlin::sim
