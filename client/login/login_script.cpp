/*
 * Takes the player from program start to the lobby: version check, then login, registration or
 * recovery. The steps are routines that send one request each and report success through
 * isLoginComplete and isRightVersion, which update watches to start loading "Lobby". Recovery ends
 * in the normal login, while registration writes the new profile itself. Several failure paths
 * simply return and rely on the running timer to reload the screen, so a timer must be started
 * before such a request is sent.
 */
#include "client/login/login_script.h"

#include <algorithm>

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/match/timer_script.h"
#include "client/profile/profile_keys.h"
#include "client/server/build_info.h"
#include "client/server/device_identity.h"
#include "client/server/player_name.h"
#include "client/server/profile_record.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "client/server/version_check.h"
#include "client/shell/generic_alert_script.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/services/external_links.h"
#include "engine/services/local_notifications.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
constexpr std::string_view kScreen = "Login";
constexpr std::int32_t kTimeoutSeconds = 10;
// The bar moves at most this much per second towards its target, so a step is seen.
constexpr float kBarSpeed = 1.5f;

// Holds the open screen's instance, shared by awake, onDestroy and instance.
LoginScript*& current() {
  static LoginScript* script = nullptr;
  return script;
}

void alert(std::string_view title, std::string_view text) {
  Utils::ShowCustomAlert(engine::localize(title), engine::localize(text));
}

// A record whose name or mail is longer than the server ever stores is not a profile.
bool hasSoundTexts(const profile::ProfileRecord& record) {
  // Both keys must be present in the key table, since the result of findKey is used without a
  // test. The lengths compared are bytes, not letters, and a text exactly at the limit passes.
  const std::string& name = record.field(profile::findKey(keys::Name.name)->recordField);
  const std::string& mail = record.field(profile::findKey(keys::Mail.name)->recordField);
  if (name.size() > Utils::kMaxNameBytes || mail.size() > Utils::kMaxMailBytes) {
    engine::log::warn("Login: the profile record's name or mail is too long");
    return false;
  }
  return true;
}

}  // namespace

void reloadLogin() { engine::scenes().loadScene("Login"); }

// Returned by reference so that the source of the state can be replaced from outside. update calls
// it every frame, so it must never be set to an empty function, which would throw.
std::function<std::string()>& LoginScript::connectionStateName() {
  static std::function<std::string()> name = [] { return std::string("Disconnected"); };
  return name;
}

LoginScript* LoginScript::instance() { return current(); }

void LoginScript::awake() {
  current() = this;
  // The references come first, because wireButtons only connects buttons already found.
  findReferences();
  wireButtons();
}

void LoginScript::onDestroy() {
  // On a reload the new screen may register itself before the old one is destroyed; the test keeps
  // the old one from clearing the new one's entry.
  if (current() == this) current() = nullptr;
}

void LoginScript::findReferences() {
  engine::Node& root = node();
  // The timer is looked for on this node first and then below it. Without one the screen still
  // works, but the paths that wait for the timeout have nothing to reload them.
  timer = root.getComponent<TimerTimeoutScript>();
  if (!timer) timer = root.getComponentInChildren<TimerTimeoutScript>(true);
  if (!timer) engine::log::error("Login: the screen has no TimerTimeoutScript");
  loginStatus = needComponent<engine::ui::Text>(root, "loginStatus", kScreen);
  version = needComponent<engine::ui::Text>(root, "version", kScreen);
  LoadingBar = needComponent<engine::ui::Slider>(root, "LoadingBar", kScreen);
  ChoosePanel = needNode(root, "ChoosePanel", kScreen);
  RegisterInput = needComponent<engine::ui::InputField>(root, "RegisterInput", kScreen);
  RegisterButton = needComponent<engine::ui::Button>(root, "RegisterButton", kScreen);
  RecoverInput = needComponent<engine::ui::InputField>(root, "RecoverInput", kScreen);
  RecoverButton = needComponent<engine::ui::Button>(root, "RecoverButton", kScreen);
  MailInput = needComponent<engine::ui::InputField>(root, "MailInput", kScreen);
  MailButton = needComponent<engine::ui::Button>(root, "MailButton", kScreen);
  MailForm = needNode(root, "MailForm", kScreen);
  LoadingPanel = needNode(root, "LoadingPanel", kScreen);
}

