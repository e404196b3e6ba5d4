// GameScript: the messages of an online match. Each arrives as a call of the room with the
// name of its handler and its arguments in order; a call whose arguments do not have the
// handler's types is dropped and logged, never half-applied.
#include <optional>
#include <string>

#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/online/rating_utils.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace quorlin {

namespace {

using nlohmann::json;

std::optional<std::int32_t> intArg(const json& args, std::size_t i) {
  if (!args.is_array() || i >= args.size() || !args[i].is_number_integer()) return std::nullopt;
  const auto v = args[i].get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::optional<std::string> textArg(const json& args, std::size_t i) {
  if (!args.is_array() || i >= args.size() || !args[i].is_string()) return std::nullopt;
  return args[i].get<std::string>();
}

std::optional<bool> boolArg(const json& args, std::size_t i) {
  if (!args.is_array() || i >= args.size() || !args[i].is_boolean()) return std::nullopt;
  return args[i].get<bool>();
}

// After 3 s, `text` turns from scrambled characters of `alphabet` into `final` over 3 s.
engine::Routine reveal(engine::ui::Text* label, std::string final, std::string_view alphabet) {
  if (!label) co_return;
  label->text.clear();
  co_await engine::wait(3.0);
  constexpr int kSteps = 30;
  auto& random = engine::app().random();
  for (int step = 1; step <= kSteps; ++step) {
    const std::size_t shown = final.size() * step / kSteps;
    std::string text = final.substr(0, shown);
    for (std::size_t i = shown; i < final.size(); ++i)
      text += alphabet[random.range(0, static_cast<std::int32_t>(alphabet.size()))];
    label->text = text;
    co_await engine::wait(3.0 / kSteps);
  }
  label->text = final;
}

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

}  // namespace

bool GameScript::send(engine::RoomTarget target, const std::string& name, nlohmann::json args) {
  if (!room || !room->inRoom()) return false;
  return room->call(target, name, args.is_null() ? json::array() : std::move(args));
}

void GameScript::onCall(int from, const std::string& name, const json& args) {
  bool handled = true;
  if (name == "SendIDInfo") {
    auto id = intArg(args, 0);
    auto who = textArg(args, 1);
    auto elo = intArg(args, 2);
    handled = id && who && elo;
    if (handled) SendIDInfo(*id, *who, *elo);
  } else if (name == "TossResult") {
    auto player = intArg(args, 0);
    handled = player && (*player == 0 || *player == 1);
    if (handled) TossResult(*player);
  } else if (name == "SendPlayedCardInfos") {
    auto card = intArg(args, 0), position = intArg(args, 1), player = intArg(args, 3),
         move = intArg(args, 4);
    auto last = boolArg(args, 2);
    handled = card && position && last && player && move;
    if (handled) SendPlayedCardInfos(*card, *position, *last, *player, *move);
  } else if (name == "DraftComplete") {
    DraftComplete();
  } else if (name == "EnemyPausedGame" || name == "EnemyResumedGame") {
    auto id = intArg(args, 0);
    handled = id.has_value();
    if (handled) (name == "EnemyPausedGame" ? EnemyPausedGame(*id) : EnemyResumedGame(*id));
  } else if (name == "SendSurrender") {
    SendSurrender();
  } else if (name == "ReceivedEmote") {
    auto emote = intArg(args, 0);
    handled = emote && *emote >= 0 && *emote <= 7;
    if (handled) ReceivedEmote(*emote);
  } else {
    handled = false;
  }
  if (!handled) engine::log::warn("Match message {} from {} dropped: {}", name, from, args.dump());
}

// --- Identity ---------------------------------------------------------------------------

void GameScript::sendIDInfo() {
  send(engine::RoomTarget::all, "SendIDInfo", json::array({myID, myName, myElo}));
}

void GameScript::SendIDInfo(std::int32_t ID, std::string Name, std::int32_t ELO) {
  if (ID == myID) return;
  enemyID = ID;
  enemyName = std::move(Name);
  enemyElo = ELO;
  engine::log::info("ENEMY ID {}", enemyID);
  engine::log::info("ENEMY NAME {}", enemyName);
  engine::log::info("ENEMY ELO {}", enemyElo);
  readIdentityLabels();
}

void GameScript::readIdentityLabels() {
  if (MyNameText) MyNameText->text = upperName(myName);
  startRoutine(reveal(EnemyNameText, upperName(enemyName), kLetters));
  if (gameMode == kModeArena) {
    if (MyBadge) MyBadge->sprite = ArenaRankIcon;
    if (EnemyBadge) EnemyBadge->sprite = ArenaRankIcon;
    if (MyRank) MyRank->text.clear();
    if (EnemyRank) EnemyRank->text.clear();
    return;
  }
  const std::int32_t mine = Utils::GetRankFromElo(myElo), theirs = Utils::GetRankFromElo(enemyElo);
  if (MyRank) MyRank->text = std::to_string(mine);
  if (MyBadge) MyBadge->sprite = Utils::GetBadgeFromRank(mine);
  startRoutine(reveal(EnemyRank, std::to_string(theirs), kDigits));
  if (EnemyBadge) EnemyBadge->sprite = Utils::GetBadgeFromRank(theirs);
}

// --- Toss -------------------------------------------------------------------------------

void GameScript::makeToss() {
  if (CoinPanel) CoinPanel->setActive(true);
  const std::int32_t r = engine::app().random().range(0, 2);
  startingplayer = playerTurn = r == 0 ? 1 : 0;
  send(engine::RoomTarget::all, "TossResult", json::array({startingplayer}));
}

// --- Placements -------------------------------------------------------------------------

void GameScript::sendPlayedCardInfos(std::int32_t cardId, std::int32_t position, bool lastCard,
                                     std::int32_t player, std::int32_t move) {
  send(engine::RoomTarget::allKept, "SendPlayedCardInfos",
       json::array({cardId, position, lastCard, player, move}));
}

void GameScript::SendPlayedCardInfos(std::int32_t IdCard, std::int32_t position, bool lastCard,
                                     std::int32_t player, std::int32_t move) {
  engine::log::info("IDMove:{} RPCMove:{}", IDMove, move);
  if (IDMove >= move) return;
  if (player == whoAmI) {
    IDMove = move;
    return;
  }
  // A faster device can send its placement while this one is still ending its own turn
  // (resolving, or in the pause before the sides switch). Landing it then would resolve it
  // on a board still changing and before the turn it belongs to begins here: the boards of
  // the two players would part, or both would wait for the other. It waits for its turn.
  if (readyForOpponentMove()) {
    playOpponentMove(IdCard, position, lastCard, move);
    return;
  }
  engine::log::info("Move {} of the opponent waits for its turn", move);
  startRoutine(opponentMoveInItsTurn(IdCard, position, lastCard, move));
}

bool GameScript::readyForOpponentMove() const {
  return !isLocalTurn() && turnPhase == 1 && !resolving && !matchEnded;
}

engine::Routine GameScript::opponentMoveInItsTurn(std::int32_t IdCard, std::int32_t position,
                                                  bool lastCard, std::int32_t move) {
  co_await engine::until([this] { return matchEnded || readyForOpponentMove(); });
  if (matchEnded) co_return;
  // A move the local side has numbered meanwhile (one sent out of its sender's turn) or
  // one already landed (a kept copy after a rejoin) is dropped.
  if (IDMove >= move) {
    engine::log::warn("Move {} of the opponent dropped: this side has numbered it since", move);
    co_return;
  }
  playOpponentMove(IdCard, position, lastCard, move);
}

void GameScript::playOpponentMove(std::int32_t IdCard, std::int32_t position, bool lastCard,
                                  std::int32_t move) {
  IDMove = move;
  if (IdCard == -1) {
    opponentPassed(lastCard);
    return;
  }
  engine::log::info("Enemy played {} on position #{}", IdCard, position);
  // The opponent's card goes through the same placement and resolution as the CPU's.
  SetCPUPlayedCard(IdCard, position, lastCard, move);
}

void GameScript::opponentPassed(bool lastCard) {
  // Only a pass in the opponent's own turn moves the phases on; another is dropped.
  if (isLocalTurn() || turnPhase != 1 || resolving || matchEnded) {
    engine::log::warn("Pass of the opponent out of its turn dropped");
    return;
  }
  engine::log::info("Enemy passed");
  if (lastCard) isGameOver = true;
  passTurn();
}

void GameScript::DraftComplete() { draftCompletedEnemy = true; }

// --- Emotes -----------------------------------------------------------------------------

void GameScript::ReceivedEmote(std::int32_t emote) { startRoutine(ShowEnemyEmote(emote)); }

}  // namespace quorlin
