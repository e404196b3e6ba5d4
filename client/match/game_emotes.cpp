// GameScript: emotes during a match.
#include <nlohmann/json.hpp>

#include <string>

#include "client/match/game_script.h"
#include "client/match/match_sounds.h"
#include "engine/core/app.h"
#include "engine/net/room_client.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"

namespace quorlin {

namespace {

void showEmote(engine::Node* holder, std::int32_t emote) {
  if (!holder) return;
  if (auto* image = holder->getComponent<engine::ui::Image>())
    image->sprite = "emote" + std::to_string(emote);
  holder->setActive(true);
}

}  // namespace

void GameScript::SendEmote(std::int32_t emote) {
  if (EmotePanel) EmotePanel->setActive(false);
  if (emote < 0 || emote > 7) return;
#ifdef QUORLIN_ACCOUNT_ONE_ENDS_MATCH
  // A developer's shortcut of debug builds: account 1 ends the match with any emote. In a
  // build for players it would let one account decide ranked results at will.
  if (myID == 1) emote <= 3 ? Victory() : Lost();
#endif
  if (!canEmote) return;
  canEmote = false;
  startRoutine(ShowMyEmote(emote));
}

engine::Routine GameScript::ShowMyEmote(std::int32_t emote) {
  showEmote(EmotePlayer, emote);
  playMatchSound("emote");
  if (isMultiplayer && !searchBot) {
    send(engine::RoomTarget::others, "ReceivedEmote", nlohmann::json::array({emote}));
  } else if (searchBot && engine::app().random().range(0, 2) == 0) {
    co_await engine::wait(engine::app().random().range(3, 6));
    startRoutine(ShowEnemyEmote(engine::app().random().range(0, 8)));
  }
  co_await engine::wait(2.0);
  if (EmotePlayer) EmotePlayer->setActive(false);
  co_await engine::wait(TIME_EMOTES);
  canEmote = true;
}

engine::Routine GameScript::ShowEnemyEmote(std::int32_t emote) {
  if (!canCpuEmote || matchEnded) co_return;
  canCpuEmote = false;
  showEmote(EmoteEnemy, emote);
  co_await engine::wait(2.0);
  if (EmoteEnemy) EmoteEnemy->setActive(false);
  co_await engine::wait(TIME_EMOTES);
  canCpuEmote = true;
}

}  // namespace quorlin
