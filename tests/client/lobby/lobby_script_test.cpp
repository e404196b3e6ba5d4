// The lobby against scripted server answers: the profile refresh and what it draws, the
// refusal of unsound records, the daily prize and wheel thresholds, the rating prompt's
// counter, the checks before a ranked match, the pages it returns to, and the grants.
#include "client/lobby/lobby_script.h"

#include "client/assets/game_sprites.h"
#include "client/server/request_texts.h"
#include "engine/net/scripted_transport.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {
namespace {

// Drives the lobby with answers the tests write themselves and checks what reaches the screen, the
// preferences, the game mode statics and the request record. A test usually queues a login answer,
// opens the lobby, clicks or calls into it, and runs frames so that further answers arrive.
// ScriptedLobby answers requests from a prepared list, while LobbyWithHeldAnswers keeps them back
// so that a test can choose their order. Tests that loop over rows reopen the lobby in one App, so
// preferences, statics and unused answers carry over from row to row unless the row resets them.
const std::string B = "http://game.test/quorlin_php/";
constexpr const char* kDevice = "abcdefghij12345";
constexpr int kId = 77;

class ScriptedLobby : public LobbyFixture {
 protected:
  ScriptedLobby() : LobbyFixture(makeTransport()) {
    // The preference store exists only once the base is built, so the account is written here. The
    // device has to match field 0 of the records below.
    engine::prefs().setIntProtected("Id", kId);
    engine::prefs().setStringProtected("Id_Dev", kDevice);
    // Each refresh ends by loading the achievements: none redeemed.
    net->on(B + "achiev_V2.php?id=77", "0/");
  }
  // The HttpClient takes ownership of the transport; net only points at it, for queuing answers
  // and reading the record.
  std::unique_ptr<engine::HttpTransport> makeTransport() {
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    return scripted;
  }
  // Loops that open the lobby again answer each start's one refresh (times = 1).
  void answerProfile(const std::string& answer, int times = engine::ScriptedTransport::kAlways) {
    net->on(B + "login.php?id=77", answer, times);
  }
  // Counts the requests since the last clearRecord() that begin with `prefix`; whatever follows
  // the prefix is ignored.
  int sent(const std::string& prefix) {
    int n = 0;
    for (const std::string& t : net->texts()) n += engine::text::startsWith(t, prefix);
    return n;
  }
  engine::ScriptedTransport* net;  // set while the base is built: no initialiser here
};

// --- Profile refresh ---------------------------------------------------------------------

TEST_F(ScriptedLobby, TheRefreshStoresTheRecordAndDrawsTheTopBar) {
  answerProfile(record(kDevice, {{2, "250"}, {6, "900"}, {5, "7"}, {44, "44"}, {31, "5"}}));
  open();
  EXPECT_EQ(engine::prefs().getInt("Gold"), 900);
  EXPECT_EQ(engine::prefs().getInt("Dust"), 44);
  EXPECT_EQ(engine::prefs().getInt("chest_count"), 5);
  EXPECT_EQ(textOf("Username"), "Ana");
  EXPECT_EQ(textOf("textElo"), "250/300");
  EXPECT_EQ(textOf("textGold"), "900");
  EXPECT_EQ(textOf("textGem"), "7");
  EXPECT_EQ(textOf("textDust"), "44");
  EXPECT_EQ(textOf("textRank"), "2");
  EXPECT_EQ(find("spriteElo")->getComponent<engine::ui::Image>()->sprite, "star_yellow");
  // The bar runs over the current rank's own range, not from zero: 250 lies in rank 2, from 200 to
  // 300.
  auto* bar = find("sliderRank")->getComponent<engine::ui::Slider>();
  EXPECT_EQ(bar->minValue(), 200);
  EXPECT_EQ(bar->maxValue(), 300);
  EXPECT_EQ(bar->value(), 250);
  EXPECT_EQ(find("MailInput")->getComponent<engine::ui::InputField>()->text(), "ana@example.com");
  EXPECT_FALSE(shown("PanelLoading"));
  EXPECT_EQ(scene(), "Lobby");
}

// Rows sit on both sides of rank borders: 99 is still rank 0 and 100 is rank 1. Gold is 20 plus 5
// per rank and the bonus 100% plus 10% per rank, so rank 14 gives 90 and 240%. Past the last
// border, 61000 keeps rank 21 and its 40000 to 50000 bar, while the label shows the true rating.
TEST_F(ScriptedLobby, TheRankBarAndTheRankPanelFollowTheRating) {
  struct Case {
    const char* elo;
    const char* label;
    const char* rank;
    const char* badge;
    float low, high;
    const char* gold;
    const char* bonus;
  };
  for (const Case& c :
       {Case{"0", "0/100", "0", "star_yellow", 0, 100, "20", "100%"},
        Case{"99", "99/100", "0", "star_yellow", 0, 100, "20", "100%"},
        Case{"100", "100/200", "1", "star_yellow", 100, 200, "25", "110%"},
        Case{"500", "500/1000", "5", "star_blue", 500, 1000, "45", "150%"},
        Case{"9999", "9999/10000", "14", "star_pink", 9000, 10000, "90", "240%"},
        Case{"10000", "10000/12500", "15", "star_black", 10000, 12500, "95", "250%"},
        Case{"40000", "40000/50000", "21", "star_white", 40000, 50000, "125", "310%"},
        Case{"61000", "61000/50000", "21", "star_white", 40000, 50000, "125", "310%"}}) {
    SCOPED_TRACE(c.elo);
    answerProfile(record(kDevice, {{2, c.elo}}), 1);
    open();
    EXPECT_EQ(textOf("textElo"), c.label);
    EXPECT_EQ(textOf("textRank"), c.rank);
    EXPECT_EQ(find("spriteElo")->getComponent<engine::ui::Image>()->sprite, c.badge);
    auto* bar = find("sliderRank")->getComponent<engine::ui::Slider>();
    EXPECT_EQ(bar->minValue(), c.low);
    EXPECT_EQ(bar->maxValue(), c.high);
    click("ButtonRankInfo");
    EXPECT_EQ(textOf("goldValue"), c.gold);
    EXPECT_EQ(textOf("percValue"), c.bonus);
    // The table's last row reads the same whatever the player's own rating is.
    EXPECT_EQ(textOf("PanelInfoElo/Panel/Ranks/Rank21/Range"), "21   40000 - 50000");
  }
}

TEST_F(ScriptedLobby, RegainingFocusRefreshesTheProfile) {
  answerProfile(record(kDevice, {{6, "900"}}), 1);
  open();
  // Queued after the first answer is used up. The gold still at 900 after the focus is lost shows
  // that losing it asks for nothing; only its return takes this answer.
  answerProfile(record(kDevice, {{6, "1500"}}), 1);
  app.get<engine::SceneManager>().notifyFocus(false);
  frames();
  EXPECT_EQ(textOf("textGold"), "900");
  app.get<engine::SceneManager>().notifyFocus(true);
  frames();
  EXPECT_EQ(textOf("textGold"), "1500");
}

TEST_F(ScriptedLobby, AnUnsoundRecordWritesNothingAndGoesBackToLogin) {
  std::string short44 = record(kDevice);
  // Cuts the record at its last slash, which drops field 44 and leaves one field too few.
  short44 = short44.substr(0, short44.rfind('/'));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"refused login", "-1"},
      {"no connection", "Unable to Connect"},
      {"transport failure", ""},
      {"44 fields", short44},
      {"letters in the gold", record(kDevice, {{6, "9x"}})},
      {"letters in the daily minutes", record(kDevice, {{8, "soon"}})},
      {"a lone minus in a chest timer", record(kDevice, {{33, "-"}})},
  };
  for (const auto& [name, answer] : cases) {
    SCOPED_TRACE(name);
    // Both values differ from the record's 900 and "Ana". The bad chest timer is field 33, well
    // after the name and the gold, so a lobby that stored fields while still checking them would
    // fail here.
    engine::prefs().setInt("Gold", 123);
    engine::prefs().setString("Name", "Before");
    net->clearRecord();
    answerProfile(answer, 1);
    open();
    EXPECT_EQ(scene(), "Login");
    EXPECT_EQ(engine::prefs().getInt("Gold"), 123);
    EXPECT_EQ(engine::prefs().getString("Name"), "Before");
  }
}

