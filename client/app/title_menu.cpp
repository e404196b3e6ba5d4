/*
 * Connects the title screen's buttons to training matches and fills in the greeting when the
 * script awakes, then starts listening for the push identity. A button or player text that the
 * layout lacks does not stop the rest.
 */
#include "client/app/title_menu.h"

#include <string>

#include "client/match/training_launch.h"
#include "client/profile/profile_keys.h"
#include "client/server/push_registration.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace quorlin {

void TitleMenuScript::awake() {
  // -1 is the tutorial; 0..3 the training difficulties.
  for (int difficulty = -1; difficulty <= 3; ++difficulty) {
    std::string name =
        difficulty < 0 ? "ButtonTutorial" : "ButtonTraining" + std::to_string(difficulty);
    engine::Node* found = node().find(name);
    auto* button = found ? found->getComponent<engine::ui::Button>() : nullptr;
    if (!button) {
      engine::log::warn("title menu: no button \"{}\"", name);
      continue;
    }
    // The difficulty is captured by value because the click comes long after the loop variable is
    // gone.
    button->onClick.add([difficulty] { startTraining(difficulty); });
  }
  // An id of zero or less counts as not logged in and empties the text.
  if (engine::Node* player = node().root().findDeep("Player"))
    if (auto* text = player->getComponent<engine::ui::Text>())
      text->text = profile::read(profile::keys::Id) > 0
                       ? "Welcome, " + profile::read(profile::keys::Name) + "!"
                       : std::string();
}

void TitleMenuScript::start() { server::listenForPushIdentity(*this); }

}  // namespace quorlin
