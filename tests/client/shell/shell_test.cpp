// The shell's pieces in a virtual-time App: the counting label's timeline, the page
// switcher with and without unsaved deck changes (on the real lobby layout), the tips
// carousel and the settings panel's optional switches.
#include <gtest/gtest.h>

#include <set>

#include "client/app/scene_registry.h"
#include "client/campaign/campaign_script.h"
#include "client/competitive/arena_script.h"
#include "client/lobby/lobby_script.h"
#include "client/shell/notices.h"
#include "client/shell/panel_settings_script.h"
#include "client/shell/panel_tips_script.h"
#include "client/shell/running_text_script.h"
#include "client/shell/scene_managers_custom.h"
#include "client/shell/small_components.h"
#include "client/shop/shop_card_rotation_script.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/external_links.h"
#include "engine/services/preference_store.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

// Built from the source directory set by the build, so the tests find the layouts whatever
// directory they are started from.
const std::string kAssets = std::string(QUORLIN_SOURCE_DIR) + "/assets";

// Provides the services the shell's components expect, with the real layouts and resources. Time
// moves only when a test runs frames or advances the app, so waits and animations can be checked
// at chosen moments without real waiting.
class Shell : public ::testing::Test {
 protected:
  Shell() {
    app.provide(std::make_unique<engine::PreferenceStore>());
    app.provide(std::make_unique<engine::ComponentRegistry>());
    app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
    app.provide(std::make_unique<engine::Resources>(kAssets));
    app.provide(std::make_unique<engine::SceneManager>());
    // Comes after the registry has been provided and before any layout is loaded, since layouts
    // name the components they are made of.
    registerComponents(app);
  }
  // A small real scene (the alert box's layout) to hang nodes built in code on.
  engine::Node& canvas() {
    // Loaded on first use, so tests that bring their own scene do not load this one. After a scene
    // change the same call returns the new scene's root.
    if (!engine::scenes().active()) engine::scenes().loadNow("PanelAlert");
    return engine::scenes().active()->root();
  }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) app.runFrame();
  }
  // The fixed seed makes random choices, such as the next tip, the same in every run.
  engine::App app{engine::AppOptions{.seed = 11, .assetsDir = kAssets}};
};

// --- Counting label ----------------------------------------------------------------------

struct Timeline {
  // Becomes the last part of the test's name, so it has to be unique and may hold letters and
  // digits only.
  const char* name;
  int from, to;
  float duration;
  int delay;
  // (seconds after the start, label) in order; the last is the end value.
  std::vector<std::pair<double, std::string>> seen;
};

class CountingLabel : public Shell, public ::testing::WithParamInterface<Timeline> {};

// Starts one count and reads the label at given moments. The start time is taken right after
// StartRun, so the moments in the table are measured from there and include the delay.
TEST_P(CountingLabel, ShowsEachStepOnTime) {
  const Timeline& t = GetParam();
  engine::Node& label = canvas().createChild("Label");
  auto& text = label.addComponent<engine::ui::Text>();
  auto& run = label.addComponent<RunningTextScript>();
  frames(1);
  frames(1);
  run.StartRun(t.from, t.to, t.duration, t.delay);
  const double began = app.time();
  for (const auto& [at, shown] : t.seen) {
    // Advances to an absolute moment instead of adding up intervals, so small overshoots from
    // earlier steps do not pile up. An entry at 0 reads the label before any time has passed.
    app.advance(began + at - app.time());
    EXPECT_EQ(text.text, shown) << "at " << at << " s";
  }
  // Well past the end, the label has to hold the end value: the count neither runs over nor starts
  // again.
  app.advance(5);
  EXPECT_EQ(text.text, std::to_string(t.to));
}

