/*
 * Shows tips one at a time in an endless cycle of about ten seconds each: turn in, stay, turn out,
 * pause. onEnable hides all tips and picks the first, and cycle() then keeps actualTip and nextTip
 * moving.
 */
#include "client/shell/panel_tips_script.h"

#include <cmath>
#include <numbers>

#include "client/server/screen_refs.h"
#include "engine/core/app.h"
#include "engine/core/random.h"
#include "engine/scene/node.h"

namespace quorlin {
namespace {

constexpr double kTurnSeconds = 1.0;
constexpr double kShownSeconds = 7.0;
constexpr double kGapSeconds = 1.0;

// A turn about the horizontal axis seen from the front: the height shrinks with its cosine.
void tilt(engine::Node& tip, float degrees) {
  // Full height at 0 degrees, half at 60 and practically none at 90 or -90.
  tip.rect().scale.y = std::cos(degrees * std::numbers::pi_v<float> / 180.f);
}

}  // namespace

void PanelTipsScript::awake() { Tips = needNode(node(), "Tips", "PanelTips"); }

void PanelTipsScript::onEnable() {
  if (!Tips) return;
  totalTips = static_cast<int>(Tips->childCount());
  for (const auto& tip : Tips->children()) tip->setActive(false);
  // Without tips, randomTip() would have no child to return and cycle() no tip to show.
  if (totalTips == 0) return;
  actualTip = randomTip();
  startRoutine(cycle());
}

engine::Node* PanelTipsScript::randomTip() const {
  return Tips->child(static_cast<std::size_t>(engine::app().random().range(0, totalTips)));
}

engine::Routine PanelTipsScript::cycle() {
  for (;;) {
    actualTip->setActive(true);
    engine::Routine turnIn = turn(*actualTip, -90, 0);
    co_await turnIn;
    // With one tip there is no other to choose.
    nextTip = actualTip;
    while (totalTips > 1 && nextTip == actualTip) nextTip = randomTip();
    co_await engine::wait(kShownSeconds);
    engine::Routine turnOut = turn(*actualTip, 0, 90);
    co_await turnOut;
    co_await engine::wait(kGapSeconds);
    actualTip->setActive(false);
    // Back to full height while hidden, since the turn out left it flat.
    tilt(*actualTip, 0);
    actualTip = nextTip;
  }
}

engine::Routine PanelTipsScript::turn(engine::Node& tip, float fromDegrees, float toDegrees) {
  const double began = engine::app().time();
  for (;;) {
    // Capped at 1 so that a late frame still ends exactly on toDegrees. Turning from -90 to 0, 0.5
    // s gives -45 degrees and 1.03 s gives 0.
    const double t = std::min(1.0, (engine::app().time() - began) / kTurnSeconds);
    tilt(tip, fromDegrees + static_cast<float>(t) * (toDegrees - fromDegrees));
    if (t >= 1.0) co_return;
    co_await engine::nextFrame();
  }
}

}  // namespace quorlin
