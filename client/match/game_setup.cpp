// GameScript: the match screen's entry and the preparation of a match against the CPU.
#include <utf8proc.h>

#include <algorithm>

#include "client/match/coin_script.h"
#include "client/match/deck.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/record_playback.h"
#include "client/online/rating_utils.h"
#include "client/profile/profile_keys.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/services/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace quorlin {

// Upper case of a name in any script; text that is not UTF-8 is kept as it is.
std::string upperName(std::string_view name) {
  std::string out;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(name.data());
  utf8proc_ssize_t at = 0, size = static_cast<utf8proc_ssize_t>(name.size());
  while (at < size) {
    // utf8proc_iterate returns how many bytes the code point took, or a negative error. On an
    // error the partly built result is dropped and the whole name comes back unchanged, so a name
    // is never half converted.
    utf8proc_int32_t codepoint;
    utf8proc_ssize_t read = utf8proc_iterate(bytes + at, size - at, &codepoint);
    if (read <= 0) return std::string(name);
    // Four bytes hold the longest UTF-8 sequence. Each code point is mapped to a single one, but
    // its byte length may change, so the result is built separately and not written over the
    // input.
    utf8proc_uint8_t buffer[4];
    utf8proc_ssize_t written = utf8proc_encode_char(utf8proc_toupper(codepoint), buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(written));
    at += read;
  }
  return out;
}

namespace {

void setText(engine::ui::Text* text, std::string value) {
  if (text) text->text = std::move(value);
}

// Indexed by the number ChooseBG draws, so the border colour and the background picture go
// together. A new background needs a new entry here as well as a wider range there.
const engine::Color kBorderColors[3] = {engine::Color::rgb(236, 49, 86),
                                        engine::Color::rgb(255, 142, 58),
                                        engine::Color::rgb(83, 206, 98)};

}  // namespace

void GameScript::onEnable() {
  // A match keeps its clock and its room going while the app is in the background.
  engine::app().setRunInBackground(true);
  if (CardPrefabToMove) CardPrefabToMove->setLocalPosition({-1000, -1000});
}

void GameScript::onDisable() { engine::app().setRunInBackground(false); }

void GameScript::start() {
  auto& random = engine::app().random();
  // The upper bound of range is left out, as its use for array indexes in ChooseBG shows, so this
  // gives 6 to 10.
  TIME_CREATION_ROOM = random.range(6, 11);
  engine::app().setKeepScreenAwake(true);
  matchStarted = matchEnded = isGameOver = false;
  IDMove = 0;
  ChooseBG();
  if (VideoRewordButton) VideoRewordButton->interactable = false;

  // The choice made before the match arrives in static members of GameModeScript. It is copied
  // before the profile is read because gameMode decides which of the two ratings becomes myElo.
  isMultiplayer = GameModeScript::isMultiplayer;
  gameMode = GameModeScript::gameMode;
  myID = profile::read(profile::keys::Id);
  myName = profile::read(profile::keys::Name);
  myElo = profile::read(gameMode == kModeArena ? profile::keys::EloArena : profile::keys::Elo);

  // A pending recording goes first, whatever mode was chosen; neither the CPU match nor the online
  // connection is then started here.
  if (RecordPlayback::pending()) {
    startRoutine(PlayRecord());
  } else if (!isMultiplayer) {
    PrepareForSinglePlayer();
  } else {
    if (engine::Node* waiting = canvas ? canvas->findDeep("WaitingPanel") : nullptr)
      waiting->setActive(true);
    handOver("ConnectToRoomService");
  }
}

void GameScript::ChooseBG() {
  // A campaign match keeps the background and border it already has.
  if (GameModeScript::gameMode == kModeCampaign) return;
  const std::int32_t n = engine::app().random().range(0, 3);
  if (background)
    if (auto* image = background->getComponent<engine::ui::Image>())
      image->sprite = "game_bg_" + std::to_string(n);
  if (boardBorder) boardBorder->color = kBorderColors[n];
  engine::log::info("ChooseBG: {}", n);
}

