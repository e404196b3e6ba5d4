// GameScript: the room connection of an online match, the search for a room with a widening
// rating window, the creator's and the joiner's waits, the zones and victory flag of the
// room, cancelling, and the bot fallback when nobody comes.
#include <string>

#include "client/match/cpu_draft_deck.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/timer_script.h"
#include "client/online/rating_utils.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"

namespace quorlin {

namespace {

constexpr const char* kLobby = "gameLobby";
// The room option takes milliseconds: 20000 is the 20 s for which a dropped player's place is
// kept, so that rejoinRoom can take it again.
constexpr int kPlayerTtlMs = 20000;

bool isDraftArena() {
  return GameModeScript::gameMode == kModeArena && GameModeScript::arenaType == kArenaTypeDraft;
}

}  // namespace

// --- Connection -------------------------------------------------------------------------

void GameScript::openRoomConnection() {
  auto* service = engine::app().find<RoomService>();
  // Without a service or a transport, room stays null; the methods that use it test for that
  // before they call it.
  if (!service || !service->transport) {
    engine::log::error("No room service in this build: the online match cannot start");
    return;
  }
  room = std::make_unique<engine::RoomClient>(service->transport());
  room->setListener(this);
}

void GameScript::ConnectToRoomService() {
  // An existing client is used again, so a second call opens no second connection. The flow goes
  // on in onConnectedToMaster, then onJoinedLobby.
  if (!room) openRoomConnection();
  if (auto* service = engine::app().find<RoomService>(); room && service)
    room->connect(service->address, service->version);
}

void GameScript::onConnectedToMaster() {
  // The SQL lobby type is what lets a random join carry a text filter such as the one searchFilter
  // builds.
  if (room) room->joinLobby(kLobby, engine::LobbyType::sql);
}

void GameScript::onJoinedLobby() {
  // The lobby is entered in two situations: before the match it starts the search, during a match
  // it is a step on the way back to the room named in roomName.
  if (matchEnded) return;
  if (!matchStarted) {
    StartSearch();
    return;
  }
  // Back in the lobby after a lost connection: take the kept place again (the rejoin budget
  // counts since the connection was lost).
  engine::log::info("room name: {}", roomName);
  room->rejoinRoom(roomName);
}

// --- Search -----------------------------------------------------------------------------

void GameScript::StartSearch() {
  if (!room || !room->inLobby()) {
    engine::scenes().loadScene("Login");
    return;
  }
  // The count starts at 1 because the first search, with a window of 50, is begun here and not in
  // onJoinRandomFailed.
  searchTentative = 1;
  startRoutine(SearchRoomWithDiff(50));
}

std::string GameScript::searchFilter(std::int32_t diff) const {
  // Both bounds are exclusive and the mode must match: rating 1500 with diff 50 in mode 1 gives
  // "C0 > 1450 AND C0 < 1550 AND C1 = 1".
  return "C0 > " + std::to_string(myElo - diff) + " AND C0 < " + std::to_string(myElo + diff) +
         " AND C1 = " + std::to_string(gameMode);
}

engine::Routine GameScript::SearchRoomWithDiff(std::int32_t diff) {
  co_await engine::wait(0.5);
  // The client is tested after the wait because it may have gone during that half second. A join
  // that cannot even be sent leads to "Login", while a search that finds no room comes back
  // through onJoinRandomFailed.
  if (!room) co_return;
  engine::RandomJoin join{.filter = searchFilter(diff), .maxPlayers = 2, .randomMatching = true};
  if (!room->joinRandomRoom(join)) engine::scenes().loadScene("Login");
}

void GameScript::onJoinRandomFailed(const std::string& code, const std::string& message) {
  if (code != "noMatch") engine::log::warn("Random join refused: {} {}", code, message);
  // The old value is used and the member moves on: failures 1 and 2 widen the window to 100 and
  // 500, failure 3 tries 1000 only for ratings above 2000, and otherwise this player opens a room
  // of its own. A rating of 1800 therefore creates its room after the third failure.
  const std::int32_t attempt = searchTentative++;
  if (attempt == 1) {
    startRoutine(SearchRoomWithDiff(100));
  } else if (attempt == 2) {
    startRoutine(SearchRoomWithDiff(500));
  } else if (attempt == 3 && myElo > 2000) {
    startRoutine(SearchRoomWithDiff(1000));
  } else {
    CreateRoom();
  }
}

void GameScript::CreateRoom() {
  if (!room) return;
  // The name joins the account id and a random number, such as "42-17", so a retry after a refused
  // name will usually ask for another one.
  const std::string name =
      std::to_string(myID) + "-" + std::to_string(engine::app().random().range(0, 100));
  engine::RoomOptions options;
  options.maxPlayers = 2;
  options.playerTtlMs = kPlayerTtlMs;
  // These are the two properties searchFilter compares. They must also be listed in
  // lobbyProperties, since a room property is not visible to the lobby's search by default.
  options.properties = {{"C0", std::int64_t{myElo}}, {"C1", std::int64_t{gameMode}}};
  options.lobbyProperties = {"C0", "C1"};
  engine::log::info("Creating Room {} with ELO {}", name, myElo);
  room->createRoom(name, options);
}

void GameScript::onCreatedRoom() {}

void GameScript::onCreateRoomFailed(const std::string& code, const std::string& message) {
  // A name taken by another room of the same account: try another number.
  engine::log::warn("Room creation refused: {} {}", code, message);
  CreateRoom();
}

void GameScript::onJoinRoomFailed(const std::string& code, const std::string& message) {
  engine::log::warn("Room entry refused: {} {}", code, message);
  // The kept place is gone: the rejoin budget decides (RejoinTimeout loses).
}

void GameScript::onJoinedRoom() {
  // A match already running means this is a return to the kept place, so the set-up of roles,
  // identities and toss below must not run again.
  if (matchStarted) {
    // Re-entered after a lost connection.
    if (DisconnectionPanel) DisconnectionPanel->setActive(false);
    if (isLocalTurn()) SetCardDraggable(true);
    if (timerTurn && !matchEnded) timerTurn->StartTimer(timerTurnSeconds);
    engine::log::info("Match already started, need to resume");
    // RejoinTimeout polls this flag and stops counting towards a defeat once it is set.
    hasRejoined = true;
    // The room's win flag may have been set while this client was away; "1" then ends the match
    // here as a defeat.
    if (GetRoomWin() == "1") Lost();
    return;
  }
  roomName = room->roomName();
  // The count includes this player, so 1 means the room was empty and this side is the creator,
  // whoAmI 0. The joiner is 1, and the toss is made by the creator.
  if (room->playerCount() <= 1) {
    whoAmI = 0;
    startRoutine(WaitSecondPlayer());
    return;
  }
  whoAmI = 1;
  // The message goes to both players, and SendIDInfo skips the one with its own id. On the
  // creator's side it sets enemyID, which ends WaitForInfos.
  sendIDInfo();
  room->setRoomVisible(false);
  // In a draft arena the wait for the toss begins only in DraftCompleted, once this player has its
  // deck.
  if (isDraftArena()) {
    if (DraftPanel) DraftPanel->setActive(true);
    startRoutine(FadeWaitingPanel());
  } else {
    startRoutine(WaitForToss());
  }
}

// --- Waits ------------------------------------------------------------------------------

engine::Routine GameScript::WaitSecondPlayer() {
  auto twoPlayers = [this] { return room && room->playerCount() >= 2; };
  while (!twoPlayers()) {
    if (TIME_CREATION_ROOM > 0) {
      engine::log::info("Player 2 has yet not come, waiting... {}", TIME_CREATION_ROOM);
      // Each pass takes one unit and waits one second, so the member holds the seconds left for an
      // opponent to come.
      TIME_CREATION_ROOM -= 1;
      co_await engine::wait(1.0);
      continue;
    }
    // The room is closed before the last look, so nobody can enter once the bot match is decided;
    // a player who slipped in just before is still found by the second check. searchBot must be
    // set before disconnect, because onDisconnected reads it to choose the bot match over the
    // lobby.
    if (room) room->setRoomOpen(false);
    searchBot = true;
    co_await engine::wait(1.0);
    if (twoPlayers()) {
      searchBot = false;
      break;
    }
    // Nobody came: the disconnection notice starts the bot match.
    if (room) {
      // With automatic lobby entry left on, a return to the lobby would reach onJoinedLobby and
      // start a new search beside the bot match.
      room->setAutoJoinLobby(false);
      room->disconnect();
    }
    co_return;
  }
  // The zones are stored before this side's identity goes out and long before the toss, after
  // which the joiner reads them in GetRoomZones.
  SetRoomZones();
  room->setRoomVisible(false);
  sendIDInfo();
  startRoutine(WaitForInfos());
}

engine::Routine GameScript::WaitForInfos() {
  // A negative enemyID means the opponent has not introduced itself. Five checks one second apart
  // are allowed before the scene is loaded again.
  while (enemyID < 0) {
    if (waitForInfosTentative >= 5) {
      engine::log::warn("The opponent never said who it is: searching again");
      engine::scenes().loadScene("Game");
      co_return;
    }
    waitForInfosTentative += 1;
    co_await engine::wait(1.0);
  }
  startRoutine(FadeWaitingPanel());
  if (isDraftArena()) {
    if (DraftPanel) DraftPanel->setActive(true);
  } else {
    makeToss();
  }
}

engine::Routine GameScript::WaitForToss() {
  // The creator tosses as soon as it knows who joined; without a toss in this time the room
  // is as good as dead, and the search starts over rather than hanging.
  std::int32_t waited = 0;
  // The value 2 stands for no toss yet, as makeToss picks 0 or 1.
  while (startingplayer == 2) {
    if (!room || room->playerCount() < 2 || waited >= 15) {
      engine::scenes().loadScene("Game");
      co_return;
    }
    waited += 1;
    co_await engine::wait(1.0);
  }
  // The loop also ends when the toss is known, and the opponent may have left during that last
  // second, so the room is checked again before the coin is shown.
  if (!room || room->playerCount() < 2) {
    engine::scenes().loadScene("Game");
    co_return;
  }
  if (DraftPanel) DraftPanel->setActive(false);
  startRoutine(FadeWaitingPanel());
  if (CoinPanel) CoinPanel->setActive(true);
  GetRoomZones();
}

engine::Routine GameScript::FadeWaitingPanel() {
  if (WaitingPanel)
    if (auto* animation = WaitingPanel->getComponent<engine::ui::Animation>()) animation->play();
  // The panel stays active for 3 s so the animation can be seen before it is hidden.
  co_await engine::wait(3.0);
  if (WaitingPanel) WaitingPanel->setActive(false);
}

void GameScript::DraftCompleted() {
  draftCompletedMe = true;
  send(engine::RoomTarget::othersKept, "DraftComplete");
  // Only the creator tosses, and only after both drafts: the joiner waits for the result, while
  // the creator first waits for the other side's "DraftComplete".
  if (whoAmI == 1) {
    startRoutine(WaitForToss());
  } else {
    startRoutine(WaitForEnemyDraft());
  }
}

engine::Routine GameScript::WaitForEnemyDraft() {
  while (!draftCompletedEnemy) {
    engine::log::info("Enemy still Drafting...");
    co_await engine::wait(1.0);
  }
  makeToss();
  engine::log::info("Enemy finished Draft, go for Toss");
  if (DraftPanel) DraftPanel->setActive(false);
}

void GameScript::CancelQueue() {
  if (!room) {
    engine::scenes().loadScene("Lobby");
    return;
  }
  // With a client present no scene is loaded here: the disconnect leads to onDisconnected, which
  // opens "Lobby" as no match has started. Closing the room first keeps others from joining while
  // this player leaves.
  if (room->inRoom()) room->setRoomOpen(false);
  room->disconnect();
}

// --- Room properties --------------------------------------------------------------------

void GameScript::GetRoomZones() {
  const engine::PropertyValue* value = room ? room->roomProperty("zones") : nullptr;
  // A missing property and one that is not text both give null, and the four zones then stay 0.
  const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
  std::int32_t zones[4] = {0, 0, 0, 0};
  std::size_t at = 0;
  for (int i = 0; text && i < 4; ++i) {
    // The last field has no comma after it, so the search result is capped at the text's length.
    // "3,7,1,12" is read as 3, 7, 1 and 12, and the range check below turns the 12 into 0.
    const std::size_t end = std::min(text->find(',', at), text->size());
    zones[i] = engine::text::parseInt(std::string_view(*text).substr(at, end - at)).value_or(0);
    at = end + 1;
  }
  // Zones outside the board would place no marker and change no card.
  for (std::int32_t& z : zones)
    if (z < 1 || z > 9) z = 0;
  if (!text) engine::log::warn("The room has no zones");
  waterZone = zones[0];
  fireZone = zones[1];
  waterZone1 = zones[2];
  fireZone1 = zones[3];
  placeZoneMarkers();
}

void GameScript::SetRoomWin() {
  // The local flag makes GetRoomWin answer "1" from now on, even with no room or before the
  // property is updated.
  winClaimed_ = true;
  if (room) room->setRoomProperties({{"win", std::string("1")}});
}

std::string GameScript::GetRoomWin() const {
  if (winClaimed_) return "1";
  const engine::PropertyValue* value = room ? room->roomProperty("win") : nullptr;
  if (!value) return "";
  if (const std::string* text = std::get_if<std::string>(value)) return *text;
  // A whole-number property is turned into text, so 1 compares equal to the "1" that callers look
  // for.
  return std::to_string(std::get<std::int64_t>(*value));
}

// --- Bot fallback -----------------------------------------------------------------------

void GameScript::StartOfflineMode() {
  engine::log::info("OFFLINE MODE!");
  if (engine::Node* cancel = canvas ? canvas->findDeep("ButtonCancelQueue") : nullptr)
    if (auto* button = cancel->getComponent<engine::ui::Button>()) button->interactable = false;
  startRoutine(FindEnemy());
}

engine::Routine GameScript::FindEnemy() {
  const bool arena = gameMode != kModeRanked;
  std::string url = arena ? server::texts::findEnemyArena(myID, myElo, GameModeScript::arenaId)
                          : server::texts::findEnemy(myID, myElo);
  std::string answer;
  co_await server::sendPlain(url, answer);
  const std::vector<std::string> fields = engine::text::split(answer, '/');
  // The answer has the form id/name/rating/deck. With fewer than 4 fields both numbers stay empty,
  // so the check below returns before fields[1] or fields[3] is read.
  const auto id = fields.size() >= 4 ? engine::text::parseInt(fields[0]) : std::nullopt;
  const auto elo = fields.size() >= 4 ? engine::text::parseInt(fields[2]) : std::nullopt;
  if (answer == "ERROR" || !id || !elo) {
    engine::log::warn("Bot enemy request answered \"{}\"", answer);
    server::serverSettings().recover();
    co_return;
  }
  GameModeScript::cpuID = *id;
  GameModeScript::cpuName = arena ? upperName(fields[1]) : fields[1];
  GameModeScript::cpuElo = *elo;
  // In a draft arena the CPU gets a freshly drafted deck in place of the one in the answer.
  GameModeScript::cpuDeck = isDraftArena() ? Utils::CreateCPUDraftDeck() : fields[3];
  startRoutine(UpdateEloPrev());
}

engine::Routine GameScript::UpdateEloPrev() {
  // The defeat is registered before the bot match opens, and the match starts only if that request
  // succeeds.
  const std::int32_t lost = Utils::GetEloAfterLose(GameModeScript::cpuElo, myElo, gameMode);
  engine::log::info("myElo: {} if i lose: {}", myElo, lost);
  // Local copies let the request builders below capture plain values, independent of later changes
  // to the static fields.
  const std::int32_t arenaId = GameModeScript::arenaId, enemy = GameModeScript::cpuID;
  server::KeyedRequest request;
  if (gameMode == kModeRanked) {
    request.build = [lost, enemy](const std::string& key) {
      return server::texts::provisionalDefeat(key, lost, enemy);
    };
  } else {
    request.build = [lost, enemy, arenaId](const std::string& key) {
      return server::texts::arenaProvisionalDefeat(key, arenaId, lost, enemy);
    };
  }
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (!result.ok()) {
    if (result.outcome == server::KeyedResult::Outcome::answered)
      server::serverSettings().recover();
    co_return;
  }
  engine::log::info("start GAME with IA");
  startRoutine(FadeWaitingPanel());
  // Cleared before the single-player set-up; SendSurrenderFunc also reads it, to send no room
  // message in a bot match.
  isMultiplayer = false;
  PrepareForSinglePlayer();
}

engine::Routine GameScript::LeaveRoom() {
  co_await engine::wait(1.0);
  // The room is tested after the wait, since the connection may have ended within that second.
  if (room && room->inRoom()) room->leaveRoom(true);
}

}  // namespace quorlin
