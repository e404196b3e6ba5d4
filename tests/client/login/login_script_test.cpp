// The login screen, loaded from its real layout into a virtual-time App and driven as a
// player would, against scripted server answers.
#include "client/login/login_script.h"

#include <gtest/gtest.h>

#include "client/app/scene_registry.h"
#include "client/catalogue/collection_strings.h"
#include "client/server/build_info.h"
#include "client/server/profile_record.h"
#include "client/server/request_texts.h"
#include "client/server/server_settings.h"
#include "engine/core/text.h"
#include "engine/net/scripted_transport.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/services/external_links.h"
#include "engine/services/local_notifications.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/client/profile_record_text.h"
#include "tests/client/screen_fixture.h"

namespace quorlin {
namespace {

using testing::kAssets;
// The trailing slash is needed because routes are built by plain concatenation, as in B +
// "login.php?id=12".
const std::string B = "http://game.test/quorlin_php/";
// Fifteen characters, the length the tests also demand of a generated device identifier. The value
// appears literally in the expected updateDevice.php routes, so the two must change together.
constexpr const char* kDevice = "abcdefghij12345";

// A 45-field profile record bound to `device`, with `changes` over the defaults.
std::string record(const std::string& device, std::map<int, std::string> changes = {}) {
  // Keys are positions in the record. The login tests read several back from the preferences:
  // position 2 arrives as Elo 1200, 6 as Gold 900 and 19 as Mail.
  std::map<int, std::string> fields = {
      {0, device},  {1, "Ana"}, {2, "1200"}, {3, "1,2,3"},
      {4, "0,3,6"}, {5, "7"},   {6, "900"},  {19, "ana@example.com"}};
  // Assignment through the index replaces a default or adds a position that has none; an insert
  // would leave the defaults as they were.
  for (auto& [i, v] : changes) fields[i] = v;
  return testing::profileRecordText(fields);
}

// Provides the app with the services the login screen needs and helpers to drive it. Stored
// accounts must be in place before open(), because the scene logs in as it starts. Answers to
// requests that a button triggers may be scripted after open(), as long as that is before the
// click.
class LoginScreen : public testing::ScreenFixture {
 protected:
  // Order matters towards the end: the component registry is provided before registerComponents(),
  // and the scene manager before its lobby hook is set.
  LoginScreen() {
    app.provide(std::make_unique<engine::PreferenceStore>())
        .setProtectionKeys({"test-secret", "test-salt"});
    app.provide(std::make_unique<server::ServerSettings>(B, "Q7rL2mXv9KpT4wZs8NbC"));
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    net = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
    app.provide(std::make_unique<engine::ExternalLinks>(engine::ExternalLinks::recordOnly));
    app.provide(std::make_unique<engine::LocalNotifications>());
    app.provide(std::make_unique<engine::ComponentRegistry>());
    app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
    app.provide(std::make_unique<engine::Resources>(kAssets));
    app.provide(std::make_unique<engine::SceneManager>());
    registerComponents(app);
    // The lobby's own exchanges are its tests' concern: here it opens and stays still.
    app.get<engine::SceneManager>().setSetup("Lobby", [this](engine::Node& tree) {
      // Set when the lobby tree is set up and not cleared again, so inLobby() means "opened at
      // some time in this test". In a test that loops over cases, one unwanted opening therefore
      // also fails the cases after it.
      lobbyOpened = true;
      tree.setActive(false);
    });
  }
  // Opens "Login" with the server's version text `version` answered every time.
  void open(const std::string& version = "44") {
    // The answer is scripted before the scene loads because the version text is the first thing
    // the scene requests. It stays scripted, so a later reload gets the same version.
    net->on(B + "version_int.txt", version);
    engine::scenes().loadNow("Login");
    frames(5);
  }
  LoginScript& login() { return *LoginScript::instance(); }
  void type(std::string_view field, std::string_view text) {
    find(field)->getComponent<engine::ui::InputField>()->setText(text);
  }
  // Reads the field back, which is how the tests see that the screen cleared the input after an
  // answer or a refusal.
  std::string typed(std::string_view field) {
    return find(field)->getComponent<engine::ui::InputField>()->text();
  }
  // How many requests began with `prefix`.
  int sent(const std::string& prefix) {
    int n = 0;
    // startsWith yields a bool, which adds 0 or 1. Matching by prefix counts a route whatever its
    // query, so sent(B + "updateDevice.php") covers every id and device.
    for (const std::string& t : net->texts()) n += engine::text::startsWith(t, prefix);
    return n;
  }
  // Each load of the login scene asks for the version once, so this count serves as the number of
  // loads: 1 means still on the first screen, 2 means it was reloaded once.
  int versionChecks() { return sent(B + "version_int.txt"); }
  bool inLobby() { return lobbyOpened; }
  // Makes the next scene start find an account and log in by itself. With the default device,
  // record(kDevice) matches and no device update follows; a record bound to another device forces
  // one.
  void withAccount(int id, const std::string& device = kDevice) {
    engine::prefs().setIntProtected("Id", id);
    engine::prefs().setStringProtected("Id_Dev", device);
  }

