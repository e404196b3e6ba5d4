/*
 * Runs the lobby screen around one server-driven refresh. On awake the scene's nodes are looked up
 * and the buttons wired; after that UpdateElo fetches the profile record, stores it, and lets the
 * chest, daily prize and wheel checks redraw from the stored profile and the minute fields it has
 * just set. Player actions that change something on the server run as routines behind the loading
 * overlay, and several end by starting that refresh again instead of editing the screen
 * themselves. When the profile or the device cannot be confirmed, control goes to the "Login"
 * scene.
 */
#include "client/lobby/lobby_script.h"

#include <algorithm>

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/lobby/chest_script.h"
#include "client/lobby/found_card_notices.h"
#include "client/lobby/lobby_rules.h"
#include "client/lobby/promote_demote_panel_script.h"
#include "client/lobby/top_bar_script.h"
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/online/rating_utils.h"
#include "client/profile/profile_keys.h"
#include "client/rewards/achiev_script.h"
#include "client/rewards/button_wheel_script.h"
#include "client/server/build_info.h"
#include "client/server/news_script.h"
#include "client/server/player_name.h"
#include "client/server/profile_record.h"
#include "client/server/push_registration.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "client/server/server_settings.h"
#include "client/server/version_check.h"
#include "client/shell/generic_alert_script.h"
#include "client/shell/notices.h"
#include "client/shell/scene_managers_custom.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/audio.h"
#include "engine/services/external_links.h"
#include "engine/services/local_notifications.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
constexpr std::string_view kScreen = "Lobby";
// The two reminders need different ids, so that cancelling the wheel's leaves the daily prize's in
// place.
constexpr int kDailyNotification = 1;
constexpr int kWheelNotification = 2;
constexpr const char* kLobbyMusic = "lobby";

// Returns a reference to the pointer itself, so awake() and onDestroy() can assign through the
// same function that instance() reads.
LobbyScript*& current() {
  static LobbyScript* script = nullptr;
  return script;
}

// Both arguments are localization keys, so the English texts passed by the callers are looked up
// before they are shown.
void alert(std::string_view title, std::string_view text) {
  Utils::ShowCustomAlert(engine::localize(title), engine::localize(text));
}

// A null node, a path that is not found and a node without a Text all end in nullptr, so callers
// can chain lookups and test once.
engine::ui::Text* textIn(engine::Node* node, std::string_view path) {
  engine::Node* n = node ? node->find(path) : nullptr;
  return n ? n->getComponent<engine::ui::Text>() : nullptr;
}

engine::ui::Button* buttonOf(engine::Node* node) {
  return node ? node->getComponent<engine::ui::Button>() : nullptr;
}

void setActive(engine::Node* node, bool on) {
  if (node) node->setActive(on);
}

void cancelReminder(int id) {
  if (auto* notices = engine::app().find<engine::LocalNotifications>()) notices->cancel(id);
}

void removeSpaces(std::string& text) { std::erase(text, ' '); }

// Every "ButtonClose" of the screen: each closes the panel it sits in.
std::vector<engine::ui::Button*> closeButtons(engine::Node& root) {
  std::vector<engine::ui::Button*> found;
  for (engine::ui::Button* b : root.getComponentsInChildren<engine::ui::Button>(true))
    if (b->node().name() == "ButtonClose") found.push_back(b);
  return found;
}

}  // namespace

LobbyScript* LobbyScript::instance() { return current(); }

void LobbyScript::awake() {
  // Set before the lookups, so instance() already answers while the rest of awake() runs. If two
  // lobbies overlap, the one that woke last is current.
  current() = this;
  findReferences();
  wireButtons();
}

void LobbyScript::onDestroy() {
  // Cleared only while it still names this object: when a newer lobby has woken before the old one
  // is destroyed, the new registration must survive.
  if (current() == this) current() = nullptr;
}