void LoginScript::wireButtons() {
  if (RegisterButton) RegisterButton->onClick.add([this] { Register(); });
  if (MailButton) MailButton->onClick.add([this] { SendMail(); });
  if (RecoverButton) RecoverButton->onClick.add([this] { Recover(); });
}

void LoginScript::start() {
  isLoadingScene = false;
  const BuildInfo* build = engine::app().find<BuildInfo>();
  if (version)
    version->text = "V. " + (build ? build->versionText : BuildInfo{}.versionText) + "_" +
                    std::to_string(Utils::SERVER_VERSION);
  // Made before the first request leaves, so every request of this run has a device.
  if (profile::read(keys::Id_Dev).empty()) {
    profile::writeProtected(keys::Id_Dev, Utils::generateDeviceUniqueIdentifier());
    engine::prefs().flush();
  }
  startRoutine(CheckVersion());
  engine::app().setTargetFrameRate(60);
  XmlReaderScript::readDB();
  if (auto* notices = engine::app().find<engine::LocalNotifications>())
    notices->registerChannel({"QN", "Default Channel", "Generic notifications", 3});
}

void LoginScript::update() {
  if (loginStatus) loginStatus->text = connectionStateName()();
  // The bar only moves forward, and min keeps the last step from passing the target. At 1.5 per
  // second an advance of 0.25 takes about 0.17 seconds. The bar is display only: the lobby does
  // not wait for it to fill.
  if (LoadingBar && LoadingBar->value() < barTarget_) {
    float step = kBarSpeed * static_cast<float>(engine::app().deltaTime());
    LoadingBar->setValue(std::min(barTarget_, LoadingBar->value() + step), false);
  }
  // The two results may arrive in either order. isLoadingScene is set at once, so later frames do
  // not start a second load.
  if (isLoginComplete && isRightVersion && !isLoadingScene) {
    isLoadingScene = true;
    profile::writePlain(keys::FromLogin, 1);
    lobbyLoad_ = engine::scenes().loadSceneAsync("Lobby");
  }
}

void LoginScript::OnJoinedLobby() {
  engine::log::info("OnJoinedLobby");
  advanceBar(0.5f);
}

// Capped at a full bar, since the parts can exceed it: 0.25 for the version, 0.5 for the room
// lobby and 0.5 for the login make 1.25.
void LoginScript::advanceBar(float amount) { barTarget_ = std::min(1.0f, barTarget_ + amount); }

void LoginScript::setInteractable(engine::ui::InputField* field, engine::ui::Button* button,
                                  bool on) {
  if (field) field->interactable = on;
  if (button) button->interactable = on;
}

void LoginScript::showLoading(bool on) {
  if (LoadingPanel) LoadingPanel->setActive(on);
}

// --- Version check ---------------------------------------------------------------------

engine::Routine LoginScript::CheckVersion() {
  // The answer lives in the routine's own frame, so it stays valid while the routine is suspended
  // and the request fills it.
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::versionFile(), answer);
  co_await request;
  switch (server::checkServerVersion(answer)) {
    case server::VersionVerdict::accepted:
      advanceBar(0.25f);
      isRightVersion = true;
      // Zero or less means no account on this device. Login stores -1 when the server refuses the
      // account, so the reloaded screen arrives here and offers the forms.
      if (profile::read(keys::Id) <= 0) {
        if (ChoosePanel) ChoosePanel->setActive(true);
      } else {
        startRoutine(Login());
      }
      break;
    // isRightVersion stays false here, so update can never load the lobby. The screen is not
    // reloaded either; the player is sent to the store page.
    case server::VersionVerdict::tooOld: {
      alert("ERROR", "GAME VERSION NOT UPDATED!");
      co_await engine::wait(1.0);
      std::string store = Utils::GetMarketURL();
      if (!store.empty()) engine::externalLinks().open(store);
      break;
    }
    // Reloading runs the check again from the beginning, so this repeats until the server gives a
    // readable version. The wait leaves the alert up for a while between attempts.
    case server::VersionVerdict::unreadable:
      engine::log::info("Error checking server version:{}", answer);
      alert("ERROR", "CAN'T CHECK GAME VERSION, MAYBE A CONNECTION PROBLEM?");
      co_await engine::wait(2.0);
      reloadLogin();
      break;
  }
}

// --- Login and device update -----------------------------------------------------------

