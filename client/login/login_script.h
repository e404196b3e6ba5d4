// The login screen's controller ("Login", the first screen of every run and the place every
// refused server exchange returns to). On start it checks the server's version; a device
// without an account is offered ChoosePanel (a new name, or recovery by mail), a stored
// account is logged in and, when the server binds it to another device, moved to this one.
// Once the profile is stored and the version is right, "Lobby" loads in the background.
//
// Every request that can go unanswered runs under the 10-second login timeout (the
// TimerTimeoutScript beside this script), which reloads the screen. What is written when:
//   - scene start: "Id_Dev" when it is empty;
//   - login: the record's login fields (Name, Elo, collections, decks, currencies,
//     counters, Mail, ...) once the record has 45 fields, a sound name and mail; a
//     non-numeric field stops the writes there (earlier keys keep their new values);
//   - a refused login: "Id" = -1, then the screen reloads and offers the forms;
//   - registration: a new "Id_Dev" when the name passes, then the new account's keys
//     (Id, Name, Elo, Collection, Deck0, Gold, Gem) together when the server answers;
//   - recovery: Id, GotMail and the tutorial flags when the server answers a number.
// The store is flushed after each of these steps. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/scene_manager.h"

namespace engine {
class Node;
namespace ui {
class Button;
class InputField;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class TimerTimeoutScript;

class LoginScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "LoginScript"; }

  // --- State -------------------------------------------------------------------------
  bool isLoginComplete = false;  // the profile of a valid account is stored
  bool isRightVersion = false;   // the server accepted this client's version
  bool isLoadingScene = false;   // the change to "Lobby" has been started
  TimerTimeoutScript* timer = nullptr;

  // --- Screen elements -----------------------------------------------------------------
  engine::ui::Text* loginStatus = nullptr;
  engine::ui::Text* version = nullptr;
  engine::ui::Slider* LoadingBar = nullptr;
  engine::Node* ChoosePanel = nullptr;
  engine::ui::InputField* RegisterInput = nullptr;
  engine::ui::Button* RegisterButton = nullptr;
  engine::ui::InputField* RecoverInput = nullptr;
  engine::ui::Button* RecoverButton = nullptr;
  engine::ui::InputField* MailInput = nullptr;
  engine::ui::Button* MailButton = nullptr;
  engine::Node* MailForm = nullptr;  // the mail form's group, hidden once a mail is sent
  engine::Node* LoadingPanel = nullptr;

  // --- Lifecycle -------------------------------------------------------------------------
  void awake() override;
  void start() override;
  void update() override;

  // --- Screen actions (the forms' buttons) -------------------------------------------
  void Register();
  void SendMail();
  void Recover();

  // The room service's notice that the player entered its lobby: advances the bar by 0.5.
  void OnJoinedLobby();

  // The name of the room service's detailed connection state, shown in loginStatus. The
  // room service client sets it when it exists; until then there is no connection.
  static std::function<std::string()>& connectionStateName();

  // The instance of the open login screen, or nullptr.
  static LoginScript* instance();
  void onDestroy() override;

  // The background load of "Lobby" once started (tests look at it).
  std::shared_ptr<const engine::SceneManager::AsyncLoad> lobbyLoad() const { return lobbyLoad_; }

 private:
  engine::Routine CheckVersion();
  engine::Routine Login();
  engine::Routine UpdateDevice();
  engine::Routine RegisterServer(std::string name);
  engine::Routine SendMailCoroutine(std::string mail);
  engine::Routine RecoverCoroutine(std::string code);

  void findReferences();
  void wireButtons();
  void advanceBar(float amount);
  void setInteractable(engine::ui::InputField* field, engine::ui::Button* button, bool on);
  void showLoading(bool on);

  float barTarget_ = 0;  // the bar glides towards this value
  std::shared_ptr<const engine::SceneManager::AsyncLoad> lobbyLoad_;
};

// Reloads the login screen (the start of every recovery path).
void reloadLogin();

}  // namespace quorlin