// Must run before wireButtons(), which reads these members. The rest of the class tests them for
// null before use, so a missing element switches off its own feature and not the whole screen.
void LobbyScript::findReferences() {
  engine::Node& root = node().root();
  chestsPanel = needNode(root, "PanelChests", kScreen);
  bar = needComponent<TopBarScript>(root, "TopBar", kScreen);
  news = needComponent<NewsScript>(root, "PanelNews", kScreen);
  playButton = needComponent<engine::ui::Button>(root, "ButtonPlay", kScreen);
  arenaButton = needComponent<engine::ui::Button>(root, "ButtonArena", kScreen);
  warningButton = needNode(root, "ButtonWarning", kScreen);
  panelProdemoted = needNode(root, "PanelProdemoted", kScreen);
  panelTutorial = needNode(root, "PanelTutorial", kScreen);
  panelRate = needNode(root, "PanelRate", kScreen);
  PanelTraining = needNode(root, "PanelTraining", kScreen);
  panelLoading = needNode(root, "PanelLoading", kScreen);
  username = needComponent<engine::ui::Text>(root, "Username", kScreen);
  timerDaily = needComponent<engine::ui::Text>(root, "TimerDaily", kScreen);
  mailButton = needComponent<engine::ui::Button>(root, "MailButton", kScreen);
  mailInput = needComponent<engine::ui::InputField>(root, "MailInput", kScreen);
  panelMail = needNode(root, "PanelMail", kScreen);
  wheelButton = needNode(root, "ButtonWheel", kScreen);
  dailyButton = needNode(root, "ButtonDaily", kScreen);
  panelNewCard = needNode(root, "PanelNewCard", kScreen);
  campScene = needNode(root, "CampaignScene", kScreen);
  arenaScene = needNode(root, "ArenaS", kScreen);
  panelChestToOpen = needComponent<PanelChestToOpenScript>(root, "PanelChestToOpen", kScreen);
}

// Called once, from awake(). The listeners are added and not replaced, so a second call would make
// each click act twice.
void LobbyScript::wireButtons() {
  engine::Node& root = node().root();
  // Holds `root` by reference, which is fine because the helper is used only inside this method;
  // the listeners it adds carry their own captures.
  auto onClick = [&root](std::string_view path, std::function<void()> action) {
    if (auto* b = needComponent<engine::ui::Button>(root, path, kScreen))
      b->onClick.add(std::move(action));
  };
  if (playButton) playButton->onClick.add([this] { SearchForRoom(); });
  if (PanelTraining) {
    // The position in this array is the difficulty handed to StartTraining: "Easy" sends 0 and
    // "Impossible" 3. Reordering the names changes what the buttons start.
    static constexpr std::array<std::string_view, 4> kLevels{"Easy", "Medium", "Hard",
                                                             "Impossible"};
    for (int diff = 0; diff < 4; ++diff)
      if (auto* b = needComponent<engine::ui::Button>(*PanelTraining, kLevels[diff], kScreen))
        b->onClick.add([this, diff] { StartTraining(diff); });
  }
  if (mailButton) mailButton->onClick.add([this] { RegisterMail(); });
  if (auto* b = buttonOf(warningButton)) b->onClick.add([this] { ShowWarningMessage(); });
  if (wheelButton)
    if (auto* b = buttonOf(wheelButton)) b->onClick.add([this] { ShowWheel(); });
  onClick("ButtonForum", [this] { OpenForum(); });
  onClick("ButtonPrivacy", [this] { ShowPrivacyPolicy(); });
  onClick("ButtonLeaveConfirm", [this] { ClearCloudValue(); });
  // Buttons that open a panel, and every panel's close button.
  const std::pair<std::string_view, std::string_view> kOpeners[] = {
      {"ButtonSettings", "PanelSettings"}, {"ButtonTrainingOpen", "PanelTraining"},
      {"ButtonMailOpen", "PanelMail"},     {"ButtonRankInfo", "PanelInfoElo"},
      {"ButtonDaily", "PanelDaily"},       {"ButtonLeave", "PanelLeave"},
      {"ButtonMine", "PanelMine"}};
  // The panel is looked up once here and its pointer kept in the listener. An opener whose panel
  // is missing gets no listener.
  for (auto [opener, panel] : kOpeners)
    if (engine::Node* target = needNode(root, panel, kScreen))
      onClick(opener, [target] { target->setActive(true); });
  for (engine::ui::Button* close : closeButtons(root))
    close->onClick.add([close] {
      // Climbs from the button to the ancestor directly below "Canvas", so the whole panel is
      // hidden however deep its close button sits. For Canvas/PanelMail/Box/ButtonClose the climb
      // passes Box and stops at PanelMail.
      engine::Node* panel = &close->node();
      while (panel->parent() && panel->parent()->name() != "Canvas") panel = panel->parent();
      panel->setActive(false);
    });
  if (wheelButton)
    if (auto* chest = buttonOf(wheelButton->find("Chest")))
      chest->onClick.add([this] {
        // Computed at the click, from the minutes of the latest refresh: with `minuteWheel` at 475
        // the popup ends in "5 M". CheckWheel enables this button only while the spin is still
        // waiting.
        Utils::ShowPopup(engine::localize("NEXT SPIN IN") + " " +
                         lobby::timeLeftText(lobby::kWheelMinutes - minuteWheel));
      });
  // Pairs each slider with a member function pointer, so one loop can wire them all.
  const std::pair<std::string_view, void (LobbyScript::*)(float)> kSwitches[] = {
      {"MusicSlider", &LobbyScript::MusicSwitchChange},
      {"SFXSlider", &LobbyScript::SFXSwitchChange},
      {"VibrateSlider", &LobbyScript::VibrationSwitchChange},
      {"FrameSlider", &LobbyScript::GraphicSwitchChange}};
  for (auto [name, change] : kSwitches)
    if (auto* slider = needComponent<engine::ui::Slider>(root, name, kScreen))
      // Captured by copy: clang before 16 cannot capture a structured binding.
      slider->onValueChanged.add([this, handler = change](float v) { (this->*handler)(v); });
  if (panelTutorial) {
    // Next and Prev pass the neighbouring page without checking the ends; showTutorialPage() does
    // the clamping.
    if (auto* next = needComponent<engine::ui::Button>(*panelTutorial, "Next", kScreen))
      next->onClick.add([this] { showTutorialPage(tutorialPage_ + 1); });
    if (auto* prev = needComponent<engine::ui::Button>(*panelTutorial, "Prev", kScreen))
      prev->onClick.add([this] { showTutorialPage(tutorialPage_ - 1); });
  }
}

