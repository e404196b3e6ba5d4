// GameScript: the replay of an online match's record on the match screen. The record's
// placements land in their order, each after its turn's start effects, and resolve through
// the same routines as a match's; when the last one has played, the result panel shows the
// creator's result. In a headless run without automation the client then quits.
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/match_sounds.h"
#include "client/match/record_playback.h"
#include "client/match/room_record_replay.h"
#include "client/online/rating_utils.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace quorlin {

namespace {

// Holds the record between startReplay and PlayRecord. It lives outside any scene object, so it
// survives the scene load in between.
std::optional<matchrecord::RoomRecord>& waiting() {
  static std::optional<matchrecord::RoomRecord> record;
  return record;
}
double& pauseSeconds() {
  static double pause = RecordPlayback::kNormalPause;
  return pause;
}
bool& quits() {
  static bool quit = false;
  return quit;
}

}  // namespace

void RecordPlayback::set(matchrecord::RoomRecord record, double pause, bool quitAtEnd) {
  waiting() = std::move(record);
  pauseSeconds() = pause;
  quits() = quitAtEnd;
}
bool RecordPlayback::pending() { return waiting().has_value(); }
std::optional<matchrecord::RoomRecord> RecordPlayback::take() {
  // The exchange leaves the store empty, so a record plays once: a second PlayRecord without a new
  // set() finds nothing and returns at once.
  return std::exchange(waiting(), std::nullopt);
}
double RecordPlayback::pause() { return pauseSeconds(); }
bool RecordPlayback::quitAtEnd() { return quits(); }
// set() stores a default-built record, which would still count as pending. The reset() after it
// empties the store, so the order matters.
void RecordPlayback::reset() { set({}, kNormalPause, false), waiting().reset(); }

void startReplay(matchrecord::RoomRecord record, bool fast, bool quitAtEnd) {
  // The record and its options go in before the scene load, so they are already waiting when the
  // match screen asks for them.
  RecordPlayback::set(std::move(record),
                      fast ? RecordPlayback::kFastPause : RecordPlayback::kNormalPause, quitAtEnd);
  engine::scenes().loadScene("Game");
}

engine::Routine GameScript::PlayRecord() {
  std::optional<matchrecord::RoomRecord> taken = RecordPlayback::take();
  if (!taken) co_return;
  // The record moves into the routine's own frame. The references to its players and placements
  // below stay valid across the waits for that reason.
  const matchrecord::RoomRecord record = std::move(*taken);
  const double pause = RecordPlayback::pause();
  replaying = true;
  isMultiplayer = false;
  // Side 0 of a record is its creator, shown as the local side; a placement with side 0 therefore
  // lands from the local hand and one with side 1 from the enemy's.
  whoAmI = 0;
  const matchrecord::RecordPlayer& creator = record.players[0];
  const matchrecord::RecordPlayer& joiner = record.players[1];
  if (MyNameText) MyNameText->text = upperName(creator.name);
  if (EnemyNameText) EnemyNameText->text = upperName(joiner.name);
  for (auto [label, badge, rating] : {std::tuple{MyRank, MyBadge, creator.rating},
                                      std::tuple{EnemyRank, EnemyBadge, joiner.rating}}) {
    const std::int32_t rank = Utils::GetRankFromElo(rating);
    if (label) label->text = record.mode == kModeArena ? "" : std::to_string(rank);
    if (badge)
      badge->sprite = record.mode == kModeArena ? ArenaRankIcon : Utils::GetBadgeFromRank(rank);
  }
  if (engine::Node* timer = canvas ? canvas->findDeep("TimerBox") : nullptr)
    timer->setActive(false);
  waterZone = record.zones[0], fireZone = record.zones[1];
  waterZone1 = record.zones[2], fireZone1 = record.zones[3];
  placeZoneMarkers();
  // A negative starting side becomes 0, so the creator is then shown as the starting player.
  startingplayer = playerTurn = std::max(record.starting, 0);
  matchStarted = true;
  turnPhase = 1;
  engine::log::info("Replay of room {}: {} placements", record.room, record.placements.size());

  for (const matchrecord::RecordPlacement& p : record.placements) {
    co_await engine::wait(pause);
    // The side changes before the turn's start effects run, because isLocalTurn() compares
    // playerTurn with whoAmI.
    playerTurn = p.side;
    turnStarted();
    EotEvents();
    // A passed turn still had its pause and start effects, but it takes no card off either count
    // and resolves nothing.
    if (p.card == -1 && p.slot == -1) continue;  // a turn passed
    const bool local = p.side == 0;
    (local ? myCardsLeft : enemyCardsLeft) -= 1;
    if (MyHandText) MyHandText->text = std::to_string(myCardsLeft);
    if (EnemyHandText) EnemyHandText->text = std::to_string(enemyCardsLeft);
    CardScript* card = landRecordedCard(p.card, p.slot, local);
    if (!card) {
      engine::log::error("Replay stops: placement {} of card {} on slot {} cannot be played",
                         p.move, p.card, p.slot);
      // Leaving the loop does not end the routine: the points are still counted from the cards
      // landed so far and the result panel still opens.
      break;
    }
    playMatchSound("card_place");
    // The flag must be up before the resolution starts, since that ends in either the next phase
    // or the end of the match.
    if (p.lastCard) isGameOver = true;
    CheckPlayedCard(card->card, p.slot);
    // CheckPlayedCard returns while its routine is still running. Without this wait the next
    // placement could land in the middle of a chain of captures.
    co_await engine::until([this] { return !resolving; });
  }
  countPoints();
  const rules::RecordVerdict verdict = replayWithCatalogue(record);
  // The creator's result: the board's when it ended the match, else the claim.
  const int winner =
      verdict.over ? (verdict.winner() ? (*verdict.winner() == rules::Side::player ? 0 : 1) : -1)
                   : record.winner;
  // Turns the winning side into the creator's result: -1 becomes 2 (draw), 0 stays 0 (victory) and
  // 1 stays 1 (defeat).
  iWin = winner < 0 ? 2 : winner == 0 ? 0 : 1;
  matchEnded = true;
  engine::log::info("Replay ended: {} {} - {} {}, {}; {}", creator.name, points_Player,
                    points_Enemy, joiner.name,
                    matchrecord::endReasonText(matchrecord::endOf(record, verdict)),
                    divergence(record, verdict).empty() ? "the rules core agrees with the record"
                                                        : divergence(record, verdict));
  co_await ShowReplayOverScreen();
  // Quitting comes after the panel's routine has finished, so the result is shown first.
  if (RecordPlayback::quitAtEnd()) engine::app().quit();
}

}  // namespace quorlin