// Fills in the names, ranks and badges, then leaves by one of two ways: an arena draft opens its
// panel and stops, everything else goes on to the coin toss.
void GameScript::PrepareForSinglePlayer() {
  setText(EnemyNameText, upperName(GameModeScript::cpuName));
  // Before the first login the profile has no name yet.
  setText(MyNameText, upperName(myName.empty() ? engine::localize("Player") : myName));
  showTrainingDifficulty();
  describeSettingsPanel();
  setText(EnemyRank, "");
  const int rank = Utils::GetRankFromElo(myElo);
  setText(MyRank, std::to_string(rank));
  if (MyBadge) MyBadge->sprite = Utils::GetBadgeFromRank(rank);

  if (searchBot) {
    enemyElo = GameModeScript::cpuElo;
    enemyID = GameModeScript::cpuID;
    enemyName = GameModeScript::cpuName;
    // Arena matches show the same icon for both sides and no rank number, replacing the rank and
    // badge set above from myElo.
    if (gameMode == kModeArena) {
      if (MyBadge) MyBadge->sprite = ArenaRankIcon;
      if (EnemyBadge) EnemyBadge->sprite = ArenaRankIcon;
      setText(MyRank, "");
    } else if (EnemyBadge) {
      EnemyBadge->sprite = Utils::GetBadgeFromRank(Utils::GetRankFromElo(enemyElo));
    }
    handOver("RevealBotEnemy");
  }

  // No toss is made here for a draft, so matchStarted keeps the false that start() gave it.
  if (gameMode == kModeArena && GameModeScript::arenaType == kArenaTypeDraft) {
    if (DraftPanel) DraftPanel->setActive(true);
    return;
  }
  if (gameMode == kModeTutorial) {
    startingplayer = 1;
    // Both sides get the same deck string in the tutorial.
    if (p_deck) p_deck->loadDeckFromString(GameModeScript::cpuDeck);
    if (c_deck) c_deck->loadDeckFromString(GameModeScript::cpuDeck);
    turnPhase = -1;
    if (engine::Node* emote = canvas ? canvas->findDeep("ButtonEmote") : nullptr)
      emote->setActive(false);
    // The tutorial has no turn timer: a number that never moves would read as a clock.
    if (engine::Node* timer = canvas ? canvas->findDeep("TimerBox") : nullptr)
      timer->setActive(false);
  }
  makeTossSP();
}

void GameScript::showTrainingDifficulty() {
  engine::Node* label = canvas ? canvas->findDeep("EnemyDifficulty") : nullptr;
  if (!label) return;
  // -1 means there is no difficulty to show: another mode, an opponent from the bot search, or a
  // deck that trainingDifficultyOf does not place. The label is switched off before the early
  // return, so it can't stay visible from the layout.
  const std::int32_t d =
      gameMode == kModeTraining && !searchBot ? trainingDifficultyOf(GameModeScript::cpuDeck) : -1;
  label->setActive(d >= 0);
  if (d < 0) return;
  // One colour for each difficulty from 0 to 3, in the same order as kTrainingNames.
  static const engine::Color kColours[] = {
      engine::Color::rgb(120, 220, 120), engine::Color::rgb(255, 214, 90),
      engine::Color::rgb(255, 150, 60), engine::Color::rgb(240, 90, 230)};
  label->color = kColours[d];
  if (auto* text = label->getComponent<engine::ui::Text>())
    text->text = engine::localize(kTrainingNames[d]);
}

void GameScript::describeSettingsPanel() {
  engine::Node* note = canvas ? canvas->findDeep("PanelSettings") : nullptr;
  note = note ? note->find("Note") : nullptr;
  if (auto* text = note ? note->getComponent<engine::ui::Text>() : nullptr)
    // The panel pauses nothing: the other side and the turn timer go on behind it.
    text->text = engine::localize(gameMode == kModeTutorial
                                      ? "The tutorial goes on while this panel is open."
                                      : "The match and its turn timer go on while this panel "
                                        "is open.");
}