// --- Opening -----------------------------------------------------------------------------

void LobbyScript::onEnable() {
  // Shows the stored name at once, before a server answer arrives; UpdateElo writes it again from
  // the refreshed profile.
  if (username) username->text = profile::read(keys::Name);
  if (!GameModeScript::isMultiplayer) return;
  // The comparison must come before the assignment below. A refresh is started only when another
  // screen's name was recorded last; enabling the page again with "Lobby" still recorded starts
  // none here.
  if (Utils::SCENE != "Lobby") UpdateEloFun();
  Utils::SCENE = "Lobby";
  applyNewPlayerLock();
  startRoutine(CheckError());
}

// Locks ranked play, the arena and the three harder trainings until the player has won one
// training or one match. "Easy" is left out of the loop, since a locked-out player needs some way
// to earn that first win. It runs on enabling from stored values and again after each drawn
// refresh, when the win counts may have changed.
void LobbyScript::applyNewPlayerLock() {
  const bool newPlayer =
      profile::read(keys::trainingWon) == 0 && profile::read(keys::TotalWins) == 0;
  if (playButton) playButton->interactable = !newPlayer;
  if (arenaButton) arenaButton->interactable = !newPlayer;
  if (!PanelTraining) return;
  for (std::string_view level : {"Medium", "Hard", "Impossible"})
    if (auto* b = needComponent<engine::ui::Button>(*PanelTraining, level, kScreen))
      b->interactable = !newPlayer;
}

void LobbyScript::start() {
  if (GameModeScript::isMultiplayer) {
    // With the counter at 5 and a store page present, the rating panel opens and 6 is stored.
    // Without a store page the counter still moves on, so the prompt is passed over.
    lobby::SessionStep step =
        lobby::countSession(profile::read(keys::Sessions), !Utils::GetMarketURL().empty());
    if (step.showPrompt) setActive(panelRate, true);
    // Once the counter rests at 11 the step returns the same number, and this test spares the
    // write.
    if (step.next != profile::read(keys::Sessions)) profile::writePlain(keys::Sessions, step.next);
    if (profile::read(keys::Mail).empty() && profile::read(keys::FromLogin) == 1) {
      // Cleared as the hint is shown, so opening the lobby again does not repeat it until
      // something sets the flag to 1 once more.
      profile::writePlain(keys::FromLogin, 0);
      alert("ALERT",
            "Please set your E-Mail address in the settings to recover your account in case of "
            "loss, Thank you!");
    }
  }
  if (profile::read(keys::Music) == 1) {
    profile::writeProtected(keys::Music, 1);
    StartMusic();
  }
  // Stands outside the multiplayer test, so the profile is refreshed after offline matches too.
  UpdateEloFun();
  server::listenForPushIdentity(*this);
}

void LobbyScript::onApplicationFocus(bool focused) {
  // Only gaining focus refreshes. It starts UpdateElo directly, without UpdateEloFun, so the news
  // panel is not reloaded each time the player switches back to the application.
  if (focused) startRoutine(UpdateElo());
}

void LobbyScript::UpdateEloFun() {
  startRoutine(UpdateElo());
  if (news) news->RefreshNews();
}

// --- Profile refresh ---------------------------------------------------------------------