TEST_F(ScriptedLobby, AnAccountUsedOnAnotherDeviceGoesBackToLogin) {
  // The record is sound in itself; only its device differs from the stored one, and that alone
  // sends the player to Login.
  answerProfile(record("zzzzzzzzzzzzzzz"));
  open();
  EXPECT_EQ(scene(), "Login");
}

// A transport that keeps every request until the test answers it, in any order.
class HeldTransport final : public engine::HttpTransport {
 public:
  // Nothing is answered here: the request and its callback wait in held until answer() picks them.
  void send(engine::HttpRequest request, Done done) override {
    held.push_back({std::move(request), std::move(done)});
  }
  // Callbacks run inside the client's poll, not inside answer(), so frames must pass before a test
  // sees the effect. A callback may send a new request, which only grows held; answer() grows due
  // and belongs in the test body, outside this loop.
  void poll() override {
    for (auto& d : due) d();
    due.clear();
  }
  // An answered request still counts until poll has delivered it.
  std::size_t inFlight() const override { return held.size() + due.size(); }
  // Answers the `index`-th held request whose text starts with `prefix` at the next poll.
  void answer(const std::string& prefix, int index, std::string body) {
    // The index goes down only on a matching prefix, so it counts matches among the requests still
    // held, oldest first. With two logins waiting, index 1 is the later one; once that is
    // answered, index 0 is the earlier.
    for (auto it = held.begin(); it != held.end(); ++it)
      if (engine::text::startsWith(it->first.url, prefix) && index-- == 0) {
        // The callback is moved out before the erase below destroys the entry that held it.
        due.push_back([done = std::move(it->second), body]() mutable { done(body); });
        held.erase(it);
        return;
      }
    // Fails the test at once, so a wrong prefix or index does not show up later as a missing
    // answer.
    ADD_FAILURE() << "no held request " << prefix;
  }
  std::vector<std::pair<engine::HttpRequest, Done>> held;
  std::vector<std::function<void()>> due;
};