// Decides who starts before the coin is seen spinning; the animation only shows a result that is
// already fixed.
void GameScript::makeTossSP() {
  if (CoinPanel) CoinPanel->setActive(true);
  // The tutorial always takes 1, the CPU's side, because its scripted cards are tied to turn
  // numbers. Otherwise range gives 0 or 1, an even chance.
  if (gameMode == kModeTutorial || engine::app().random().range(0, 2) == 0) {
    startingplayer = playerTurn = 1;
  } else {
    startingplayer = playerTurn = 0;
  }
  matchStarted = true;
  if (profile::read(profile::keys::Music) == 1) {
    profile::writeProtected(profile::keys::Music, 1);
    StartMusic();
  }
  // The routine suspends at its first wait, so this method returns while the toss is still
  // running.
  startRoutine(tossSequenceSP());
}

// Runs about six seconds of waits (1 + 3 + 2) around the coin, then loads the decks and starts the
// phases.
engine::Routine GameScript::tossSequenceSP() {
  co_await engine::wait(1.0);
  SetRoomZones();
  if (coin) coin->StartSpin();
  co_await engine::wait(3.0);
  // The coin is told whether the local side starts, so it lands on the matching face.
  if (coin) coin->StopOn(startingplayer == whoAmI);
  co_await engine::wait(2.0);
  if (CoinPanel) CoinPanel->setActive(false);
  // Both decks must be loaded before the first phase, since the opening draw takes cards from
  // them.
  loadPlayerDeck();
  if (c_deck) c_deck->loadDeckFromString(GameModeScript::cpuDeck);
  turnPhase = -1;
  if (gameMode == kModeTutorial) {
    nextPhaseTutorial();
  } else {
    nextPhase();
  }
}

void GameScript::SetRoomZones() {
  auto& random = engine::app().random();
  std::vector<std::pair<float, std::int32_t>> keyed;
  // Sorting the nine slots by random keys shuffles them, so the first four are always different
  // slots. If slots 7, 2, 9 and 4 get the lowest keys, water takes 7 and 9, and fire takes 2 and
  // 4.
  for (std::int32_t p = 1; p <= 9; ++p) keyed.emplace_back(random.value(), p);
  std::sort(keyed.begin(), keyed.end());
  engine::log::info("pick random: {} {} {} {}", keyed[0].second, keyed[1].second, keyed[2].second,
                    keyed[3].second);
  // The tutorial's scripted moves need a fixed board, so the shuffle is ignored here; the log line
  // above still prints the shuffled slots.
  if (gameMode == kModeTutorial) {
    waterZone = 1;
    fireZone = 2;
    waterZone1 = 6;
    fireZone1 = 9;
  } else {
    waterZone = keyed[0].second;
    fireZone = keyed[1].second;
    waterZone1 = keyed[2].second;
    fireZone1 = keyed[3].second;
  }
  // The markers are placed after the four zones are set, because their positions are read from
  // those fields. Online, the same four numbers are then stored in the room as one text, such as
  // "7,2,9,4".
  placeZoneMarkers();
  if (isMultiplayer && room)
    room->setRoomProperties(
        {{"zones", fmt::format("{},{},{},{}", waterZone, fireZone, waterZone1, fireZone1)}});
}

void GameScript::placeZoneMarkers() {
  const std::pair<const char*, std::int32_t> markers[] = {{"WaterSlot", waterZone},
                                                          {"FireSlot", fireZone},
                                                          {"WaterSlot1", waterZone1},
                                                          {"FireSlot1", fireZone1}};
  // A marker is shown and moved only if both it and its slot exist; otherwise it is left as it
  // was.
  for (auto [name, zone] : markers)
    if (engine::Node* m = marker(name); m && slot(zone)) {
      m->setActive(true);
      m->setWorldPosition(slot(zone)->worldPosition());
    }
}

}  // namespace quorlin