engine::Routine LobbyScript::UpdateElo() {
  // Each call takes its number before it first waits. If requests 1 and 2 are both out and 2 is
  // drawn first, `newestDrawn_` becomes 2, and answer 1 then fails the test below and is dropped.
  // The overlay needs no care on that path, because the newer answer has already dealt with it.
  const std::int64_t mine = ++refreshesStarted_;
  showLoading(true);
  std::string answer;
  co_await server::sendPlain(server::texts::login(), answer);
  // An answer to a request older than one already drawn would put the screen back.
  if (mine < newestDrawn_) co_return;
  if (answer == "Unable to Connect") {
    engine::scenes().loadScene("Login");
    co_return;
  }
  // Nothing of a record that is not sound is written: the login screen reads it again.
  std::optional<profile::ProfileRecord> record = profile::ProfileRecord::parse(answer);
  if (!record) {
    engine::log::warn("UpdateElo: the profile answer is no profile record");
    engine::scenes().loadScene("Login");
    co_return;
  }
  // parse() accepts the shape of the record; this looks for a field that should hold a number and
  // does not, with a negative result meaning none. The intField() results below are dereferenced
  // without a test and rely on this check having passed.
  if (std::int32_t bad = profile::firstBadField(*record, profile::RecordReader::Refresh);
      bad >= 0) {
    engine::log::warn("UpdateElo: profile record field {} is not a number", bad);
    engine::scenes().loadScene("Login");
    co_return;
  }
  // Moved forward only once the record has passed both checks, so a broken answer never makes an
  // older good one count as outdated.
  newestDrawn_ = mine;
  // Storing comes before all drawing: the name, chests, wheel stars and new-player lock below are
  // read back from the profile store, not from the record.
  profile::storeProfileRecord(*record, profile::RecordReader::Refresh);
  minuteWheel = *record->intField(profile::ProfileRecord::kMinutesSinceWheelField);
  minuteDaily = *record->intField(profile::ProfileRecord::kMinutesSinceDailyField);
  nDaily = *record->intField(profile::ProfileRecord::kNextDailyPrizeField);
  minuteLastMatch = *record->intField(profile::ProfileRecord::kMinutesSinceMatchField);
  if (username) username->text = profile::read(keys::Name);
  // While the mail panel is open the field is left alone; otherwise a refresh, for instance after
  // a change of focus, would overwrite what the player is typing.
  if (mailInput && !(panelMail && panelMail->activeInHierarchy()))
    mailInput->setText(record->field(profile::findKey(keys::Mail.name)->recordField));
  engine::prefs().flush();

  // Zero means no rank change, 1 a promotion, and any other value a demotion.
  if (const std::int32_t change = profile::read(keys::Prodemote); change != 0) {
    auto* panel =
        panelProdemoted ? panelProdemoted->getComponent<PromoteDemotePanelScript>() : nullptr;
    const int rank = Utils::GetRankFromElo(profile::read(keys::Elo));
    if (panel) {
      if (change == 1)
        panel->Promote(rank);
      else
        panel->Demote(rank);
    }
    // Reset even when the panel is missing, so one rank change is announced at most once.
    profile::writePlain(keys::Prodemote, 0);
  }
  // These three rely on the store and on the minute fields set above, so they cannot move ahead of
  // that part.
  CheckChests();
  CheckDaily();
  CheckWheel();
  // The account now names another device, so this one goes back to the login screen.
  // `newestDrawn_` has already advanced by then, while `refreshesDrawn_` counts only refreshes
  // that get past this point.
  if (record->deviceId() != profile::read(keys::Id_Dev)) {
    engine::log::info("UpdateElo: the account is in use on another device");
    engine::scenes().loadScene("Login");
    co_return;
  }
  ++refreshesDrawn_;
  // Either flag at 0 starts the routine, which decides for itself which of the two introductions
  // to give.
  if (profile::read(keys::TutorialGame) == 0 || profile::read(keys::TutorialExpanion) == 0)
    startRoutine(FirstRunTutorial());
  if (bar) bar->RefreshBar();
  if (engine::Node* achievements = engine::scenes().find("PanelButtons/ButtonAchiev"))
    if (auto* list = achievements->getComponent<AchievScript>()) list->UpdateAchievFunction();
  applyNewPlayerLock();
  showLoading(false);
  returnToPage();
}

// A player who has not had the tutorial match is sent straight into it. One who has, but lacks the
// second flag, gets a single page of the tutorial panel instead.
engine::Routine LobbyScript::FirstRunTutorial() {
  if (profile::read(keys::TutorialGame) == 0) {
    co_await engine::wait(0.3);
    // Both flags are written before the scene changes, so coming back to the lobby does not start
    // the tutorial again. Setting the second as well means a brand-new player is not shown the
    // separate page afterwards.
    profile::writePlain(keys::TutorialGame, 1);
    profile::writePlain(keys::TutorialExpanion, 1);
    StartTraining(-1);
    co_return;
  }
  co_await engine::wait(0.3);
  setActive(panelTutorial, true);
  profile::writePlain(keys::TutorialExpanion, 1);
  co_await engine::wait(0.1);
  // Pages count from 0, so this is the fourth, or the last one if there are fewer. The arrows are
  // hidden afterwards to keep the player on that page.
  showTutorialPage(3);
  if (engine::Node* controls = panelTutorial ? panelTutorial->findDeep("Controls") : nullptr) {
    setActive(controls->find("Prev"), false);
    setActive(controls->find("Next"), false);
  }
}