// Here no answer is prepared at all, so every request the lobby sends stays open until a test
// calls answer().
class LobbyWithHeldAnswers : public LobbyFixture {
 protected:
  LobbyWithHeldAnswers() : LobbyFixture(makeTransport()) {
    engine::prefs().setIntProtected("Id", kId);
    engine::prefs().setStringProtected("Id_Dev", kDevice);
  }
  std::unique_ptr<engine::HttpTransport> makeTransport() {
    auto held = std::make_unique<HeldTransport>();
    net = held.get();
    return held;
  }
  HeldTransport* net;  // set while the base is built
};

TEST_F(LobbyWithHeldAnswers, TwoRefreshesInFlightLeaveTheLaterAnswerOnScreen) {
  open();  // the scene start's refresh waits
  // Starts a second refresh while the first is unanswered; the two logins now wait as index 0 and
  // index 1.
  lobby().UpdateEloFun();
  frames(2);
  const std::string login = B + "login.php";
  // The later request is answered first; the earlier one's answer comes after it.
  net->answer(login, 1, record(kDevice, {{6, "2000"}}));
  frames(2);
  EXPECT_EQ(textOf("textGold"), "2000");
  net->answer(login, 0, record(kDevice, {{6, "5"}}));
  frames(2);
  EXPECT_EQ(textOf("textGold"), "2000");
  EXPECT_EQ(engine::prefs().getInt("Gold"), 2000);
  // One drawing for two answers: the late one was dropped whole, not drawn and then covered.
  EXPECT_EQ(lobby().refreshesDrawn(), 1);
}

// --- Daily prize and wheel ---------------------------------------------------------------

