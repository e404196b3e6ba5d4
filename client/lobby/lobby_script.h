// The lobby's controller ("Lobby", the hub between the login screen and the match). It sits
// on the lobby's main page ("LobbyScene" inside the page container "Menu"); each time the
// page becomes active it notices a return from another page, and each time the scene opens
// (and the application regains focus) it refreshes the profile from the server and redraws
// the top bar, the four chest slots, the daily prize and wheel availability, and runs the
// first-run tutorial. From here the player starts ranked matches (after the deck, version
// and device checks), training at four difficulties and the tutorial; the lobby also grants
// and shows cards for the reward screens and saves collection and currencies.
//
// A profile record that is not a sound 45-field record (an error text, a truncated answer,
// a non-numeric field where a number belongs) writes nothing and sends the player back to
// "Login", which reads the profile again. Two refreshes may be in flight; an answer older
// than one already drawn is dropped, so the screen always shows the latest request's
// answer. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/catalogue/card.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Button;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class ChestScript;
class NewsScript;
class PanelChestToOpenScript;
class TopBarScript;

class LobbyScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "LobbyScript"; }

  // --- State -------------------------------------------------------------------------
  std::int32_t minuteWheel = 0;
  std::int32_t minuteDaily = 0;
  std::int32_t minuteLastMatch = 0;
  static inline std::int32_t nDaily = 0;
  static inline bool isDailyAviable = false;
  std::string warningMessage;

  // --- Screen elements -----------------------------------------------------------------
  engine::Node* chestsPanel = nullptr;
  TopBarScript* bar = nullptr;
  NewsScript* news = nullptr;
  engine::ui::Button* playButton = nullptr;
  engine::ui::Button* arenaButton = nullptr;
  engine::Node* warningButton = nullptr;
  engine::Node* panelProdemoted = nullptr;
  engine::Node* panelTutorial = nullptr;
  engine::Node* panelRate = nullptr;
  engine::Node* PanelTraining = nullptr;
  engine::Node* panelLoading = nullptr;
  engine::ui::Text* username = nullptr;
  engine::ui::Text* timerDaily = nullptr;
  engine::ui::Button* mailButton = nullptr;
  engine::ui::InputField* mailInput = nullptr;
  engine::Node* panelMail = nullptr;
  engine::Node* wheelButton = nullptr;
  engine::Node* dailyButton = nullptr;
  engine::Node* panelNewCard = nullptr;
  engine::Node* campScene = nullptr;
  engine::Node* arenaScene = nullptr;
  PanelChestToOpenScript* panelChestToOpen = nullptr;

  // --- Lifecycle -------------------------------------------------------------------------
  void awake() override;
  void onEnable() override;
  void start() override;
  void onApplicationFocus(bool focused) override;
  void onDestroy() override;

  // The lobby on screen, or nullptr.
  static LobbyScript* instance();

  // --- Operations ------------------------------------------------------------------------
  void UpdateEloFun();
  void SearchForRoom();
  void StartTraining(std::int32_t diff);
  void GetNewCard(std::int32_t rarity);
  void GetNewCards(std::int32_t quantity);
  void CheckAchiev(const Card& cardFoundInBooster);
  void SaveShop();
  void CheckChests();
  void CheckDaily();
  void CheckWheel();
  void GetDailyPrice();
  void GetNewChest();
  void RegisterMail();
  void ShowWarningMessage();
  void ShowWheel();
  void OpenForum();
  void ShowPrivacyPolicy();
  void ClearCloudValue();

  // --- Settings switches ---------------------------------------------------------------
  void MusicSwitchChange(float value);
  void SFXSwitchChange(float value);
  void VibrationSwitchChange(float value);
  void GraphicSwitchChange(float value);
  void StartMusic();
  void StopMusic();
  void StartSFX();
  void StopSFX();
  void StartVibration();
  void StopVibration();
  void HighFrameRate();
  void LowFrameRate();

  // Shows or hides the loading overlay.
  void showLoading(bool on);
  bool loadingShown() const;
  // How many profile answers have been drawn (tests and the refresh measurement).
  std::int32_t refreshesDrawn() const { return refreshesDrawn_; }

 private:
  engine::Routine UpdateElo();
  engine::Routine SearchForRoomCoroutine();
  engine::Routine SaveShopCoroutine();
  engine::Routine SaveDailyCoroutine(std::int32_t claimed, std::int32_t next);
  engine::Routine RegisterMailCoroutine(std::string mail);
  engine::Routine CheckError();
  engine::Routine GetNewChestCall();
  engine::Routine ShowNewCard(Card card);
  engine::Routine ShowNewCards(std::vector<Card> cards);
  engine::Routine FirstRunTutorial();

  void findReferences();
  void wireButtons();
  void applyNewPlayerLock();
  void showTimeLeft(engine::Node* button, const std::string& text);
  void returnToPage();
  void showTutorialPage(int step);

  std::int64_t refreshesStarted_ = 0;
  std::int64_t newestDrawn_ = 0;
  std::int32_t refreshesDrawn_ = 0;
  int tutorialPage_ = 0;
};

}  // namespace quorlin