void LobbyScript::showTutorialPage(int step) {
  engine::Node* pages = panelTutorial ? panelTutorial->findDeep("Panels") : nullptr;
  // Without pages the upper bound below would be -1, and std::clamp requires that the lower bound
  // not exceed the upper.
  if (!pages || pages->childCount() == 0) return;
  // With five pages, Next on the last asks for 5 and stays at 4, and Prev on the first asks for -1
  // and stays at 0.
  tutorialPage_ = std::clamp(step, 0, static_cast<int>(pages->childCount()) - 1);
  for (std::size_t i = 0; i < pages->childCount(); ++i)
    pages->child(i)->setActive(static_cast<int>(i) == tutorialPage_);
}

// Takes the player back to the page the last match was started from. It runs at the end of a drawn
// refresh, after the overlay is hidden.
void LobbyScript::returnToPage() {
  auto* pages = engine::scenes().find("Canvas");
  auto* switcher = pages ? pages->getComponentInChildren<SceneManagersCustom>(true) : nullptr;
  if (!GameModeScript::isMultiplayer && GameModeScript::gameMode == kModeCampaign) {
    if (switcher && campScene) switcher->ChangeScene(*campScene);
  } else if (GameModeScript::gameMode == kModeArena) {
    // The mode is put back to ranked at once, so the next refresh does not pull the player to the
    // arena page again.
    GameModeScript::gameMode = kModeRanked;
    if (switcher && arenaScene) switcher->ChangeScene(*arenaScene);
  }
}

void LobbyScript::showLoading(bool on) { setActive(panelLoading, on); }

// Answers false when there is no overlay, so the card routines that poll it do not wait forever on
// a screen without one.
bool LobbyScript::loadingShown() const { return panelLoading && panelLoading->activeSelf(); }

// --- Chests, daily prize and wheel -------------------------------------------------------

void LobbyScript::CheckChests() {
  if (!chestsPanel) return;
  for (int slot = 0; slot < Utils::kChestSlotCount; ++slot) {
    // The child's position is the slot number, so the order of the nodes under "PanelChests" must
    // match the stored slots.
    engine::Node* child = chestsPanel->child(slot);
    auto* chest = child ? child->getComponent<ChestScript>() : nullptr;
    if (!chest) {
      engine::log::error("Lobby: chest slot {} has no ChestScript", slot);
      // Only the faulty slot is passed over; the remaining ones are still drawn.
      continue;
    }
    chest->SetChest(slot, profile::read(keys::chestStatus(slot)),
                    profile::read(keys::chestType(slot)), profile::read(keys::chestTimer(slot)));
  }
}

void LobbyScript::CheckDaily() {
  engine::Node* root = &node().root();
  engine::Node* dailyPanel = root->findDeep("PanelDaily");
  engine::ui::Text* panelLabel =
      textIn(dailyPanel ? dailyPanel->findDeep("Image") : nullptr, "Text");
  auto* attention = dailyButton ? dailyButton->getComponent<engine::ui::Animation>() : nullptr;
  // The limit itself does not count: at exactly 1440 minutes the prize is still waiting and the
  // label reads "0 M"; from 1441 it is ready.
  if (minuteDaily > lobby::kDailyMinutes) {
    if (timerDaily) timerDaily->text = "READY!";
    isDailyAviable = true;
    if (panelLabel) panelLabel->text.clear();
    if (attention) {
      attention->setEnabled(true);
      attention->play();
    }
    return;
  }
  isDailyAviable = false;
  // With 1315 minutes gone, 125 are left, which schedules the reminder for that time and shows "2
  // H 5 M".
  const std::int32_t left = lobby::kDailyMinutes - minuteDaily;
  Utils::ScheduleReminder(kDailyNotification, "Daily prize aviable!", left);
  if (attention) {
    // Wound back before it is switched off, so the button does not rest in the middle of its
    // movement.
    attention->rewind();
    attention->setEnabled(false);
  }
  const std::string time = lobby::timeLeftText(left);
  if (panelLabel) panelLabel->text = engine::localize("NEXT PRIZE IN") + " " + time;
  if (timerDaily) timerDaily->text = time;
}

