// CampaignScript: the lobby's campaign page. It asks the game server which worlds the player
// has unlocked and which of their stages are won ("worldV3.php"), joins that with the stage
// list shipped with the game (the text resource "StageList"), shows the worlds in the
// carousel "Carousel" (items "World1".."World10"), what the page's world needs or holds
// (`requirementPanel`), the five stages of a world with their prizes (`worldPanel`,
// "PanelStage"), unlocks a world with its key once the rank allows it ("updateWorld.php")
// and launches a stage as a match against the CPU.
//
// The server's list is reloaded each time the page opens and after every unlock. A list that
// is "-1", broken, or an empty answer leaves the page under its loading panel (the page bar
// stays usable); a listed world without five sound stage lines stays locked and is logged.
// worldSel and stageSel keep the last choice for the match and its result screen. Main
// thread only; resetSelection() is for test fixtures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Carousel;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class CampaignScript : public engine::Behaviour {
 public:
  static constexpr int kStages = 5;

  struct World {
    std::int32_t ID = 0;
    std::int32_t isUnlocked = 0;
    std::array<std::int32_t, kStages> stages{};  // 1: won
    std::array<std::string, kStages> decks;
    std::array<std::string, kStages> prizeT;
    std::array<std::int32_t, kStages> prizeV{};
    bool listed = false;  // the stage list has its five lines
  };

  // The records of a "worldV3.php" answer, in answer order: each "ID/unlocked/s1/../s5"
  // followed by ";". Empty for "-1"; nullopt when the answer is broken (a record of other than
  // seven fields, a field that is no integer, an empty answer). A missing final ";" is taken.
  static std::optional<std::vector<World>> parseWorldList(std::string_view answer);
  // The rank that opens the world on carousel page `page` (0-based): 0 for the first.
  static std::int32_t rankNeeded(std::int32_t page);

  std::string typeName() const override { return "CampaignScript"; }
  void awake() override;
  void onEnable() override;

  // ===== State ===========================================================================
  std::vector<World> worldsListServer;
  std::vector<std::string> worldsListLocal;
  std::int32_t pageCarusel = 0;
  bool endLoading = false;
  static inline std::int32_t worldSel = 0;
  static inline std::int32_t stageSel = 0;
  static void resetSelection() { worldSel = stageSel = 0; }

  // ===== Screen parts ====================================================================
  engine::ui::Carousel* carousel = nullptr;  // "Carousel"
  engine::ui::Text* campaignName = nullptr;  // "campaignName"
  engine::Node* worldPanel = nullptr;        // "PanelStage"
  engine::Node* requirementPanel = nullptr;  // "requirementPanel"
  engine::Node* unlockButton = nullptr;      // "unlockButton"
  engine::ui::Image* EloStar = nullptr;      // "EloStar"
  engine::Node* panelLoading = nullptr;      // "panelLoading"
  std::string GoldPrize = "icon_gold";
  std::string GemPrize = "icon_gem";
  std::string StageComplete = "stage_complete";
  std::string StageIncomplete = "stage_incomplete";

  // ===== Behaviour =======================================================================
  // Loads the server's list and the stage list (a routine; see the header comment). Coming
  // back from a campaign stage it reopens that world's page and stage panel.
  engine::Routine CheckWorld();
  void OnCaruselChangedPage(std::int32_t page);
  // Opens the stage panel of world number `world` (1-based).
  void ClickCarusel(std::int32_t world);
  // Launches stage 1..5 of the selected world; a second tap while it starts does nothing.
  void ClickStage(std::int32_t stage);
  // The key of the locked world on the current page; a second tap while it runs does nothing.
  void UnlockWorld();

 private:
  engine::Routine launch(std::int32_t stage);
  engine::Routine unlock(std::int32_t page);
  World* worldByNumber(std::int32_t world);
  engine::Node* worldItem(std::int32_t world) const;
  void fillFromStageList(World& world, std::size_t index);
  void showWorldItem(std::int32_t world, bool unlocked);
  void showStagePrize(engine::Node& button, const World& world, int stage);
  void showOpen(const World* world);
  bool launching_ = false;
  bool unlocking_ = false;
  int loads_ = 0;  // the latest CheckWorld; an older answer arriving later is dropped
};

}  // namespace quorlin