TEST_F(ScriptedLobby, DailyPrizeThreshold) {
  // The prize is ready only past 1440 minutes; at exactly 1440 the label is "0 M" and it is still
  // locked. Below that the label is the time left, so 1379 leaves 61 minutes and reads "1 H 1 M".
  struct Case {
    int minutes;
    std::string label;
    bool available;
  };
  for (const Case& c :
       {Case{1440, "0 M", false}, Case{1441, "READY!", true}, Case{1380, "60 M", false},
        Case{1379, "1 H 1 M", false}, Case{1320, "2 H", false}, Case{0, "24 H", false}}) {
    SCOPED_TRACE(c.minutes);
    answerProfile(record(kDevice, {{8, std::to_string(c.minutes)}}), 1);
    open();
    EXPECT_EQ(textOf("TimerDaily"), c.label);
    EXPECT_EQ(LobbyScript::isDailyAviable, c.available);
    EXPECT_EQ(textOf("PanelDaily/Panel/Image/Text"), c.available ? "" : "NEXT PRIZE IN " + c.label);
    const engine::LocalNotification* reminder = notification(1);
    ASSERT_EQ(reminder != nullptr, !c.available);
    if (reminder) {
      // The minutes left, turned into seconds: 1320 leaves 120 minutes, so the reminder is due
      // 7200 seconds after the clock.
      EXPECT_EQ(reminder->dueAt, kWallClock + (1440 - c.minutes) * 60);
      EXPECT_EQ(reminder->channel, "QN");
      EXPECT_EQ(reminder->title, "Quorlin");
      EXPECT_EQ(reminder->text, "Daily prize aviable!");
      // The next row may expect no reminder, as 1441 does after 1440, so this row's must not
      // remain.
      app.get<engine::LocalNotifications>().cancelAll();
    }
  }
}

TEST_F(ScriptedLobby, WheelThreshold) {
  // As with the daily prize, the limit itself is still locked: 480 shows "0 M" and 481 opens the
  // wheel. The second row also expects no reminder, though the first one had it.
  for (int minutes : {480, 481}) {
    SCOPED_TRACE(minutes);
    const bool available = minutes > 480;
    answerProfile(record(kDevice, {{7, std::to_string(minutes)}, {13, "2"}}), 1);
    open();
    EXPECT_EQ(interactable("ButtonWheel"), available);
    EXPECT_EQ(shown("ButtonWheel/Slider"), available);
    EXPECT_EQ(textOf("ButtonWheel/Text"), available ? "" : "0 M");
    EXPECT_EQ(engine::prefs().getInt("IsWheelAviable"), available ? 1 : 0);
    EXPECT_EQ(notification(2) != nullptr, !available);
    if (available)
      // Two wins of three fill 72 of the star bar's 100.
      EXPECT_EQ(find("ButtonWheel/Slider")->getComponent<engine::ui::Slider>()->value(), 72);
  }
}

// --- Opening ------------------------------------------------------------------------------

TEST_F(ScriptedLobby, TheRatingPromptCountsOnlineLobbyStarts) {
  // Sessions before each start -> prompt shown; "Later" is pressed when it shows.
  std::vector<bool> shownAt;
  for (int start = 0; start < 16; ++start) {
    answerProfile(record(kDevice), 1);
    open();
    // Read before the click, because "Later" closes the panel.
    shownAt.push_back(shown("PanelRate"));
    if (shown("PanelRate")) click("PanelRate/Panel/ButtonLater");
    // Has to follow the click above, since "Later" sets the count back to 2 and would overwrite
    // the 10.
    if (start == 9) engine::prefs().setInt("Sessions", 10);  // jump ahead to the end
  }
  // 0..4 count up, 5 shows (Later: 2), 2..4 again, 5 shows (Later: 2), ... then 10, 11: done.
  const std::vector<bool> expected = {false, false, false, false, false, true,  false, false,
                                      false, true,  false, false, false, false, false, false};
  EXPECT_EQ(shownAt, expected);
  EXPECT_EQ(engine::prefs().getInt("Sessions"), 11);
}

