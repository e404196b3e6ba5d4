// The lobby's page switcher. Its page container "Menu" holds the six pages by name:
// "LobbyScene", "DeckScene", "ForgeScene", "ShopScene", "CampaignScene" and "ArenaS" (the
// arena page). Exactly one page is shown. Switching plays the pages' "exit", "enter" and
// "bounce" clips (none for the arena page); while the deck editor's save button
// ("buttonSaveDeck") is interactable the deck has unsaved changes, and a switch waits for
// the confirmation panel ("panelConfirm": its "ButtonConfirm" switches, "ButtonCancel"
// stays). The page bar "PanelButtons" holds a button per page ("ButtonLobby", "ButtonDeck",
// "ButtonForge", "ButtonShop", "ButtonCampaign", "ButtonArenaPage"). The achievements button
// that floats above the bar ("ButtonAchiev") shows on the lobby page only: elsewhere it would
// cover the deck strip and the pages' corners. It is faded out rather than deactivated, so its
// script keeps loading the list. Main thread only.
//
// Utils::SCENE names the lobby page opened most recently ("Lobby" at process start); each
// page writes its own name when it opens.
#pragma once

#include <array>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

namespace quorlin {

namespace Utils {
inline std::string SCENE = "Lobby";
}

class SceneManagersCustom : public engine::Behaviour {
 public:
  std::string typeName() const override { return "SceneManagersCustom"; }

  engine::Node* Menu = nullptr;
  engine::Node* LobbyScene = nullptr;
  engine::Node* DeckScene = nullptr;
  engine::Node* ForgeScene = nullptr;
  engine::Node* ShopScene = nullptr;
  engine::Node* CampaignScene = nullptr;
  engine::Node* ArenaScene = nullptr;
  engine::Node* panelConfirm = nullptr;
  engine::ui::Button* buttonSaveDeck = nullptr;
  engine::Node* targetScene = nullptr;
  engine::Node* activeScene = nullptr;
  engine::Node* achievementsButton = nullptr;

  void awake() override;
  void start() override;

  void ChangeScene(engine::Node& target);
  // The page named `name` inside Menu (ChangeScene by name, for the page buttons).
  void ChangeScene(std::string_view name);
  void ConfirmChangeScene();
  // Plays the animation of `label`'s node.
  static void ShowText(engine::Node& label);
  // After 0.5 s the shop page's scroll view glides to the end of its content.
  engine::Routine ScrollBottom();

 private:
  void swapTo(engine::Node& target);
  void showAchievementsButton(bool shown);
  void wirePageButtons();
};

}  // namespace quorlin