// Switches between two buttons on the same element. When a spin is ready the wheel's own button
// works and the inner "Chest" button is off; while waiting it is the other way round, and the
// inner one tells the time left. Keep both branches in step, or both or neither would react to a
// click.
void LobbyScript::CheckWheel() {
  if (!wheelButton) return;
  auto* button = buttonOf(wheelButton);
  engine::ui::Text* label = textIn(wheelButton, "Text");
  engine::Node* stars = wheelButton->find("Slider");
  auto* chestButton = buttonOf(wheelButton->find("Chest"));
  if (minuteWheel > lobby::kWheelMinutes) {
    if (label) label->text.clear();
    setActive(stars, true);
    if (button) {
      button->setEnabled(true);
      button->interactable = true;
    }
    if (chestButton) chestButton->setEnabled(false);
    if (auto* wheel = wheelButton->getComponent<ButtonWheelScript>())
      wheel->CheckStars(profile::read(keys::WheelWins));
    // The result is stored as well as drawn, and the waiting branch writes 0 to the same key, so
    // the stored flag follows the latest check.
    profile::writeProtected(keys::IsWheelAviable, 1);
    // The spin is already on offer, so a reminder set by an earlier check has nothing left to
    // announce.
    cancelReminder(kWheelNotification);
    return;
  }
  if (button) {
    button->setEnabled(false);
    button->interactable = false;
  }
  if (chestButton) chestButton->setEnabled(true);
  setActive(stars, false);
  profile::writeProtected(keys::IsWheelAviable, 0);
  // At 420 minutes gone, 60 are left and the label shows "60 M"; at exactly 480 it shows "0 M",
  // since the test above asks for more than 480.
  const std::int32_t left = lobby::kWheelMinutes - minuteWheel;
  Utils::ScheduleReminder(kWheelNotification, "Gold Chest Available! Start to fight!", left);
  if (label) label->text = lobby::timeLeftText(left);
}

void LobbyScript::GetNewChest() { startRoutine(GetNewChestCall()); }

engine::Routine LobbyScript::GetNewChestCall() {
  const std::int32_t slot = Utils::GetFirstFreeChestSlot();
  // A result at or past the slot count means no slot is free, and the call ends before the overlay
  // appears or a request is sent.
  if (slot >= Utils::kChestSlotCount) co_return;
  showLoading(true);
  const std::int32_t kind = Utils::GetChestTypeFromChestNumber(profile::read(keys::chest_count));
  // The address is made by a callback because it contains the key, which sendKeyed() passes in.
  // Slot and kind are fixed beforehand in the form.
  server::KeyedRequest request{
      .recoverOnKeyRefusal = false,
      .build =
          [](const std::string& key) { return server::texts::chestCall(key, "get_chest.php"); },
      .form = server::texts::getChestForm(slot, kind)};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) {
    showLoading(false);
    co_return;
  }
  // The server declined the chest: nothing was changed locally, so hiding the overlay is all there
  // is to undo.
  if (result.answer == "-3") {
    engine::log::info("GetNewChestCall Error");
    showLoading(false);
    co_return;
  }
  // The new chest is not written into the slot here; the refresh brings it from the server and
  // CheckChests draws it. The overlay stays up until that refresh finishes.
  UpdateEloFun();
}

// --- Ranked and training -----------------------------------------------------------------

void LobbyScript::SearchForRoom() {
  // The deck is tested locally first, so an invalid one costs no request and the player stays in
  // the lobby.
  if (!Utils::isDeckValid()) {
    alert("ALERT", "Your Deck is not valid, please check it");
    return;
  }
  startRoutine(SearchForRoomCoroutine());
}

// Asks for the version and then for the device, one after the other. No path hides the overlay
// again, because each of them ends by loading a scene.
engine::Routine LobbyScript::SearchForRoomCoroutine() {
  showLoading(true);
  engine::log::info("Play: asking the server's version");
  std::string version;
  co_await server::sendPlain(server::texts::versionFile(), version);
  if (server::checkServerVersion(version) != server::VersionVerdict::accepted) {
    engine::log::info("Play: the version answer \"{}\" is not this build's", version);
    engine::scenes().loadScene("Login");
    co_return;
  }
  std::string device;
  co_await server::sendPlain(server::texts::checkDevice(), device);
  // Compared as plain text, so an error message in place of a device id also fails and leads to
  // "Login".
  if (device != profile::read(keys::Id_Dev)) {
    engine::log::info("Play: the device check did not name this device");
    engine::scenes().loadScene("Login");
    co_return;
  }
  // Set only after both checks, so a refused attempt leaves the previous mode untouched, and
  // before the match scene is loaded.
  GameModeScript::isMultiplayer = true;
  GameModeScript::gameMode = kModeRanked;
  engine::scenes().loadScene("Game");
}

void LobbyScript::StartTraining(std::int32_t diff) {
  // The qualifier is essential: it picks the free function of the namespace. A plain
  // StartTraining(diff) would call this method again without end.
  quorlin::StartTraining(diff);
  engine::scenes().loadScene("Game");
}