TEST_F(ScriptedLobby, NoMailAfterTheLoginAsksForOneOnce) {
  answerProfile(record(kDevice, {{19, ""}}));
  // The prompt needs this flag and an empty mail field together. The lobby sets the flag back to
  // 0, so a later start does not ask again.
  engine::prefs().setInt("FromLogin", 1);
  open();
  EXPECT_EQ(alert().first, "ALERT");
  EXPECT_EQ(engine::prefs().getInt("FromLogin"), 0);
}

TEST_F(ScriptedLobby, ANewPlayerIsLockedOutOfRankedAndHardTraining) {
  // Easy stays on for both values, so a player without a training win still has a match to start.
  for (int won : {0, 1}) {
    SCOPED_TRACE(won);
    engine::prefs().setInt("trainingWon", won);
    answerProfile(record(kDevice), 1);
    open();
    EXPECT_EQ(interactable("ButtonPlay"), won == 1);
    EXPECT_EQ(interactable("ButtonArena"), won == 1);
    EXPECT_TRUE(interactable("PanelTraining/Panel/Easy"));
    for (const char* level : {"Medium", "Hard", "Impossible"})
      EXPECT_EQ(interactable(std::string("PanelTraining/Panel/") + level), won == 1) << level;
  }
}

TEST_F(ScriptedLobby, TheFirstVisitStartsTheTutorial) {
  // Undoes the fixture's defaults, which skip both tutorials, and does so before open() because
  // the start reads them.
  engine::prefs().setInt("TutorialGame", 0);
  engine::prefs().setInt("TutorialExpanion", 0);
  answerProfile(record(kDevice));
  open();
  EXPECT_EQ(scene(), "Lobby");
  // The match does not begin with the scene: after the frames in open() the lobby is still there,
  // and the change comes within this wait.
  seconds(0.3);
  EXPECT_EQ(scene(), "Game");
  EXPECT_EQ(GameModeScript::gameMode, kModeTutorial);
  EXPECT_EQ(GameModeScript::cpuDeck, kTutorialDeck);
  EXPECT_EQ(engine::prefs().getInt("TutorialExpanion"), 1);
}

TEST_F(ScriptedLobby, AfterTheTutorialMatchTheHelpOpensOnItsLastPage) {
  engine::prefs().setInt("TutorialExpanion", 0);
  answerProfile(record(kDevice));
  open();
  seconds(0.3);
  seconds(0.1);
  EXPECT_TRUE(shown("PanelTutorial"));
  // The first page is hidden and both arrows are gone, so the player sees the last page alone and
  // cannot leaf back.
  EXPECT_FALSE(shown("PanelTutorial/Panel/Panels/Panel0"));
  EXPECT_TRUE(shown("PanelTutorial/Panel/Panels/Panel3"));
  EXPECT_FALSE(shown("PanelTutorial/Panel/Controls/Prev"));
  EXPECT_FALSE(shown("PanelTutorial/Panel/Controls/Next"));
}

TEST_F(ScriptedLobby, AMatchSendsThePlayerBackToItsPage) {
  struct Case {
    bool multiplayer;
    int mode;
    const char* page;
    int modeAfter;
  };
  // Only the arena changes the mode: it becomes ranked again, with or without multiplayer, while
  // campaign and training keep theirs.
  for (const Case& c : {Case{false, kModeCampaign, "CampaignScene", kModeCampaign},
                        Case{true, kModeArena, "ArenaS", kModeRanked},
                        Case{false, kModeArena, "ArenaS", kModeRanked},
                        Case{false, kModeTraining, "LobbyScene", kModeTraining}}) {
    SCOPED_TRACE(c.page);
    // The arena page reads its tournament when it is shown.
    net->on(B + "tournament.php",
            "1/0/2026-12-20 00:00:00/1/1/2/3/4/5/6/7/2026-12-21 00:00:00/[]", 1);
    // Set before open(), as the lobby's start picks its page from these two.
    GameModeScript::isMultiplayer = c.multiplayer;
    GameModeScript::gameMode = c.mode;
    answerProfile(record(kDevice), 1);
    open();
    EXPECT_TRUE(shown(std::string("Menu/") + c.page));
    EXPECT_EQ(GameModeScript::gameMode, c.modeAfter);
  }
}