engine::Routine LoginScript::Login() {
  // Reached from CheckVersion with a stored account and from RecoverCoroutine with one just
  // recovered.
  if (timer) timer->StartTimer(kTimeoutSeconds);
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::login(), answer);
  co_await request;
  if (answer == "-1") {
    engine::log::info("Login Error");
    // Written and flushed before the reload, because the new screen's CheckVersion decides by this
    // value. With the old Id it would try the refused login again.
    profile::writeProtected(keys::Id, -1);
    engine::prefs().flush();
    reloadLogin();
    co_return;
  }
  // An unreadable record ends the login here; the timeout reloads the screen.
  std::optional<profile::ProfileRecord> record = profile::ProfileRecord::parse(answer);
  if (!record || !hasSoundTexts(*record)) co_return;
  profile::RecordStoreResult stored =
      profile::storeProfileRecord(*record, profile::RecordReader::Login);
  engine::prefs().flush();
  if (!stored.complete) co_return;
  // The record names the device the account is bound to. If it is this one, the login is complete;
  // otherwise the account must first be moved here by UpdateDevice.
  if (record->deviceId() == profile::read(keys::Id_Dev)) {
    engine::log::info("Same Device");
    advanceBar(0.5f);
    isLoginComplete = true;
    co_return;
  }
  // Ends the login's timeout so that the device update gets a full 10 seconds of its own.
  if (timer) timer->StopTimer();
  engine::Routine update = UpdateDevice();
  co_await update;
}

engine::Routine LoginScript::UpdateDevice() {
  if (timer) timer->StartTimer(kTimeoutSeconds);
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::updateDevice(), answer);
  co_await request;
  // The stored Id is kept on a refusal, so the reloaded screen goes through the login again. Any
  // other answer that is not empty counts as success.
  if (answer == "-1") {
    engine::log::info("UpdateDeviceCoroutine Error");
    reloadLogin();
    co_return;
  }
  // No answer at all is no binding: the timeout reloads the screen.
  if (answer.empty()) co_return;
  advanceBar(0.5f);
  isLoginComplete = true;
}

// --- Registration ------------------------------------------------------------------------

void LoginScript::Register() {
  // A missing input field is treated as an empty name. The check comes before anything is locked
  // or written, so after a rejected name the player can type again at once.
  const std::string typed = RegisterInput ? RegisterInput->text() : std::string();
  if (!Utils::isWordNotBad(typed)) {
    if (RegisterInput) RegisterInput->setText("");
    alert("ERROR",
          "THE ENTERED NAME IS NOT VALID, PLEASE USE ONLY CHARACTER AND NUMBERS WITHOUT SPACES "
          "NOR BAD WORDS!");
    return;
  }
  setInteractable(RegisterInput, RegisterButton, false);
  showLoading(true);
  if (timer) timer->StartTimer(kTimeoutSeconds);
  // The title-cased form is both the name sent to the server and the one stored later, so the two
  // agree.
  std::string name = Utils::ToTitleCase(typed);
  // Replaces the identifier made in start. It has to be stored before the request is built,
  // because the registration text reads it from the profile.
  profile::writeProtected(keys::Id_Dev, Utils::generateDeviceUniqueIdentifier());
  engine::prefs().flush();
  startRoutine(RegisterServer(std::move(name)));
}

engine::Routine LoginScript::RegisterServer(std::string name) {
  // The text is built by a callback, since it needs the key that sendKeyed passes in. The callback
  // holds its own copy of the name, which is used again below for the profile.
  server::KeyedRequest request{
      .key = server::KeyKind::open, .build = [name](const std::string& key) {
        return server::texts::registration(key, profile::read(keys::Id_Dev), name);
      }};
  server::KeyedResult result;
  // Awaited as a named routine: GCC 12 destroys some temporaries of a co_await expression
  // twice.
  engine::Routine sending = server::sendKeyed(std::move(request), result);
  co_await sending;
  // A refused key has loaded "Login" already.
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;
  const std::string& answer = result.answer;
  if (answer == "-3") {
    if (timer) timer->StopTimer();
    engine::log::info("RegisterServerCoroutine Error");
    reloadLogin();
    co_return;
  }
  // A taken name is the one refusal that keeps the screen: the field is emptied and unlocked for
  // another try, and the timer is stopped so that it cannot reload the screen while the player
  // types.
  if (answer == "userAlreadyInUse") {
    if (timer) timer->StopTimer();
    if (RegisterInput) RegisterInput->setText("");
    setInteractable(RegisterInput, RegisterButton, true);
    Utils::ShowCustomAlert("Error", "Name already in use!");
    showLoading(false);
    co_return;
  }
  std::optional<std::int32_t> id = engine::text::parseInt(answer);
  if (!id || *id <= 0) {
    // Not an account number: the timeout reloads the screen.
    engine::log::warn("RegisterServerCoroutine: unreadable answer \"{}\"", answer);
    co_return;
  }
  if (timer) timer->StopTimer();
  // The starting profile is written here because registration does not pass through Login: rating
  // 0, 1000 gold, no gems and the default collection and deck. The flush comes before
  // isLoginComplete, as update may start the lobby as soon as that is set.
  profile::writeProtected(keys::Id, *id);
  profile::writeProtected(keys::Name, name);
  profile::writeProtected(keys::Elo, 0);
  profile::writeProtected(keys::Collection, Utils::DefaultCollection());
  profile::writeProtected(keys::Deck0, Utils::DefaultDeck());
  profile::writeProtected(keys::Gold, 1000);
  profile::writeProtected(keys::Gem, 0);
  engine::prefs().flush();
  isLoginComplete = true;
  showLoading(false);
}