// --- Granting cards ----------------------------------------------------------------------

void LobbyScript::GetNewCard(std::int32_t rarity) {
  // 2 picks an epic and 1 a rare card; any other number falls through to a common one.
  std::optional<Card> card = rarity == 2   ? XmlReaderScript::pickRandomEpic()
                             : rarity == 1 ? XmlReaderScript::pickRandomRare()
                                           : XmlReaderScript::pickRandomCommon();
  if (!card) {
    engine::log::error("GetNewCard: the catalogue has no card of rarity {}", rarity);
    return;
  }
  Utils::ModifyCollection(card->id, 1);
  engine::prefs().flush();
  // The save starts before the card is shown: it raises the overlay, and ShowNewCard waits for
  // that to go before it opens its panel.
  SaveShop();
  CheckAchiev(*card);
  startRoutine(ShowNewCard(*card));
}

// Grants every card first and saves once for the whole batch. Draws that find no card are skipped,
// so fewer than `quantity` may be granted.
void LobbyScript::GetNewCards(std::int32_t quantity) {
  std::vector<Card> cards;
  for (std::int32_t i = 0; i < quantity; ++i) {
    std::optional<Card> card = XmlReaderScript::pickRandomCommon();
    if (!card) continue;
    Utils::ModifyCollection(card->id, 1);
    CheckAchiev(*card);
    cards.push_back(*card);
  }
  engine::prefs().flush();
  SaveShop();
  startRoutine(ShowNewCards(std::move(cards)));
}

void LobbyScript::CheckAchiev(const Card& card) { Utils::ShowFoundCardNotices(card.rarity, card); }

// The card is taken by value because the routine outlives its caller: GetNewCard's local is gone
// by the time the wait for the overlay ends.
engine::Routine LobbyScript::ShowNewCard(Card card) {
  while (loadingShown()) co_await engine::wait(0.1);
  if (!panelNewCard) co_return;
  panelNewCard->setActive(true);
  // Everything in the panel is hidden first, or the rarity panel of an earlier card would show
  // beside the new one.
  for (const auto& child : panelNewCard->children()) child->setActive(false);
  static constexpr std::array<const char*, 3> kPanels{"PanelCommon", "PanelRare", "PanelEpic"};
  // The clamp keeps the index inside the array: a rarity of 5 uses the epic panel and -1 the
  // common one.
  engine::Node* panel = panelNewCard->find(kPanels[std::clamp(card.rarity, 0, 2)]);
  if (!panel) co_return;
  panel->setActive(true);
  if (auto* view = panel->getComponentInChildren<CardScript>(true)) view->setCard(card);
}

engine::Routine LobbyScript::ShowNewCards(std::vector<Card> cards) {
  while (loadingShown()) co_await engine::wait(0.1);
  if (!panelNewCard) co_return;
  panelNewCard->setActive(true);
  for (const auto& child : panelNewCard->children()) child->setActive(false);
  engine::Node* panel = panelNewCard->find("PanelCommon3");
  if (!panel) co_return;
  panel->setActive(true);
  std::vector<CardScript*> views = panel->getComponentsInChildren<CardScript>(true);
  // Stops at the shorter of the two lists. With five cards and three views the first three are
  // shown; the others are already in the collection and merely not displayed.
  for (std::size_t i = 0; i < cards.size() && i < views.size(); ++i) views[i]->setCard(cards[i]);
}

void LobbyScript::SaveShop() { startRoutine(SaveShopCoroutine()); }