// --- Ranked match ----------------------------------------------------------------------------

TEST_F(ScriptedLobby, AnInvalidDeckIsRefusedBeforeAnyRequest) {
  // Three cards stand in field 4 where the default record has fifteen.
  answerProfile(record(kDevice, {{4, "0,3,6"}, {12, "3"}}));
  open();
  // Drops the requests of the start itself, so that an empty record below means the click sent
  // nothing.
  net->clearRecord();
  click("ButtonPlay");
  frames();
  EXPECT_EQ(alert(), (std::pair<std::string, std::string>{
                         "ALERT", "Your Deck is not valid, please check it"}));
  EXPECT_TRUE(net->texts().empty());
  EXPECT_EQ(scene(), "Lobby");
}

TEST_F(ScriptedLobby, VersionAndDeviceChecksBeforeARankedMatch) {
  struct Case {
    std::string version, device, scene;
  };
  // Versions 44 and 43 pass; 45 and a text that is no number send the player to Login. The device
  // is asked for only after the version has passed, and it must equal the stored one.
  for (const Case& c :
       {Case{"44", kDevice, "Game"}, Case{"43", kDevice, "Game"}, Case{"45", kDevice, "Login"},
        Case{"new", kDevice, "Login"}, Case{"44", "someoneelse1234", "Login"}}) {
    SCOPED_TRACE(c.version + " " + c.device);
    // Put back for each row, so a ranked mode seen at the end was set by this row's click and not
    // by the one before.
    GameModeScript::gameMode = kModeTraining;
    GameModeScript::isMultiplayer = false;
    net->clearRecord();
    answerProfile(record(kDevice, {{12, "3"}}), 1);
    open();
    net->on(B + "version_int.txt", c.version, 1);
    const bool versionAccepted = c.version == "44" || c.version == "43";
    // Prepared only when it will be used: a spare answer would wait and could be given to a later
    // row.
    if (versionAccepted) net->on(B + "check_device.php?id=77", c.device, 1);
    click("ButtonPlay");
    frames();
    EXPECT_EQ(scene(), c.scene);
    EXPECT_EQ(sent(B + "check_device.php"), versionAccepted ? 1 : 0);
    if (c.scene == "Game") {
      EXPECT_TRUE(GameModeScript::isMultiplayer);
      EXPECT_EQ(GameModeScript::gameMode, kModeRanked);
    }
  }
}

TEST_F(ScriptedLobby, TrainingButtonsStartTheirDifficulty) {
  // Without a training win the Hard button is locked and the click would do nothing.
  engine::prefs().setInt("trainingWon", 1);
  answerProfile(record(kDevice));
  open();
  click("ButtonTrainingOpen");
  click("PanelTraining/Panel/Hard");
  frames(2);
  EXPECT_EQ(scene(), "Game");
  EXPECT_FALSE(GameModeScript::isMultiplayer);
  EXPECT_EQ(GameModeScript::gameMode, kModeTraining);
  // Hard is the third of the four levels, hence index 2.
  EXPECT_EQ(GameModeScript::cpuDeck, kTrainingDecks[2]);
  EXPECT_EQ(GameModeScript::cpuName, "ENEMY");
}

// --- Grants, mail and warning -------------------------------------------------------------

TEST_F(ScriptedLobby, AGrantedRareCardSavesThenShowsAndNamesTheFirstRare) {
  answerProfile(record(kDevice, {{15, "1"}}));
  open();
  // A save is two requests, the key and then the update. They are answered by prefix because the
  // rest of the address depends on the card drawn.
  net->onPrefix(B + "crypt_key_dev.php", "K1");
  net->onPrefix(B + "updateGeneric.php", "OK");
  lobby().GetNewCard(1);
  // Before any frame has run the save is unanswered: the loading panel covers the screen and the
  // card is held back, but the banner is already up. The card appears only after the save returns
  // "OK".
  EXPECT_TRUE(shown("PanelLoading"));
  EXPECT_FALSE(shown("PanelNewCard"));
  EXPECT_EQ(textOf("PanelAchievPop/Panel/Title"), "Rare Owner");
  frames();
  EXPECT_EQ(sent(B + "updateGeneric.php?id=77&collection="), 1);
  seconds(0.1);
  EXPECT_TRUE(shown("PanelNewCard/PanelRare"));
  EXPECT_FALSE(shown("PanelNewCard/PanelCommon"));
  // The banner goes by itself after 5 s.
  seconds(5);
  // Null means the banner's node has left the scene, not merely been hidden.
  EXPECT_EQ(find("PanelAchievPop"), nullptr);
}

