// The mine against the real game server in-process: the price table on screen, digs and
// collections saved at once, the goblin's depth, the tenth pick's banner, the help panel
// shown once, and buttons that stay off while a save is in flight.
#include "client/rewards/mining_script.h"
#include "tests/client/rewards/rewards_fixture.h"

namespace quorlin::testing {
namespace {

// Sets the mine up on the server, opens it through the lobby and replaces its random draws. Tests
// then press a button, call settle() for the save to be answered, and compare the stored profile
// with the screen.
class Mine : public RewardsMeetServer {
 protected:
  // Opens the lobby with the mine at `progress` and `gold`, then the mine.
  void openMine(std::int32_t progress, std::int32_t gold, std::int32_t picks = 0) {
    // The profile is changed before the lobby opens, because the lobby loads it then. Progress,
    // gold and picks are all overwritten, so loops can call this again without leftovers from the
    // case before.
    change([=](gameserver::Profile& p) {
      p.mining = progress;
      p.gold = gold;
      p.pick = picks;
    });
    openLobby();
    click("ButtonMine");
    frames(2);
  }
  MiningScript& mine() { return *find("PanelMine")->getComponent<MiningScript>(); }
  // Every draw answers `value`.
  void drawAlways(std::int32_t value) {
    // Needs an open mine, since the draw function is set on the panel's component; call it after
    // openMine().
    mine().draw = [value](std::int32_t, std::int32_t) { return value; };
  }
};

TEST_F(Mine, ThePageShowsThePriceTableOfItsProgress) {
  const struct {
    std::int32_t progress, gold;
    bool dig, collect;
    const char* price;
    const char* prize;
    const char* sprite;
    // The one effect expected on the panel; nullptr means that all four are hidden.
    const char* effect;
  } cases[] = {
      {24, 1000, true, false, "50", "0", "gems_few", nullptr},
      {25, 1000, true, true, "100", "10", "gems_few", "Effect25"},
      {25, 99, false, true, "100", "10", "gems_few", "Effect25"},
      {50, 1000, true, true, "150", "30", "gems_few", "Effect50"},
      {75, 1000, true, true, "300", "70", "gems_few", "Effect75"},
      {100, 5000, false, true, "300", "200", "gems_many", "Effect100"},
  };
  // The rows sit at the edges. Collecting starts at 25, not 24. With 99 gold the price of 100 is
  // one short, which turns digging off but leaves collecting on. At 100 the bar is full, so
  // digging is off even with 5000 gold.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    openMine(c.progress, c.gold);
    EXPECT_EQ(interactable("ButtonDig"), c.dig);
    EXPECT_EQ(interactable("ButtonCollect"), c.collect);
    EXPECT_EQ(textOf("TextDigPrice"), c.price);
    EXPECT_EQ(textOf("TextCollectPrize"), c.prize);
    EXPECT_EQ(spriteOf("ImageCollectPrize"), c.sprite);
    EXPECT_EQ(find("SliderMining")->getComponent<engine::ui::Slider>()->value(), c.progress);
    // Checks all four effects, so one left over from a lower step fails too. The null test comes
    // first because a string_view must not be built from a null pointer.
    for (const char* effect : {"Effect25", "Effect50", "Effect75", "Effect100"})
      EXPECT_EQ(shown(std::string("PanelMine/") + effect),
                c.effect && std::string_view(c.effect) == effect)
          << effect;
  }
}

TEST_F(Mine, ASuccessfulDigAtNinetyFiveFillsTheBar) {
  openMine(95, 1000);
  // No goblin (1 of 0..49), then a success (0 of 0..2).
  mine().draw = [](std::int32_t, std::int32_t high) { return high == 50 ? 1 : 0; };
  click("ButtonDig");
  settle();
  // One success adds 5, so 95 becomes 100, and the price at this progress is 300: 1000 - 300 =
  // 700.
  EXPECT_EQ(stored().mining, 100);
  EXPECT_EQ(stored().gold, 700);
  EXPECT_EQ(stored().pick, 1);
  EXPECT_FALSE(interactable("ButtonDig"));
  EXPECT_EQ(textOf("TextCollectPrize"), "200");
  EXPECT_EQ(spriteOf("ImageCollectPrize"), "gems_many");
  click("ButtonCollect");
  settle();
  EXPECT_EQ(stored().mining, 0);
  EXPECT_EQ(stored().gem, 200);
  const auto& events = app.get<engine::Analytics>().events();
  // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "Mining");
  EXPECT_EQ(events.back().fields, (std::vector<std::pair<std::string, std::string>>{
                                      {"user", std::to_string(id)}, {"gem_reward", "200"}}));
}

// Which sound a dig plays: the switch "SFX" silences both.
TEST_F(Mine, EachDigSoundsItsOutcomeUnlessSoundsAreOff) {
  const struct {
    std::int32_t draw, sfx;
    std::vector<std::string> sounds;
  } cases[] = {{0, 1, {"effect:AudioDigSucc"}}, {2, 1, {"effect:AudioDigFail"}}, {0, 0, {}}};
  // At progress 25 the goblin cannot be found yet, so a draw of 0 is a plain success and 2 a
  // failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw * 10 + c.sfx);
    openMine(25, 1000);
    engine::prefs().setIntProtected("SFX", c.sfx);
    drawAlways(c.draw);
    // Drops what was requested while the mine opened and in earlier cases.
    app.get<engine::Audio>().clearRequests();
    click("ButtonDig");
    settle();
    std::vector<std::string> digs;
    for (const std::string& r : app.get<engine::Audio>().requests())
      if (r.starts_with("effect:AudioDig")) digs.push_back(r);
    // Comparing the whole list also catches a sound played twice, or a success and a failure
    // sounding together.
    EXPECT_EQ(digs, c.sounds);
  }
}

