/*
 * Ties the type names found in layout entries to the factories that build the match screen's
 * components. Most types are added by name alone, while the particle effect, the timer and the
 * hand have factories that read starting values from the entry's fields.
 */
#include "client/match/match_components.h"

#include <nlohmann/json.hpp>

#include "client/match/card_drag.h"
#include "client/match/card_script.h"
#include "client/match/coin_script.h"
#include "client/match/deck.h"
#include "client/match/game_script.h"
#include "client/match/hand_script.h"
#include "client/match/panel_draft_script.h"
#include "client/match/particle_effect.h"
#include "client/match/score_script.h"
#include "client/match/slot_script.h"
#include "client/match/timer_script.h"
#include "client/match/tutorial_script.h"
#include "client/shell/running_text_script.h"
#include "engine/scene/layout.h"

namespace quorlin {

void registerMatchComponents(engine::ComponentRegistry& registry) {
  registry.add<GameScript>("GameScript");
  registry.add<CardScript>("CardScript");
  registry.add<CardDrag>("CardDrag");
  registry.add<SlotScript>("SlotScript");
  registry.add<BoardScript>("BoardScript");
  registry.add<DeckScript>("DeckScript");
  registry.add<TimerTimeoutScript>("TimerTimeoutScript");
  registry.add<CoinScript>("CoinScript");
  registry.add<ScoreScript>("ScoreScript");
  registry.add<TutorialScript>("TutorialScript");
  // The draft of a draft arena, shown before the toss.
  registry.add<PanelDraftScript>("PanelDraftScript");
  registry.add<TimerDraft>("TimerDraft");
  // The result screen of online matches counts its rating and gold up.
  registry.add<RunningTextScript>("RunningTextScript");
  registry.add("ParticleEffect", ParticleEffect::fromLayout);
  // A layout entry without "timerID" gives timer 0. A value that cannot be converted to the
  // default's type makes the JSON library throw instead of falling back.
  registry.add("TimerScript", [](const engine::ComponentEntry& entry) {
    auto timer = std::make_unique<TimerScript>();
    timer->timerID = entry.fields.value("timerID", 0);
    return timer;
  });
  registry.add("HandScript", [](const engine::ComponentEntry& entry) {
    auto hand = std::make_unique<HandScript>();
    // A hand counts as the player's unless its layout says otherwise, so the opponent's hand has
    // to set "isPlayer" to false.
    hand->isPlayer = entry.fields.value("isPlayer", true);
    // The fallback is the value the new object already holds, which leaves the default spacing
    // defined in one place, the class itself.
    hand->spacing = entry.fields.value("spacing", hand->spacing);
    return hand;
  });
}

}  // namespace quorlin