TEST_F(ScriptedLobby, ARefusedSaveGoesBackToLogin) {
  answerProfile(record(kDevice));
  open();
  net->onPrefix(B + "crypt_key_dev.php", "K1");
  // Only the exact text "OK" counts as saved; with a line break behind it the answer is a refusal.
  net->onPrefix(B + "updateGeneric.php", "OK\n");
  lobby().GetNewCards(3);
  frames();
  EXPECT_EQ(scene(), "Login");
}

TEST_F(ScriptedLobby, MailRegistration) {
  struct Case {
    std::string typed, answer, title;
    bool sent;
  };
  // The first two rows fail in the client, one without an @ and one without a dot after it, so
  // nothing is sent. The third shows the cleaning: " Ana @Example.com" loses its spaces, even the
  // inner one, and its capitals, and travels as ana%40example.com.
  for (const Case& c :
       {Case{"no-at.example.com", "", "ERROR", false}, Case{"ana@examplecom", "", "ERROR", false},
        Case{" Ana @Example.com", "-1", "ERROR", true},
        Case{"Ana@Example.com", "OK", "COMPLETE", true}}) {
    SCOPED_TRACE(c.typed);
    answerProfile(record(kDevice), 2);  // a registered mail refreshes again
    open();
    net->clearRecord();
    if (c.sent) net->onPrefix(B + "register_mail.php", c.answer, 1);
    find("PanelMail")->setActive(true);
    find("MailInput")->getComponent<engine::ui::InputField>()->setText(c.typed);
    click("MailButton");
    frames();
    EXPECT_EQ(alert().first, c.title);
    EXPECT_EQ(sent(B + "register_mail.php?id=77&mail=ana%40example.com"), c.sent ? 1 : 0);
    // The button works again after success and failure alike, but only success closes the panel.
    EXPECT_TRUE(interactable("MailButton"));
    EXPECT_EQ(shown("PanelMail"), c.title != "COMPLETE");
  }
}

TEST_F(ScriptedLobby, TheServersWarningShowsBehindItsButton) {
  answerProfile(record(kDevice));
  // Queued before open(), because the lobby asks for the warning as it starts.
  net->on(B + "warning.txt", "Maintenance at 22:00");
  open();
  ASSERT_TRUE(shown("ButtonWarning"));
  click("ButtonWarning");
  EXPECT_EQ(alert(), (std::pair<std::string, std::string>{"Warning!", "Maintenance at 22:00"}));
}

TEST_F(ScriptedLobby, LeavingTheAccountErasesEverything) {
  answerProfile(record(kDevice));
  open();
  click("ButtonSettings");
  click("ButtonLeave");
  click("ButtonLeaveConfirm");
  frames(2);
  EXPECT_EQ(scene(), "Login");
  // The refresh had stored this key, so its absence shows that the preferences were erased.
  EXPECT_FALSE(engine::prefs().hasKey("Gold"));
}