  // Not owned: the HttpClient holds the transport. Tests that provide a new client in a loop point
  // this at the new transport first, so that scripted answers and request counts belong to the
  // client in use.
  engine::ScriptedTransport* net = nullptr;
  bool lobbyOpened = false;
};

// --- Scene start and version check ---------------------------------------------------

TEST_F(LoginScreen, AFreshInstallGetsADeviceAndTheForms) {
  open();
  // Nothing was stored beforehand, so this identifier can only have been created during the scene
  // start.
  const std::string device = engine::prefs().getString("Id_Dev");
  EXPECT_EQ(device.size(), 15u);
  EXPECT_EQ(net->texts().front(), B + "version_int.txt");
  EXPECT_TRUE(shown("ChoosePanel"));
  EXPECT_EQ(textOf("version"), "V. 1_44");
  EXPECT_EQ(textOf("loginStatus"), "Disconnected");
  EXPECT_EQ(app.targetFrameRate(), 60);
  // An ASSERT rather than an EXPECT, because the next check indexes element 0 and must not run on
  // an empty list.
  ASSERT_EQ(app.get<engine::LocalNotifications>().channels().size(), 1u);
  EXPECT_EQ(app.get<engine::LocalNotifications>().channels()[0],
            (engine::NotificationChannel{"QN", "Default Channel", "Generic notifications", 3}));
  EXPECT_TRUE(login().isRightVersion);
  EXPECT_FALSE(shown("LoadingPanel"));
  // The layout holds every object the screen works with.
  LoginScript& l = login();
  EXPECT_TRUE(l.timer && l.loginStatus && l.version && l.LoadingBar && l.ChoosePanel &&
              l.RegisterInput && l.RegisterButton && l.RecoverInput && l.RecoverButton &&
              l.MailInput && l.MailButton && l.MailForm && l.LoadingPanel);
}

TEST_F(LoginScreen, AlertsSpeakThePlayersLanguageExceptTheTwoShownAsWritten) {
  // Provided before the scene loads, so the screen has the Spanish texts from its start.
  app.provide(std::make_unique<engine::Localization>(kAssets + "/i18n", "es"));
  open();
  type("MailInput", "no-at-sign");
  click("MailButton");
  // The literal is split after the inverted exclamation mark because a hex escape takes in every
  // hex digit that follows, and the E of "EL" is one. No split is needed after \x81, since L is
  // not a hex digit.
  EXPECT_EQ(alert().second,
            "\xC2\xA1"
            "EL CORREO INTRODUCIDO NO ES V\xC3\x81LIDO!");
  // The first alert has to be gone before the next one is read, or alert() could still report the
  // mail message.
  click("PanelAlert/Panel/ButtonOk");
  frames(2);
  net->onPrefix(B + "recover.php", "-1");
  type("RecoverInput", "K7PQ2M");
  click("RecoverButton");
  frames();
  EXPECT_EQ(alert(), (std::pair<std::string, std::string>{"ERROR", "WRONG CODE"}));
}

// A whole number up to 44 opens the forms, so 43 passes as well as 44. A higher number means the
// client is too old and stays blocked without a reload. Text that is no whole number, such as
// "44.0" or an empty answer, counts as a failed check and is retried. A trailing line break is
// tolerated.
TEST_F(LoginScreen, VersionTexts) {
  struct Case {
    const char* answer;
    const char* alertText;  // "" for none
    bool forms;
    bool reloads;  // 2 s after the alert
  } cases[] = {
      {"44", "", true, false},
      {"43", "", true, false},
      {"44\n", "", true, false},
      {"45", "GAME VERSION NOT UPDATED!", false, false},
      {"44.0", "CAN'T CHECK GAME VERSION, MAYBE A CONNECTION PROBLEM?", false, true},
      {"abc", "CAN'T CHECK GAME VERSION, MAYBE A CONNECTION PROBLEM?", false, true},
      {"", "CAN'T CHECK GAME VERSION, MAYBE A CONNECTION PROBLEM?", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // A new transport for each case starts the request log at zero, so versionChecks() counts this
    // case's loads alone.
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
    open(c.answer);
    EXPECT_EQ(shown("ChoosePanel"), c.forms);
    EXPECT_EQ(alert().second, c.alertText);
    // Looks at the first character, so cases with an empty alert text skip the title check.
    if (*c.alertText) EXPECT_EQ(alert().first, "ERROR");
    // The two waits bracket the two-second reload: 1.9 s is still before it, and 1.9 + 0.2 = 2.1 s
    // is past it.
    seconds(1.9);
    EXPECT_EQ(versionChecks(), 1);
    seconds(0.2);
    EXPECT_EQ(versionChecks(), c.reloads ? 2 : 1);
  }
}

TEST_F(LoginScreen, ATooOldClientOpensTheStorePageAfterASecondWhenThereIsOne) {
  // The reference is kept so that the store can be changed between two loads of the scene.
  auto& build = app.provide(std::make_unique<BuildInfo>());
  build.store = Store::googlePlay;
  build.googlePlayLink = "https://play.example/quorlin";
  open("45");
  auto& links = app.get<engine::ExternalLinks>();
  // 0.9 s falls short of the one-second delay and a further 0.2 s passes it, which pins the moment
  // the link opens.
  seconds(0.9);
  EXPECT_TRUE(links.opened().empty());
  seconds(0.2);
  EXPECT_EQ(links.opened(), std::vector<std::string>{"https://play.example/quorlin"});
  build.store = Store::none;
  // Loads the scene directly, because the "45" answer scripted by open() is still in force. The
  // count below therefore shows that the same outdated version opens no second link.
  engine::scenes().loadNow("Login");
  seconds(2);
  EXPECT_EQ(links.opened().size(), 1u);  // no store: nothing more opens
}

// --- Registration --------------------------------------------------------------------

TEST_F(LoginScreen, RegistrationStoresTheNewAccountAndLoadsTheLobby) {
  // A known identifier without an account id: the forms still appear, and the one created by
  // registering can be told apart from it.
  engine::prefs().setStringProtected("Id_Dev", kDevice);
  open();
  net->on(B + "crypt_key.php", "KEY1");
  net->onPrefix(B + "register.php", "77");
  type("RegisterInput", "jOHN");
  click("RegisterButton");
  frames();
  const std::string device = engine::prefs().getString("Id_Dev");
  EXPECT_NE(device, kDevice);  // always a new device identifier
  EXPECT_EQ(device.size(), 15u);
  // The expected text is built with the key the server handed out, the new device and the name as
  // normalised from "jOHN" to "John". Being the last request also shows that the key was fetched
  // before registering.
  EXPECT_EQ(net->texts().back(), server::texts::registration("KEY1", device, "John"));
  EXPECT_EQ(engine::prefs().getInt("Id"), 77);
  EXPECT_EQ(engine::prefs().getString("Name"), "John");
  EXPECT_EQ(engine::prefs().getInt("Gold"), 1000);
  EXPECT_EQ(engine::prefs().getInt("Gem"), 0);
  EXPECT_EQ(engine::prefs().getInt("Elo"), 0);
  EXPECT_EQ(engine::prefs().getString("Collection"), Utils::DefaultCollection());
  EXPECT_EQ(engine::prefs().getString("Deck0"), Utils::DefaultDeck());
  // The digest entry shows that the id was written through the protected setter and not as a bare
  // value.
  EXPECT_TRUE(engine::prefs().hasKey(engine::PreferenceStore::digestKey("Id")));
  // The account is checked before these frames run, so it must already be stored when the register
  // answer is handled, ahead of the lobby opening.
  frames(20);
  EXPECT_TRUE(inLobby());
  EXPECT_EQ(engine::prefs().getInt("FromLogin"), 1);
}

TEST_F(LoginScreen, ARefusedNameNeverReachesTheServer) {
  open();
  const std::string device = engine::prefs().getString("Id_Dev");
  // One name with a space, one with a forbidden word and an empty one: all three get the same
  // alert.
  for (const char* name : {"John Doe", "Superbitch", ""}) {
    type("RegisterInput", name);
    click("RegisterButton");
    frames();
    EXPECT_EQ(alert().second,
              "THE ENTERED NAME IS NOT VALID, PLEASE USE ONLY CHARACTER AND NUMBERS WITHOUT "
              "SPACES NOR BAD WORDS!");
    EXPECT_EQ(typed("RegisterInput"), "");
    EXPECT_TRUE(interactable("RegisterButton"));
    click("PanelAlert/Panel/ButtonOk");
    frames(2);
    EXPECT_EQ(find("PanelAlert"), nullptr);
  }
  // Not even crypt_key.php was asked for, so the name is checked before the exchange begins. The
  // unchanged device below shows that no new identifier is stored for a refused name.
  EXPECT_EQ(net->texts().size(), 1u);  // the version check only
  EXPECT_EQ(engine::prefs().getString("Id_Dev"), device);
}

// Three outcomes are told apart. The codes "-3" and a refused key reload the scene at once, a
// taken name returns the player to the form, and other unusable answers leave the screen busy
// until the timeout reloads it. "0" belongs to the last group: it is a number but not a usable
// account id.
TEST_F(LoginScreen, RegistrationAnswers) {
  struct Case {
    const char* key;
    const char* answer;
    bool reloadsAtOnce;
    bool reloadsAfterTimeout;
    bool staysOnForm;
  } cases[] = {
      {"KEY1", "-3", true, false, false},
      {"-1", "", true, false, false},  // the key is refused: nothing else is sent
      {"KEY1", "userAlreadyInUse", false, false, true},
      {"KEY1", "<html>error</html>", false, true, false},
      {"KEY1", "0", false, true, false},
      {"KEY1", "", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.answer);
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
    // The preferences outlive a case because the app is shared by the loop, so they are emptied to
    // start each one without an account.
    engine::prefs().deleteAll();
    open();
    net->on(B + "crypt_key.php", c.key);
    net->onPrefix(B + "register.php", c.answer);
    type("RegisterInput", "Johnny");
    click("RegisterButton");
    // Checked before any frame runs: the click itself must show the overlay and lock the button,
    // which keeps a second click from sending another registration.
    EXPECT_TRUE(shown("LoadingPanel"));
    EXPECT_FALSE(interactable("RegisterButton"));
    frames();
    EXPECT_EQ(versionChecks(), c.reloadsAtOnce ? 2 : 1);
    if (std::string(c.key) == "-1") EXPECT_EQ(sent(B + "register.php"), 0);
    if (c.staysOnForm) {
      EXPECT_EQ(alert(), (std::pair<std::string, std::string>{"Error", "Name already in use!"}));
      EXPECT_EQ(typed("RegisterInput"), "");
      EXPECT_TRUE(interactable("RegisterInput"));
      EXPECT_TRUE(interactable("RegisterButton"));
      EXPECT_FALSE(shown("LoadingPanel"));
    }
    // Eleven seconds go past the timeout. A case that reloaded at once must still count 2
    // afterwards, so its old timeout may not trigger another reload.
    seconds(11);
    EXPECT_EQ(versionChecks(), c.reloadsAtOnce || c.reloadsAfterTimeout ? 2 : 1);
    EXPECT_FALSE(inLobby());
    // An id of zero or below means no account, so both an unset value and a stored -1 are accepted
    // here.
    EXPECT_LE(engine::prefs().getInt("Id"), 0);
  }
}

// --- Login and device update ------------------------------------------------------------

TEST_F(LoginScreen, TheSameDeviceLogsInAndStoresTheRecord) {
  withAccount(12);
  // The record carries the same device as the stored one, which is why login goes straight to the
  // lobby without a device update.
  net->on(B + "login.php?id=12", record(kDevice));
  open();
  frames(20);
  EXPECT_EQ(sent(B + "updateDevice.php"), 0);
  EXPECT_EQ(engine::prefs().getString("Name"), "Ana");
  EXPECT_EQ(engine::prefs().getInt("Elo"), 1200);
  EXPECT_EQ(engine::prefs().getInt("Gold"), 900);
  EXPECT_EQ(engine::prefs().getString("Mail"), "ana@example.com");
  EXPECT_FALSE(shown("ChoosePanel"));
  EXPECT_TRUE(inLobby());
}

TEST_F(LoginScreen, AnAccountBoundElsewhereIsMovedByExactlyOneDeviceUpdate) {
  withAccount(12);
  net->on(B + "login.php?id=12", record("zzzzzzzzzz99999"));
  // Scripted with the full query, so "OK" is given only when the stored device and the account id
  // are sent in exactly this form.
  net->on(B + "updateDevice.php?id_device=abcdefghij12345&id=12", "OK");
  open();
  frames(20);
  EXPECT_EQ(sent(B + "updateDevice.php"), 1);
  EXPECT_TRUE(inLobby());
  seconds(15);  // the login's timeout was stopped: the lobby stays
  EXPECT_TRUE(inLobby());
}

// A refused update and one without an answer end differently: "-1" reloads straight away, while an
// empty answer leaves the first load in place until the ten-second timeout.
TEST_F(LoginScreen, DeviceUpdateFailures) {
  struct Case {
    const char* answer;
    double reloadAfter;
  } cases[] = {{"-1", 0}, {"", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
    withAccount(12);
    net->on(B + "login.php?id=12", record("zzzzzzzzzz99999"));
    net->onPrefix(B + "updateDevice.php", c.answer);
    open();
    frames();
    // A refusal reloads at once, and the login then meets the same refusal again.
    if (c.reloadAfter == 0) EXPECT_GE(versionChecks(), 2);
    if (c.reloadAfter > 0) EXPECT_EQ(versionChecks(), 1);
    seconds(11);
    // A lower bound, since the refused case starts over with each reload and its count keeps
    // growing.
    EXPECT_GE(versionChecks(), 2);
    EXPECT_FALSE(inLobby());
  }
}

TEST_F(LoginScreen, ARefusedLoginForgetsTheAccountAndOffersTheForms) {
  withAccount(12);
  net->on(B + "login.php?id=12", "-1");
  open();
  frames(5);
  // The id must be given up before the reload; otherwise the next start would log in with 12 again
  // and meet the same refusal. With -1 stored, the second start has no account and shows the
  // forms, so the version is checked exactly twice.
  EXPECT_EQ(engine::prefs().getInt("Id"), -1);
  EXPECT_EQ(versionChecks(), 2);
  EXPECT_TRUE(shown("ChoosePanel"));
}

// Field count and text lengths are checked before anything is written: the over-long mail at
// position 19 also keeps the name at position 1 from being stored. Numbers are read while writing,
// so the bad Gem at position 5 comes after the name is stored but before Gold at position 6.
TEST_F(LoginScreen, AnUnreadableRecordEndsInTheTimeoutWithNothingWrittenPastTheFault) {
  struct Case {
    std::string answer;
    const char* name;  // "Name" afterwards
    int gold;          // "Gold" afterwards
  } cases[] = {
      {"", "Old", 5},
      {"<html>502 Bad Gateway</html>", "Old", 5},
      {record(kDevice).substr(0, record(kDevice).rfind('/')), "Old", 5},     // 44 fields
      {record(kDevice, {{1, std::string(33, 'a')}}), "Old", 5},              // over-long name
      {record(kDevice, {{19, std::string(95, 'a') + "@x.com"}}), "Old", 5},  // over-long mail
      {record(kDevice, {{5, "7x"}}), "Ana", 5},  // Gem is not a number: Gold (later) kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.substr(0, 60));
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
    withAccount(12);
    // Marker values that differ from the record's "Ana" and 900, so any write shows up.
    engine::prefs().setString("Name", "Old");
    engine::prefs().setInt("Gold", 5);
    net->on(B + "login.php?id=12", c.answer);
    open();
    frames();
    EXPECT_EQ(engine::prefs().getString("Name"), c.name);
    EXPECT_EQ(engine::prefs().getInt("Gold"), c.gold);
    // An unreadable record is not a refusal: the account id is kept, so the login can be tried
    // again after the reload.
    EXPECT_EQ(engine::prefs().getInt("Id"), 12);
    // The timeout counts whole seconds of engine time: it ends 9 to 10 s after its start.
    seconds(8.5);
    EXPECT_EQ(versionChecks(), 1);
    seconds(2);
    EXPECT_EQ(versionChecks(), 2);
    EXPECT_FALSE(inLobby());
  }
}

// --- Recovery by mail ------------------------------------------------------------------

TEST_F(LoginScreen, AMailWithoutAtIsNeverSent) {
  open();
  type("MailInput", "ana.example.com");
  click("MailButton");
  frames();
  EXPECT_EQ(sent(B + "send_mail.php"), 0);
  EXPECT_EQ(alert(),
            (std::pair<std::string, std::string>{"ERROR", "THE ENTERED MAIL IS NOT VALID!"}));
  EXPECT_TRUE(interactable("MailButton"));
}

TEST_F(LoginScreen, RecoveryMailAnswers) {
  struct Case {
    const char* answer;
    const char* alertTitle;
    bool formShown;
  } cases[] = {{"-1", "ERROR", true}, {"OK", "MAIL SENT", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
    open();
    // Only the exact encoded route is answered. The capital \xC3\x93 is lowered to \xC3\xB3 and
    // sent as %C3%B3, "+" becomes %2B and "@" becomes %40, while the dots stay as they are.
    net->on(B + "send_mail.php?mail=ana.g%C3%B3mez%2Bq%40mail.es", c.answer);
    type("MailInput", "Ana.G\xC3\x93mez+q@Mail.ES");  // lower-cased, then percent-encoded
    click("MailButton");
    EXPECT_FALSE(interactable("MailButton"));
    frames();
    EXPECT_EQ(alert().first, c.alertTitle);
    EXPECT_EQ(shown("MailForm"), c.formShown);
    EXPECT_EQ(typed("MailInput"), "");
    EXPECT_TRUE(interactable("MailButton"));
    seconds(11);  // the timeout was stopped
    EXPECT_EQ(versionChecks(), 1);
  }
}

// No answer is scripted for send_mail.php here. The screen must neither claim success nor hide the
// form, and the timeout then reloads it.
TEST_F(LoginScreen, AMailRequestWithoutAnAnswerIsNotReportedAsSent) {
  open();
  type("MailInput", "ana@example.com");
  click("MailButton");
  frames();
  EXPECT_EQ(find("PanelAlert"), nullptr);
  EXPECT_TRUE(shown("MailForm"));
  seconds(11);
  EXPECT_EQ(versionChecks(), 2);
}

TEST_F(LoginScreen, AWrongCodeStaysOnTheForm) {
  open();
  // The space in the typed code has to arrive as %20, or this route does not answer and no alert
  // appears.
  net->on(B + "recover.php?id_sha=AB%20CD", "-1");
  type("RecoverInput", "AB CD");
  click("RecoverButton");
  EXPECT_TRUE(shown("LoadingPanel"));
  frames();
  EXPECT_EQ(alert(), (std::pair<std::string, std::string>{"ERROR", "WRONG CODE"}));
  EXPECT_FALSE(shown("LoadingPanel"));
  EXPECT_TRUE(interactable("RecoverButton"));
  // Waits past the timeout to show that the refusal stopped it; a timeout left running would
  // reload the form under the player.
  seconds(11);
  EXPECT_EQ(versionChecks(), 1);
}

// One click sets off the whole chain: the code yields id 31, the login for 31 returns a record
// bound elsewhere, and the update binds it to this device. Unlike registration, recovery keeps the
// stored device identifier, so the update route can be written out in full.
TEST_F(LoginScreen, ARecoveredAccountMovesToThisDevice) {
  engine::prefs().setStringProtected("Id_Dev", kDevice);
  open();
  net->on(B + "recover.php?id_sha=K7PQ2M", "31");
  net->on(B + "login.php?id=31", record("zzzzzzzzzz99999"));
  net->on(B + "updateDevice.php?id_device=abcdefghij12345&id=31", "OK");
  type("RecoverInput", "K7PQ2M");
  click("RecoverButton");
  frames(20);
  EXPECT_EQ(engine::prefs().getInt("Id"), 31);
  for (const char* flag : {"GotMail", "TutorialDeck", "TutorialExpanion", "TutorialGame"})
    EXPECT_EQ(engine::prefs().getInt(flag), 1) << flag;
  EXPECT_EQ(sent(B + "updateDevice.php"), 1);
  EXPECT_EQ(engine::prefs().getString("Name"), "Ana");
  EXPECT_TRUE(inLobby());
}

TEST_F(LoginScreen, AnUnreadableRecoveryAnswerEndsInTheTimeoutNotABusyOverlayForEver) {
  for (const char* answer : {"", "not a number"}) {
    SCOPED_TRACE(answer);
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
    open();
    net->onPrefix(B + "recover.php", answer);
    type("RecoverInput", "K7PQ2M");
    click("RecoverButton");
    frames();
    // The overlay stays up while the timeout runs, and it is the reload that clears it, as the
    // last check of the loop shows.
    EXPECT_TRUE(shown("LoadingPanel"));
    EXPECT_LE(engine::prefs().getInt("Id"), 0);
    seconds(11);
    EXPECT_EQ(versionChecks(), 2);
    EXPECT_FALSE(shown("LoadingPanel"));
  }
}

TEST_F(LoginScreen, TheRoomServiceLobbyNoticeMovesTheBar) {
  open();
  // The notice is called directly, so no room service is needed. The value is read a second later,
  // which leaves open whether the bar jumps or glides to 0.75.
  login().OnJoinedLobby();
  seconds(1);
  auto* bar = find("LoadingBar")->getComponent<engine::ui::Slider>();
  EXPECT_FLOAT_EQ(bar->value(), 0.75f);
}

}  // namespace
}  // namespace quorlin