// The label trails the count by one step and the end value is set directly. From 10 to 15 in 1 s a
// step lasts 0.2 s: at 0.2 s it still shows 10, at 0.8 s 13, and at 1.0 s it goes to 15 without a
// 14 seen at the checks. From 30 to 70 after 1 s a step lasts 0.025 s, so 1.5 s is the twentieth
// step, which shows 49. Counting down works the same way, and equal ends keep the label as it is.
INSTANTIATE_TEST_SUITE_P(
    Timelines, CountingLabel,
    ::testing::Values(
        Timeline{"TenToFifteen",
                 10,
                 15,
                 1,
                 0,
                 {{0, "10"}, {0.2, "10"}, {0.4, "11"}, {0.6, "12"}, {0.8, "13"}, {1.0, "15"}}},
        Timeline{"AfterADelay", 30, 70, 1, 1, {{0, "30"}, {0.9, "30"}, {1.5, "49"}, {2.0, "70"}}},
        Timeline{"Downwards", 5, 2, 0.3f, 0, {{0, "5"}, {0.1, "5"}, {0.2, "4"}, {0.3, "2"}}},
        Timeline{"EqualStartAndEnd", 7, 7, 1, 0, {{0, "7"}, {1, "7"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shell, AThousandIsCountedInAHundredStepsOfTen) {
  engine::Node& label = canvas().createChild("Label");
  auto& text = label.addComponent<engine::ui::Text>();
  auto& run = label.addComponent<RunningTextScript>();
  frames(1);
  run.StartRun(0, 1000, 1);
  // A large range is not counted one by one: 1000 is split into 100 steps of 10, each lasting 1 s
  // / 100 = 0.01 s.
  EXPECT_EQ(run.itinerations, 100);
  EXPECT_EQ(run.valuesTick, 10);
  EXPECT_FLOAT_EQ(run.waitingTick, 0.01f);
  std::set<std::string> seen;
  for (int frame = 0; frame < 130; ++frame) {
    // A frame of 1/120 s is shorter than a step of 0.01 s, so single steps can be seen. 130 frames
    // make about 1.08 s, just past the end of the count.
    app.advance(1.0 / 120);
    seen.insert(text.text);
  }
  // Each label seen has to be a multiple of the step; another number would mean that the count
  // left its grid.
  for (const std::string& shown : seen) EXPECT_EQ(std::stoi(shown) % 10, 0) << shown;
  EXPECT_GT(seen.size(), 40u);  // many of the steps are seen, not a jump to the end
  EXPECT_EQ(text.text, "1000");
}

TEST_F(Shell, ANewRunReplacesTheOneUnderWay) {
  engine::Node& label = canvas().createChild("Label");
  auto& text = label.addComponent<engine::ui::Text>();
  auto& run = label.addComponent<RunningTextScript>();
  frames(1);
  frames(1);
  run.StartRun(0, 100, 1);
  app.advance(0.5);
  // The first run is halfway when the second one begins. The label has to follow the new range and
  // end at 510, not at the first run's 100.
  run.StartRun(500, 510, 1);
  app.advance(3);
  EXPECT_EQ(text.text, "510");
}

// --- Tips ---------------------------------------------------------------------------------

TEST_F(Shell, ASingleTipKeepsShowingWithoutSpinning) {
  engine::Node& panel = canvas().createChild("PanelTips");
  engine::Node& tips = panel.createChild("Tips");
  engine::Node& only = tips.createChild("Tip0");
  auto& carousel = panel.addComponent<PanelTipsScript>();
  frames(1);
  for (int cycle = 0; cycle < 3; ++cycle) {
    // One second is the time of the turn in, after which the tip has to be visible in every cycle.
    app.advance(1.0);
    EXPECT_TRUE(only.activeSelf());
    app.advance(8.5);  // turned away and back in
    frames(2);
  }
  EXPECT_EQ(carousel.totalTips, 1);
  // With one tip there is no other to change to. A search that insists on a different tip would
  // never end, so the carousel has to accept the same one again.
  EXPECT_EQ(carousel.actualTip, &only);
}

TEST_F(Shell, TipsChangeToAnotherTipEachCycle) {
  engine::Node& panel = canvas().createChild("PanelTips");
  engine::Node& tips = panel.createChild("Tips");
  for (int i = 0; i < 3; ++i) tips.createChild("Tip" + std::to_string(i));
  auto& carousel = panel.addComponent<PanelTipsScript>();
  frames(1);
  frames(1);
  // The first tip is chosen at random, so it is read here after the start instead of being
  // assumed.
  engine::Node* before = carousel.actualTip;
  for (int cycle = 0; cycle < 5; ++cycle) {
    // Turn in 1 s, stay 7 s, turn away 1 s, gap 1 s.
    for (int s = 0; s < 10; ++s) app.advance(1.0);
    // The change falls due right at the end of the cycle; two more frames make sure it has
    // happened before it is checked.
    frames(2);
    EXPECT_NE(carousel.actualTip, before);
    int shown = 0;
    // Adds 1 for each active tip. Exactly one may show, so the old tip has to be switched off when
    // the new one comes.
    for (const auto& tip : tips.children()) shown += tip->activeSelf();
    EXPECT_EQ(shown, 1);
    before = carousel.actualTip;
  }
}

// --- Settings panel ----------------------------------------------------------------------

TEST_F(Shell, ASettingsPanelWithoutOptionalSwitchesOpens) {
  // Music is stored as off while SFX has no stored value. Both sliders start at 1, so the music
  // slider reaching 0 shows that opening the panel reads the store, and the other one shows the
  // default of 1.
  engine::prefs().setInt("Music", 0);
  engine::Node& panel = canvas().createChild("PanelSettings");
  // The panel is built while inactive, so that the activation further down is its first opening,
  // with sliders and script already in place.
  panel.setActive(false);
  for (const char* name : {"MusicSlider", "SFXSlider"}) {
    auto& slider = panel.createChild(name).addComponent<engine::ui::Slider>();
    slider.setRange(0, 1);
    slider.setValue(1, false);
  }
  auto& settings = panel.addComponent<PanelSettingsScript>();
  frames(1);
  panel.setActive(true);
  // No nodes were made for these two switches. The script has to leave them null and still open
  // with the sliders it does find.
  EXPECT_EQ(settings.vibrateSlider, nullptr);
  EXPECT_EQ(settings.frameSlider, nullptr);
  EXPECT_EQ(settings.musicSlider->value(), 0);
  EXPECT_EQ(settings.SFXSlider->value(), 1);
  // Opening the panel also leaves a mark in the store.
  EXPECT_EQ(engine::prefs().getInt("OpenedSettings"), 1);
}

// --- Small pieces ----------------------------------------------------------------------------

TEST_F(Shell, SetTransparencyChangesOnlyTheAlpha) {
  engine::Node& n = canvas().createChild("Tinted");
  // Three different colour parts, so that a part that is overwritten or swapped shows in the
  // comparison.
  n.color = {0.2f, 0.4f, 0.6f, 1};
  Extension::SetTransparency(&n, 0.25f);
  EXPECT_EQ(n.color, (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
  Extension::SetTransparency(nullptr, 0.5f);  // a missing element is no error
}

TEST_F(Shell, OnClickLoadSomethingLoadsASceneOrOpensALink) {
  // Links are recorded and no browser is opened; the list of opened links is what the cases check.
  app.provide(std::make_unique<engine::ExternalLinks>(engine::ExternalLinks::recordOnly));
  struct Case {
    int type;
    const char* resource;
    const char* scene;  // the scene after the click
    int links;          // links opened
  };
  // The link count runs on through the cases. Type 1 opens a link and keeps the scene, type 7 does
  // neither, so the count stays at 1, and type 0 loads the scene. That one comes last because it
  // replaces the scene the other loaders hang on.
  for (const Case& c :
       {Case{1, "https://quorlin.test/forum", "PanelAlert", 1},
        Case{7, "PopupText", "PanelAlert", 1}, Case{0, "PopupText", "PopupText", 1}}) {
    engine::Node& n = canvas().createChild(std::string("Loader") + std::to_string(c.type));
    auto& button = n.addComponent<engine::ui::Button>();
    auto& loader = n.addComponent<OnClickLoadSomething>();
    loader.ResourceTypeToLoad = c.type;
    loader.ResourceToLoad = c.resource;
    frames(1);
    button.click();
    // The scene change is not made inside the click, so frames have to pass before the active
    // scene is read.
    frames(2);
    EXPECT_EQ(engine::scenes().activeName(), c.scene) << c.type;
    EXPECT_EQ(app.get<engine::ExternalLinks>().opened().size(), static_cast<std::size_t>(c.links));
  }
}

TEST_F(Shell, TheBackKeyQuits) {
  canvas().createChild("Quitter").addComponent<QuitOnEscapeOrBack>();
  frames(1);
  EXPECT_FALSE(app.quitRequested());
  // Another key comes first, to show that it is escape that quits and not just any key.
  app.get<engine::ui::EventSystem>().keyDown(engine::ui::Key::enter);
  frames(1);
  EXPECT_FALSE(app.quitRequested());
  app.get<engine::ui::EventSystem>().keyDown(engine::ui::Key::escape);
  frames(1);
  EXPECT_TRUE(app.quitRequested());
}

TEST_F(Shell, AnInactiveElementTakesNoPointerHits) {
  engine::Node& n = canvas().createChild("Blocker");
  auto& image = n.addComponent<engine::ui::Image>();
  n.addComponent<IgnoreUiRaycastWhenInactive>();
  frames(1);
  EXPECT_TRUE(image.raycastTarget);
  // No frame runs between the switch and the check: the script has to react to the activation
  // change itself, since an inactive element would get no later update to do it in.
  n.setActive(false);
  EXPECT_FALSE(image.raycastTarget);
  n.setActive(true);
  EXPECT_TRUE(image.raycastTarget);
}

TEST_F(Shell, SecureKeysManagerHandsTheStoreItsKeys) {
  auto keys = std::make_unique<SecureKeys>();
  // Provided before the manager is added, because the manager passes these keys on to the store
  // when it starts.
  keys->keys = {"build-secret", "build-salt"};
  app.provide(std::move(keys));
  auto& manager = canvas().createChild("Keys").addComponent<SecureKeysManager>();
  frames(1);
  engine::prefs().setIntProtected("Gold", 5);
  // A second store, given the same keys by hand, supplies the expected digest. Same name, value
  // and keys have to give the same digest, so a match shows that the manager really handed its
  // keys over.
  engine::PreferenceStore expected;
  expected.setProtectionKeys({"build-secret", "build-salt"});
  expected.setIntProtected("Gold", 5);
  const std::string digest = engine::PreferenceStore::digestKey("Gold");
  EXPECT_EQ(engine::prefs().getString(digest), expected.getString(digest));
  EXPECT_FALSE(manager.enabled());  // its work is done outside a development build
}

TEST_F(Shell, PersistentObjectsSurviveASceneChange) {
  engine::Node& kept = canvas().createChild("Kept");
  kept.addComponent<PersistentScript>();
  // The script has to have started before the scene goes, otherwise the node would not be marked
  // to be kept.
  frames(2);
  // loadScene makes the change in the frames that follow, unlike the loadNow used by the fixtures,
  // so the test runs frames before it looks.
  engine::scenes().loadScene("PopupText");
  frames(2);
  EXPECT_EQ(engine::scenes().activeName(), "PopupText");
  EXPECT_NE(engine::scenes().find("Kept"), nullptr);
}

// --- Page switching on the lobby's layout -------------------------------------------------

class Pages : public Shell {
 protected:
  Pages() {
    // The page switcher alone: the lobby's and the campaign's controllers and the shop's daily
    // deal (and their server exchanges) stay out.
    engine::scenes().setSetup("Lobby", [](engine::Node& tree) {
      // Runs on the tree as it is loaded, before the frames below could start these scripts, so it
      // has to be registered before loadNow. The pointers are used without a test: a layout that
      // loses one of these nodes or components breaks each test of this fixture at once.
      engine::Node* page = tree.find("Menu/LobbyScene");
      page->removeComponent(*page->getComponent<LobbyScript>());
      engine::Node* deal = tree.find("Menu/ShopScene")->findDeep("DailyDeal");
      deal->removeComponent(*deal->getComponent<ShopCardRotationScript>());
      engine::Node* arena = tree.find("Menu/ArenaS");
      arena->removeComponent(*arena->getComponent<ArenaScript>());
      engine::Node* campaign = tree.find("Menu/CampaignScene");
      campaign->removeComponent(*campaign->getComponent<CampaignScript>());
    });
    engine::scenes().loadNow("Lobby");
    frames(2);
    pages = engine::scenes().find("Canvas")->getComponent<SceneManagersCustom>();
  }
  // Looks at the page's own switch under the menu node, which is what ChangeScene changes. The
  // name has to exist in the layout, as the found node is used directly.
  bool shown(std::string_view page) { return pages->Menu->find(page)->activeSelf(); }
  // Gives the deck editor a save button that reports unsaved changes when interactable.
  engine::ui::Button& saveButton(bool unsaved) {
    engine::Node& node = pages->DeckScene->createChild("buttonSaveDeck");
    auto& button = node.addComponent<engine::ui::Button>();
    button.interactable = unsaved;
    // The switcher reads this button to decide whether to ask, so the test can set "unsaved"
    // without editing a deck. The node belongs to the deck page and goes with it.
    pages->buttonSaveDeck = &button;
    return button;
  }
  // Belongs to the loaded scene and is valid only while the lobby is the active scene.
  SceneManagersCustom* pages = nullptr;
};

TEST_F(Pages, OnePageAtATimeAndTheShownPageAgainChangesNothing) {
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->activeScene, pages->LobbyScene);
  auto* enter = pages->LobbyScene->getComponent<engine::ui::Animation>();
  // The enter animation may still run from loading. It is stopped first, so that a replay caused
  // by asking for the page already shown would be noticed.
  enter->stop();
  pages->ChangeScene(*pages->LobbyScene);
  EXPECT_FALSE(enter->isPlaying());
  pages->ChangeScene("ShopScene");
  EXPECT_TRUE(shown("ShopScene"));
  EXPECT_FALSE(shown("LobbyScene"));
  EXPECT_TRUE(pages->ShopScene->getComponent<engine::ui::Animation>()->isPlaying("enter"));
  EXPECT_TRUE(pages->ShopScene->find("GameObject")
                  ->getComponent<engine::ui::Animation>()
                  ->isPlaying("bounce"));
  // The arena page plays nothing.
  pages->ChangeScene(*pages->ArenaScene);
  // The member is called ArenaScene but its node is named "ArenaS", the name that ChangeScene and
  // shown() need.
  EXPECT_TRUE(shown("ArenaS"));
  EXPECT_FALSE(pages->ArenaScene->getComponent<engine::ui::Animation>()->isPlaying());
  EXPECT_FALSE(shown("ShopScene"));
}

TEST_F(Pages, ThePageBarSwitchesPages) {
  engine::scenes().find("PanelButtons/ButtonForge")->getComponent<engine::ui::Button>()->click();
  EXPECT_TRUE(shown("ForgeScene"));
  engine::scenes().find("PanelButtons/ButtonLobby")->getComponent<engine::ui::Button>()->click();
  EXPECT_TRUE(shown("LobbyScene"));
}

// The achievements button floats over the pages' lower right corner: on the other pages it
// would cover the deck strip, so it shows (and takes taps) on the lobby page only, and its
// script keeps running everywhere.
TEST_F(Pages, TheAchievementsButtonShowsOnTheLobbyPageOnly) {
  engine::Node* awards = engine::scenes().find("PanelButtons/ButtonAchiev");
  ASSERT_TRUE(awards);
  // Read anew at each call, because the state changes with every page switch and a stored copy
  // would be out of date.
  auto state = [&] { return engine::ui::groupState(*awards); };
  EXPECT_EQ(state().alpha, 1.f);
  for (std::string_view page :
       {"DeckScene", "ShopScene", "ForgeScene", "CampaignScene", "ArenaS"}) {
    pages->ChangeScene(page);
    // Hidden through its group and not switched off: transparent and closed to taps, yet still
    // active in the hierarchy.
    EXPECT_EQ(state().alpha, 0.f) << page;
    EXPECT_FALSE(state().blocksRaycasts) << page;
    EXPECT_TRUE(awards->activeInHierarchy()) << page;
  }
  pages->ChangeScene("LobbyScene");
  EXPECT_EQ(state().alpha, 1.f);
  EXPECT_TRUE(state().interactable);
}

TEST_F(Pages, UnsavedDeckChangesWaitForTheConfirmation) {
  pages->ChangeScene(*pages->DeckScene);
  saveButton(true);
  // All targets are refused alike, the lobby included, and the question stays open while further
  // pages are asked for.
  for (const char* target : {"ShopScene", "LobbyScene", "ArenaS"}) {
    pages->ChangeScene(target);
    EXPECT_TRUE(shown("DeckScene")) << target;
    EXPECT_TRUE(pages->panelConfirm->activeSelf());
  }
  // Declining stays on the deck editor.
  pages->panelConfirm->find("Panel/ButtonCancel")->getComponent<engine::ui::Button>()->click();
  EXPECT_FALSE(pages->panelConfirm->activeSelf());
  EXPECT_TRUE(shown("DeckScene"));
  // Accepting goes where the player asked.
  pages->ChangeScene("ShopScene");
  // The page asked for last before this was ArenaS, and that question was declined. Accepting has
  // to follow the newest request, the shop, and not one left over from before.
  pages->panelConfirm->find("Panel/ButtonConfirm")->getComponent<engine::ui::Button>()->click();
  EXPECT_TRUE(shown("ShopScene"));
  EXPECT_FALSE(shown("DeckScene"));
  EXPECT_EQ(pages->activeScene, pages->ShopScene);
}

TEST_F(Pages, SavedDecksSwitchAtOnce) {
  pages->ChangeScene(*pages->DeckScene);
  // The button cannot be pressed when there is nothing to save, and the switcher takes that as
  // leave to go at once.
  saveButton(false);
  pages->ChangeScene("CampaignScene");
  EXPECT_TRUE(shown("CampaignScene"));
  EXPECT_FALSE(pages->panelConfirm->activeSelf());
}

// The shop page's scroll view waits half a second, then glides to the end of its content.
TEST_F(Pages, ScrollBottomGlidesTheShopToItsEnd) {
  pages->ChangeScene("ShopScene");
  auto& scroll = *pages->ShopScene->getComponentInChildren<engine::ui::ScrollView>(true);
  // The vertical position runs from 1 at the top to 0 at the end of the content.
  scroll.setNormalizedPosition({0, 1});  // at the top
  pages->startRoutine(pages->ScrollBottom());
  // Stops short of the half second even with the two frames that follow; the later 0.2 s then
  // passes it. Together they place the start of the glide between the two checks.
  app.advance(0.4);
  frames(2);
  EXPECT_EQ(scroll.velocity.y, 0) << "nothing moves before half a second";
  EXPECT_EQ(scroll.normalizedPosition().y, 1);
  app.advance(0.2);
  frames(2);
  EXPECT_LT(scroll.normalizedPosition().y, 1) << "the glide has begun";
  // Gives the glide time to come to rest, so that the exact 0 below is the final position and not
  // a moment on the way.
  app.advance(3);
  frames(2);
  EXPECT_EQ(scroll.normalizedPosition().y, 0) << "the end of the shelf shows";
}

TEST_F(Pages, ScrollBottomWithoutAScrollViewDoesNothing) {
  pages->ChangeScene("ShopScene");
  // Takes out every scroll view under the page, nested or inactive ones too, so the routine finds
  // none and has to end without touching anything.
  for (auto* scroll : pages->ShopScene->getComponentsInChildren<engine::ui::ScrollView>(true))
    scroll->node().removeComponent(*scroll);
  pages->startRoutine(pages->ScrollBottom());
  app.advance(1);
  frames(2);
  EXPECT_TRUE(shown("ShopScene"));
}

TEST_F(Pages, ShowTextPlaysTheLabelsAnimation) {
  pages->ChangeScene("ShopScene");  // which plays the label's bounce: stopped below
  engine::Node& label = *pages->ShopScene->find("GameObject");
  auto* animation = label.getComponent<engine::ui::Animation>();
  animation->stop();
  SceneManagersCustom::ShowText(label);
  // ShowText plays whatever clip the label has as its default, so the test asks the animation for
  // that clip instead of naming one.
  EXPECT_TRUE(animation->isPlaying(animation->defaultClip()));
  // A label without an animation shows as it is.
  engine::Node& plain = pages->ShopScene->createChild("Plain");
  // Without the animation there is nothing to play, and the call has to leave the label visible
  // and not fail.
  SceneManagersCustom::ShowText(plain);
  EXPECT_TRUE(plain.activeSelf());
}

// --- Notices -------------------------------------------------------------------------------

TEST_F(Pages, TheShortMessageGoesByItself) {
  // The popup is added to the running lobby scene as a node of its own, which is why it can be
  // found by path straight away.
  PopupScript* popup = Utils::ShowPopup("Another chest is already unlocking");
  ASSERT_TRUE(popup);
  EXPECT_EQ(engine::scenes().find("PopupText/Text")->getComponent<engine::ui::Text>()->text,
            "Another chest is already unlocking");
  // Waits for exactly the time the message shows, then gives it two frames to be removed. From
  // then on the popup pointer must not be used, since its node is gone.
  app.advance(PopupScript::kShownSeconds);
  frames(2);
  EXPECT_EQ(engine::scenes().find("PopupText"), nullptr);
}

}  // namespace
}  // namespace quorlin