TEST_F(Mine, AFailedDigCostsGoldAndCountsAPick) {
  openMine(25, 1000);
  drawAlways(2);
  click("ButtonDig");
  settle();
  // A failure keeps the progress at 25 but still costs the full price of 100 and counts as a pick.
  EXPECT_EQ(stored().mining, 25);
  EXPECT_EQ(stored().gold, 900);
  EXPECT_EQ(stored().pick, 1);
  EXPECT_EQ(textOf("textGold"), "900");
  EXPECT_TRUE(interactable("ButtonDig"));
}

TEST_F(Mine, TheGoblinHidesFromSeventyOneOn) {
  const struct {
    std::int32_t progress;
    bool goblin;
  } cases[] = {{70, false}, {75, true}};
  // Both cases draw the same zeros, so progress alone decides. At 70 the dig succeeds and the bar
  // moves to 75; at 75 the goblin's card is found instead and the bar stays.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    openMine(c.progress, 1000);
    // Card 543 is the goblin's; the count is compared with its value before the dig because the
    // collection carries over between cases.
    const int before = Utils::getQuantityFromCollection(543);
    // Every draw is 0: the goblin wherever it can be found, else a successful dig.
    drawAlways(0);
    click("ButtonDig");
    settle();
    EXPECT_EQ(Utils::getQuantityFromCollection(543), before + (c.goblin ? 1 : 0));
    EXPECT_EQ(stored().mining, c.goblin ? c.progress : c.progress + 5);
    EXPECT_EQ(shown("PanelShowCard"), c.goblin);
    if (c.goblin)
      EXPECT_EQ(textOf("PanelShowCard/Text"), XmlReaderScript::getCardFromID(543)->name);
  }
}

TEST_F(Mine, TheTenthDigShowsTheApprenticeBannerWhateverItFinds) {
  // Case 1 digs successfully and case 2 fails; both start from nine picks, so this dig is the
  // tenth.
  for (std::int32_t dig : {1, 2}) {
    SCOPED_TRACE(dig);
    openMine(0, 1000, 9);
    drawAlways(dig == 1 ? 0 : 2);
    click("ButtonDig");
    settle();
    EXPECT_EQ(textOf("PanelAchievPop/Panel/Title"), "Apprentice Miner");
    EXPECT_EQ(textOf("PanelAchievPop/Panel/Desc"), "Pick 10 times");
    EXPECT_EQ(stored().pick, 10);
    pass(6);
  }
}

TEST_F(Mine, ButtonsStayOffWhileASaveIsInFlightAlsoWhenThePageOpensAgain) {
  openMine(25, 1000);
  drawAlways(2);
  click("ButtonDig");
  EXPECT_FALSE(interactable("ButtonDig"));
  // Showing the panel again redraws the page, and 25 progress with 1000 gold would normally allow
  // both buttons. The pending save has to keep them off.
  find("PanelMine")->setActive(false);
  find("PanelMine")->setActive(true);
  EXPECT_FALSE(interactable("ButtonDig"));
  EXPECT_FALSE(interactable("ButtonCollect"));
  // Direct calls get past the disabled buttons, so the methods themselves must refuse. A second
  // dig would leave 2 picks and 800 gold, and a collection would pay 10 gems.
  mine().Mine();
  mine().Collect();
  settle();
  EXPECT_EQ(stored().pick, 1);
  EXPECT_EQ(stored().gold, 900);
  EXPECT_EQ(stored().gem, 0);
  // Once the save is answered both buttons return, as 900 gold still covers the price of 100.
  EXPECT_TRUE(interactable("ButtonDig"));
  EXPECT_TRUE(interactable("ButtonCollect"));
}

TEST_F(Mine, TheHelpPanelShowsOnTheFirstVisitOnly) {
  openMine(0, 1000);
  EXPECT_TRUE(shown("TutorialMine"));
  // The flag is already set while the panel is showing, before its button is pressed.
  EXPECT_EQ(pref("TutorialMine"), 1);
  click("TutorialMine/Panel/ButtonOk");
  click("PanelMine/ButtonClose");
  click("ButtonMine");
  frames(2);
  EXPECT_TRUE(shown("PanelMine"));
  EXPECT_FALSE(shown("TutorialMine"));
}

}  // namespace
}  // namespace quorlin::testing