TEST_F(ScriptedLobby, SettingsSwitchesWriteAndApply) {
  answerProfile(record(kDevice));
  open();
  find("PanelSettings")->setActive(true);
  auto slider = [this](const char* name) { return find(name)->getComponent<engine::ui::Slider>(); };
  slider("MusicSlider")->setValue(0);
  slider("SFXSlider")->setValue(0);
  slider("VibrateSlider")->setValue(0);
  slider("FrameSlider")->setValue(0);
  EXPECT_EQ(engine::prefs().getInt("Music"), 0);
  EXPECT_EQ(engine::prefs().getInt("SFX"), 0);
  EXPECT_EQ(engine::prefs().getInt("Vibration"), 0);
  EXPECT_EQ(engine::prefs().getInt("FrameRate"), 0);
  // The frame switch takes effect at once: off is 30 frames a second, on is 60.
  EXPECT_EQ(app.targetFrameRate(), 30);
  EXPECT_FALSE(app.get<engine::Audio>().effectsOn());
  slider("FrameSlider")->setValue(1);
  EXPECT_EQ(app.targetFrameRate(), 60);
  // Opening the panel again shows the stored switches.
  find("PanelSettings")->setActive(false);
  // The false changes the slider without telling its listeners, so the stored 0 stays. Opening the
  // panel must then bring the slider back from 1 to 0.
  slider("MusicSlider")->setValue(1, false);
  find("PanelSettings")->setActive(true);
  EXPECT_EQ(slider("MusicSlider")->value(), 0);
  EXPECT_EQ(engine::prefs().getInt("OpenedSettings"), 1);
}

// Each switch shows its state plainly: the white knob at the "on" end or the "off" end with
// the track showing at the other, and the word beside it; the panel is drawn as a player sees it.
TEST_F(ScriptedLobby, SettingsSwitchesShowOnAndOff) {
  answerProfile(record(kDevice));
  // Only these two are stored as off. Music and vibration are left unset and are expected to show
  // as on.
  engine::prefs().setInt("SFX", 0);
  engine::prefs().setInt("FrameRate", 0);
  assets::provideGameSprites(app);  // the pictures draw the game's own sprites
  open();
  find("PanelSettings")->setActive(true);
  seconds(1);  // the panel's entry animation settles
  // Each byte tested must be above 230 of 255, so a slightly shaded white still passes.
  auto white = [](std::uint32_t p) {
    return (p >> 24) > 230 && ((p >> 16) & 255) > 230 && ((p >> 8) & 255) > 230;
  };
  struct Case {
    const char* name;
    bool on;
  } cases[] = {
      {"MusicSlider", true}, {"SFXSlider", false}, {"VibrateSlider", true}, {"FrameSlider", false}};
  // A phone held upright and a wide window.
  for (auto [width, height] : {std::pair{540, 960}, std::pair{1000, 600}}) {
    engine::OffscreenRenderer out(width, height);
    out.render(&app.get<engine::SceneManager>());
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Leaves one picture per size in the build folder, and a failed write stops the test.
    ASSERT_TRUE(out.savePng(std::string(QUORLIN_BINARY_DIR) + "/lobby_settings_" + size + ".png"));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + size);
      engine::Node& toggle = *find(c.name);
      engine::Node* knob = toggle.find("Knob");
      ASSERT_NE(knob, nullptr);
      // How far the knob's centre lies from the switch's centre when it touches an end: a switch
      // 100 wide with a knob 40 wide gives 50 - 20 = 30.
      const float end = toggle.size().x / 2 - knob->size().x / 2;
      const engine::Vec2 centre = toggle.worldPosition();
      // Both ends are checked, so a switch that is white all over, or not white at all, fails in
      // either state.
      EXPECT_EQ(white(out.canvasPixel(centre + engine::Vec2{end, 0})), c.on);
      EXPECT_EQ(white(out.canvasPixel(centre + engine::Vec2{-end, 0})), !c.on);
      EXPECT_EQ(toggle.find("State")->getComponent<engine::ui::Text>()->text, c.on ? "ON" : "OFF");
    }
  }
  // A tap flips a switch and its word.
  engine::Node& music = *find("MusicSlider");
  // An empty event is enough, since a press flips the switch wherever it lands. Music was on, so
  // this turns it off.
  music.getComponent<engine::ui::Slider>()->onPointerDown({});
  EXPECT_EQ(engine::prefs().getInt("Music"), 0);
  EXPECT_EQ(music.find("State")->getComponent<engine::ui::Text>()->text, "OFF");
}

}  // namespace
}  // namespace quorlin::testing
