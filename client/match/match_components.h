// Registers the match screen's behaviours with the layout reader by their type names:
// "GameScript", "CardScript", "CardDrag", "SlotScript", "BoardScript", "HandScript",
// "DeckScript", "TimerScript", "TimerTimeoutScript", "CoinScript", "ScoreScript",
// "ParticleEffect", "TutorialScript". Fields some of them read from a layout:
//   TimerScript: "timerID";  HandScript: "isPlayer", "spacing";
//   ParticleEffect: "duration", "grow".
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace quorlin {

void registerMatchComponents(engine::ComponentRegistry& registry);

}  // namespace quorlin