engine::Routine LobbyScript::SaveShopCoroutine() {
  showLoading(true);
  server::KeyedRequest request{
      .build = [](const std::string& key) { return server::texts::lobbyCardSave(key); }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  // The server answered but did not accept the save. Recovery is left to the server settings, and
  // the overlay stays up on this path.
  if (!result.ok()) {
    server::serverSettings().recover();
    co_return;
  }
  if (bar) bar->RefreshBar();
  showLoading(false);
}

// --- Mail, warning and links -------------------------------------------------------------

void LobbyScript::RegisterMail() {
  // Both controls are locked so that a second address cannot be sent while the first is under way.
  // The rejection below unlocks them itself; otherwise the routine does so once the answer is in.
  if (mailButton) mailButton->interactable = false;
  if (mailInput) mailInput->interactable = false;
  std::string typed = mailInput ? mailInput->text() : std::string();
  removeSpaces(typed);
  if (typed.find('@') == std::string::npos || typed.find('.') == std::string::npos) {
    alert("ERROR", "THE ENTERED MAIL IS NOT VALID!");
    if (mailButton) mailButton->interactable = true;
    if (mailInput) mailInput->interactable = true;
    return;
  }
  // Sent in lower case, so the same address typed with different capitals is registered as one
  // text.
  startRoutine(RegisterMailCoroutine(Utils::toLowerText(typed)));
}

engine::Routine LobbyScript::RegisterMailCoroutine(std::string mail) {
  std::string answer;
  co_await server::sendPlain(server::texts::registerMail(mail), answer);
  if (mailButton) mailButton->interactable = true;
  if (mailInput) mailInput->interactable = true;
  if (answer == "-1") {
    alert("ERROR", "SERVER ERROR!");
    co_return;
  }
  // Closes the node two levels above the input field, so moving the field within its panel changes
  // what gets hidden here.
  if (mailInput && mailInput->node().parent() && mailInput->node().parent()->parent())
    mailInput->node().parent()->parent()->setActive(false);
  alert("COMPLETE", "YOUR MAIL IS NOW REGISTERED!");
  UpdateEloFun();
}

engine::Routine LobbyScript::CheckError() {
  std::string answer;
  co_await server::sendPlain(server::texts::warningFile(), answer);
  // An empty answer means there is nothing to announce, and the warning button is left as it was.
  if (answer.empty()) co_return;
  warningMessage = answer;
  setActive(warningButton, true);
}

// The message comes from the server as finished text, so it skips the localization that alert()
// applies.
void LobbyScript::ShowWarningMessage() { Utils::ShowCustomAlert("Warning!", warningMessage); }

void LobbyScript::ShowWheel() {
  if (auto* wheel = wheelButton ? wheelButton->getComponent<ButtonWheelScript>() : nullptr)
    wheel->CheckClick();
}

void LobbyScript::OpenForum() {
  const BuildInfo* build = engine::app().find<BuildInfo>();
  // A build that carries no link leaves the button without effect.
  if (build && !build->communityLink.empty()) engine::externalLinks().open(build->communityLink);
}

void LobbyScript::ShowPrivacyPolicy() {
  const BuildInfo* build = engine::app().find<BuildInfo>();
  if (build && !build->privacyLink.empty()) engine::externalLinks().open(build->privacyLink);
}

void LobbyScript::ClearCloudValue() {
  // Erases all stored preferences, settings included, and not just the account. The flush writes
  // that out before the login scene reads the store.
  engine::prefs().deleteAll();
  engine::prefs().flush();
  engine::scenes().loadScene("Login");
}

// --- Settings switches -------------------------------------------------------------------

void LobbyScript::MusicSwitchChange(float value) {
  // The slider serves as an on/off switch: 0 is off and any other position, such as 0.3, is stored
  // as 1. The other switches below follow the same rule, storing the choice first and then
  // applying it.
  profile::writeProtected(keys::Music, value != 0 ? 1 : 0);
  value != 0 ? StartMusic() : StopMusic();
}

void LobbyScript::SFXSwitchChange(float value) {
  profile::writeProtected(keys::SFX, value != 0 ? 1 : 0);
  value != 0 ? StartSFX() : StopSFX();
}

void LobbyScript::VibrationSwitchChange(float value) {
  profile::writeProtected(keys::Vibration, value != 0 ? 1 : 0);
  value != 0 ? StartVibration() : StopVibration();
}

void LobbyScript::GraphicSwitchChange(float value) {
  profile::writeProtected(keys::FrameRate, value != 0 ? 1 : 0);
  value != 0 ? HighFrameRate() : LowFrameRate();
}

void LobbyScript::StartMusic() {
  if (auto* audio = engine::app().find<engine::Audio>()) {
    // Music is switched on before the track is requested. start() takes this same path when the
    // stored setting is 1.
    audio->setMusicOn(true);
    audio->playMusic(kLobbyMusic);
  }
}

void LobbyScript::StopMusic() {
  if (auto* audio = engine::app().find<engine::Audio>()) audio->stopMusic();
}

void LobbyScript::StartSFX() {
  if (auto* audio = engine::app().find<engine::Audio>()) audio->setEffectsOn(true);
}

void LobbyScript::StopSFX() {
  if (auto* audio = engine::app().find<engine::Audio>()) audio->setEffectsOn(false);
}

// The match reads "Vibration" at each turn start; switching it needs nothing more.
void LobbyScript::StartVibration() { engine::log::info("Vibration on"); }
void LobbyScript::StopVibration() { engine::log::info("Vibration off"); }

// Applied at once, in frames per second; a stored "FrameRate" of 1 stands for this rate and 0 for
// the lower one.
void LobbyScript::HighFrameRate() { engine::app().setTargetFrameRate(60); }
void LobbyScript::LowFrameRate() { engine::app().setTargetFrameRate(30); }

}  // namespace quorlin