// --- Recovery by mail ------------------------------------------------------------------

void LoginScript::SendMail() {
  setInteractable(MailInput, MailButton, false);
  const std::string typed = MailInput ? MailInput->text() : std::string();
  // Only the presence of "@" is tested, which also turns away an empty field. The form was locked
  // above, so this path has to unlock it.
  if (typed.find('@') == std::string::npos) {
    alert("ERROR", "THE ENTERED MAIL IS NOT VALID!");
    setInteractable(MailInput, MailButton, true);
    return;
  }
  if (timer) timer->StartTimer(kTimeoutSeconds);
  startRoutine(SendMailCoroutine(Utils::toLowerText(typed)));
}

engine::Routine LoginScript::SendMailCoroutine(std::string mail) {
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::sendMail(mail), answer);
  co_await request;
  // No answer is no mail sent: the form stays locked and the timeout reloads the screen.
  if (answer.empty()) co_return;
  // Any answer unlocks and clears the form. After "-1" it stays open for another address;
  // otherwise it is hidden. Both ways reach the StopTimer at the end.
  setInteractable(MailInput, MailButton, true);
  if (MailInput) MailInput->setText("");
  if (answer == "-1") {
    alert("ERROR", "NO USER WITH THIS EMAIL ADDRESS HAS BEEN FOUND!");
  } else {
    if (MailForm) MailForm->setActive(false);
    alert("MAIL SENT", "PLEASE CHECK YOUR INBOX (ALSO CHECK THE SPAM FOLDER)");
  }
  if (timer) timer->StopTimer();
}

void LoginScript::Recover() {
  setInteractable(RecoverInput, RecoverButton, false);
  showLoading(true);
  // The recovery request runs under the login timeout too, so that a server that never
  // answers (or answers garbage) does not leave the busy overlay up for ever.
  if (timer) timer->StartTimer(kTimeoutSeconds);
  startRoutine(RecoverCoroutine(RecoverInput ? RecoverInput->text() : std::string()));
}

engine::Routine LoginScript::RecoverCoroutine(std::string code) {
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::recover(code), answer);
  co_await request;
  // A wrong code stops the timer, unlocks the form and removes the overlay, so the player can try
  // again without a reload.
  if (answer == "-1") {
    if (timer) timer->StopTimer();
    engine::log::info("Recover Error");
    setInteractable(RecoverInput, RecoverButton, true);
    Utils::ShowCustomAlert("ERROR", "WRONG CODE");
    showLoading(false);
    co_return;
  }
  std::optional<std::int32_t> id = engine::text::parseInt(answer);
  if (!id || *id <= 0) {
    engine::log::warn("Recover: unreadable answer \"{}\"", answer);
    co_return;  // the timeout reloads the screen
  }
  // The login request is built without arguments, so the recovered Id must be in the profile
  // before Login runs. The tutorial flags are set along with it, for an account that already
  // exists.
  profile::writeProtected(keys::Id, *id);
  profile::writeProtected(keys::GotMail, 1);
  profile::writeProtected(keys::TutorialDeck, 1);
  profile::writeProtected(keys::TutorialExpanion, 1);
  profile::writeProtected(keys::TutorialGame, 1);
  engine::prefs().flush();
  // Login fetches the full profile and, if the account is bound to another device, moves it to
  // this one. The loading overlay stays up meanwhile.
  engine::Routine login = Login();
  co_await login;
}

}  // namespace quorlin
