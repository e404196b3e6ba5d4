/*
 * Switches the lobby between its pages and keeps track of which one is active. awake finds the
 * pages and wires the buttons, then start makes the lobby page the active one. A request goes
 * through ChangeScene, which either swaps at once or, with an unsaved deck, parks the page in
 * targetScene and opens the confirmation panel. ConfirmChangeScene then completes the parked
 * switch. Both paths end in swapTo, which updates activeScene and the achievements button
 * together.
 */
#include "client/shell/scene_managers_custom.h"

#include "client/server/screen_refs.h"
#include "engine/scene/node.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_view.h"

namespace quorlin {
namespace {

constexpr std::string_view kScreen = "Lobby pages";
constexpr std::string_view kArenaPage = "ArenaS";

// A missing node, a node without an animation and an unknown clip are all skipped, so a page need
// not carry any of the clips.
void restart(engine::Node* node, std::string_view clip) {
  auto* animation = node ? node->getComponent<engine::ui::Animation>() : nullptr;
  if (animation && animation->hasClip(clip)) animation->play(clip);
}

}  // namespace

void SceneManagersCustom::awake() {
  engine::Node& root = node();
  Menu = needNode(root, "Menu", kScreen);
  if (Menu) {
    LobbyScene = needNode(*Menu, "LobbyScene", kScreen);
    DeckScene = needNode(*Menu, "DeckScene", kScreen);
    ForgeScene = needNode(*Menu, "ForgeScene", kScreen);
    ShopScene = needNode(*Menu, "ShopScene", kScreen);
    CampaignScene = needNode(*Menu, "CampaignScene", kScreen);
    ArenaScene = needNode(*Menu, kArenaPage, kScreen);
  }
  panelConfirm = needNode(root, "panelConfirm", kScreen);
  achievementsButton = root.findDeep("ButtonAchiev");
  // Must follow the page lookups above: each button's handler captures its page pointer here, and
  // a page that is still null gets no handler.
  wirePageButtons();
  // The deck editor may not carry a save button: then nothing is ever unsaved.
  if (engine::Node* save = root.findDeep("buttonSaveDeck"))
    buttonSaveDeck = save->getComponent<engine::ui::Button>();
  if (panelConfirm) {
    if (auto* yes = needComponent<engine::ui::Button>(*panelConfirm, "ButtonConfirm", kScreen))
      yes->onClick.add([this] { ConfirmChangeScene(); });
    if (auto* no = needComponent<engine::ui::Button>(*panelConfirm, "ButtonCancel", kScreen))
      no->onClick.add([this] {
        // Forgets the parked page, so a later confirmation without a new request does nothing.
        targetScene = nullptr;
        panelConfirm->setActive(false);
      });
  }
}

// The bar of page buttons ("PanelButtons"), one per page.
void SceneManagersCustom::wirePageButtons() {
  engine::Node* bar = node().findDeep("PanelButtons");
  if (!bar) return;
  const std::pair<std::string_view, engine::Node*> kPages[] = {
      {"ButtonLobby", LobbyScene},       {"ButtonDeck", DeckScene},
      {"ButtonForge", ForgeScene},       {"ButtonShop", ShopScene},
      {"ButtonCampaign", CampaignScene}, {"ButtonArenaPage", ArenaScene}};
  for (auto [name, page] : kPages) {
    engine::Node* n = bar->find(name);
    auto* button = n ? n->getComponent<engine::ui::Button>() : nullptr;
    // Captured by copy: clang before 16 cannot capture a structured binding.
    if (button && page) button->onClick.add([this, target = page] { ChangeScene(*target); });
  }
}

void SceneManagersCustom::start() {
  activeScene = LobbyScene;
  restart(activeScene, "enter");
  showAchievementsButton(true);
}

void SceneManagersCustom::ChangeScene(std::string_view name) {
  if (engine::Node* page = Menu ? Menu->find(name) : nullptr) ChangeScene(*page);
}

void SceneManagersCustom::ChangeScene(engine::Node& target) {
  if (&target == activeScene) return;
  // The save button's interactable flag stands for unsaved changes. The request is only remembered
  // here, and a further request before the answer replaces the remembered page.
  if (buttonSaveDeck && buttonSaveDeck->interactable) {
    targetScene = &target;
    if (panelConfirm) panelConfirm->setActive(true);
    return;
  }
  // The arena page is exempt on either side of the switch: going from the arena to the shop plays
  // the shop's \"enter\" and \"bounce\" but no \"exit\".
  if (activeScene && activeScene->name() != kArenaPage) restart(activeScene, "exit");
  if (target.name() != kArenaPage) {
    restart(&target, "enter");
    restart(target.find("GameObject"), "bounce");
  }
  swapTo(target);
}

void SceneManagersCustom::ConfirmChangeScene() {
  if (panelConfirm) panelConfirm->setActive(false);
  if (!targetScene) return;
  restart(activeScene, "exit");
  restart(targetScene, "enter");
  // The reference is taken before targetScene is cleared, because swapTo still needs the page
  // afterwards.
  engine::Node& target = *targetScene;
  targetScene = nullptr;
  swapTo(target);
}

void SceneManagersCustom::swapTo(engine::Node& target) {
  // Hiding comes before showing, so a target that is already the active page still ends up
  // visible.
  if (activeScene) activeScene->setActive(false);
  target.setActive(true);
  activeScene = &target;
  showAchievementsButton(&target == LobbyScene);
}

void SceneManagersCustom::showAchievementsButton(bool shown) {
  if (!achievementsButton) return;
  auto* group = achievementsButton->getComponent<engine::ui::CanvasGroup>();
  // The layout may leave out the canvas group. It is then added on first use and found again by
  // later calls.
  if (!group) {
    achievementsButton->addComponent(std::make_unique<engine::ui::CanvasGroup>());
    group = achievementsButton->getComponent<engine::ui::CanvasGroup>();
  }
  group->alpha = shown ? 1.f : 0.f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

void SceneManagersCustom::ShowText(engine::Node& label) {
  if (auto* animation = label.getComponent<engine::ui::Animation>()) animation->play();
}

engine::Routine SceneManagersCustom::ScrollBottom() {
  co_await engine::wait(0.5);
  auto* scroll =
      ShopScene ? ShopScene->getComponentInChildren<engine::ui::ScrollView>(true) : nullptr;
  if (scroll) scroll->velocity = {0, 3800};
}

}  // namespace quorlin
