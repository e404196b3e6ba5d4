/*
 * Switches the forge page between three nodes, Choices, Forge and Pit, by a single number. awake
 * ties four buttons to SetOption, each with a fixed value, and onEnable calls it with 3. Reopening
 * the page therefore starts at the choices, whatever was open before.
 */
#include "client/crafting/forge_scene_script.h"

#include "client/server/screen_refs.h"
#include "client/shell/scene_managers_custom.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"

namespace quorlin {
namespace {

constexpr std::string_view kScreen = "ForgeScene";
constexpr std::int32_t kNeither = 3;

}  // namespace

void ForgeSceneScript::awake() {
  engine::Node& root = node();
  struct Wiring {
    const char* path;
    std::int32_t option;
  };
  for (const Wiring& w :
       {Wiring{"Choices/ButtonEvolveOption", 0}, Wiring{"Choices/ButtonSacrificeOption", 1},
        Wiring{"Forge/ButtonBack", kNeither}, Wiring{"Pit/ButtonBack", kNeither}}) {
    engine::Node* n = root.find(std::string("GameObject/") + w.path);
    auto* button = n ? n->getComponent<engine::ui::Button>() : nullptr;
    if (!button) {
      engine::log::error("{}: the layout has no button \"{}\"", kScreen, w.path);
      continue;
    }
    // The option is copied into the handler because w refers to the loop's temporary list, which
    // is gone by the time a button is pressed.
    button->onClick.add([this, option = w.option] { SetOption(option); });
  }
}

void ForgeSceneScript::onEnable() {
  Utils::SCENE = "Forge";
  SetOption(kNeither);
}

void ForgeSceneScript::SetOption(std::int32_t option) {
  Option = option;
  engine::Node& root = node();
  // This test is the exact complement of the two below, so one value cannot show two of the nodes:
  // 1 gives Pit alone, 3 gives Choices alone.
  if (engine::Node* n = root.find("GameObject/Choices")) n->setActive(option != 0 && option != 1);
  if (engine::Node* n = root.find("GameObject/Forge")) n->setActive(option == 0);
  if (engine::Node* n = root.find("GameObject/Pit")) n->setActive(option == 1);
}

}  // namespace quorlin
