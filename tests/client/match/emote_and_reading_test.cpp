// The emote row of the match screen and the enlarged reading copy of a card.
#include <gtest/gtest.h>

#include "client/match/card_script.h"
#include "client/match/card_skill_texts.h"
#include "client/match/hand_script.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

using testing::MatchFixture;

// Runs the button's handlers directly, without pointer events. A failed ASSERT_NE returns from
// this helper alone, so the calling test goes on to its next line.
void click(engine::Node& root, std::string_view path) {
  engine::Node* n = root.findDeep(path);
  ASSERT_NE(n, nullptr) << path;
  n->getComponent<engine::ui::Button>()->onClick.invoke();
}

// Against the computer an emote shows for 2 s and then keeps quiet for 10 s more; the
// computer never answers.
TEST(MatchEmotes, TheButtonOpensTheRowAndAnEmoteShowsThenRests) {
  MatchFixture f;
  GameScript& game = f.openTraining(1);
  engine::Node& canvas = *game.canvas;
  click(canvas, "ButtonEmote");
  ASSERT_TRUE(game.EmotePanel->activeSelf());
  click(canvas, "Emote3");
  EXPECT_FALSE(game.EmotePanel->activeSelf());
  ASSERT_TRUE(game.EmotePlayer->activeSelf());
  EXPECT_EQ(game.EmotePlayer->getComponent<engine::ui::Image>()->sprite, "emote3");
  f.app.advance(1);
  // Calls the game directly because the row has closed again after the first emote.
  game.SendEmote(5);  // too soon: nothing changes
  EXPECT_EQ(game.EmotePlayer->getComponent<engine::ui::Image>()->sprite, "emote3");
  f.app.advance(1.1);
  EXPECT_FALSE(game.EmotePlayer->activeSelf());
  EXPECT_FALSE(game.EmoteEnemy->activeSelf());
  // 1 + 1.1 + 10 = 12.1 s have now passed since the first emote, just over its 2 s on show and 10
  // s of rest. The refused emote 5 must not have started the wait anew, or emote 6 would be
  // refused too.
  f.app.advance(10);
  game.SendEmote(6);
  EXPECT_TRUE(game.EmotePlayer->activeSelf());
  EXPECT_EQ(game.EmotePlayer->getComponent<engine::ui::Image>()->sprite, "emote6");
}

// The texts have one line per skill, in the order of the list in these cases, and close with the
// life line, without a newline after it. Life 0 stands for unlimited, and skill names count in
// either case.
TEST(CardSkillTexts, SayWhatEachSkillAndTheLifeDo) {
  struct Case {
    std::vector<Skill> skills;
    std::int32_t life;
    std::string text;
  } cases[] = {
      {{}, 0, "Unlimited life: stays on the board for the whole match."},
      {{{"ARMOR", 1}, {"pierce", 1}},
       3,
       "Armour 1: an attacker needs 1 more to capture it, unless it pierces.\n"
       "Pierce: ignores the armour of the cards it attacks.\n"
       "Life 3: leaves the board after 3 turn starts."},
      {{{"FIRE", 2}, {"HEAL", 3}, {"GROWTH", 1}},
       0,
       "Fire 2: +2 on every side on a Fire zone, -2 on a Water zone.\n"
       "Heal 3: gives 3 life to the cards beside it when placed.\n"
       "Growth 1: +1 on every side at each turn start.\n"
       "Unlimited life: stays on the board for the whole match."},
      {{{"WATER", 1}, {"CURSE", 2}, {"WEAKNESS", 1}},
       1,
       "Water 1: +1 on every side on a Water zone, -1 on a Fire zone.\n"
       "Curse 2: takes 2 life from the cards beside it when placed.\n"
       "Weakness 1: -1 on every side at each turn start.\n"
       "Life 1: leaves the board after 1 turn starts."},
  };
  MatchFixture f;  // an App for the localisation service
  for (const Case& c : cases) {
    Card card = testing::makeCard({1, 1, 1, 1}, c.skills, c.life);
    EXPECT_EQ(describeSkills(card), c.text);
  }
}

// A hand card opened for reading grows towards the centre; its panel, which explains the
// skills, stays inside the canvas.
TEST(CardReading, TheCopyExplainsTheCardAndStaysOnScreen) {
  MatchFixture f;
  GameScript& game = f.openTraining(1);
  // Waits for the local turn, when the hand has been dealt and its front card can be opened.
  ASSERT_TRUE(f.runUntil([&] { return game.isLocalTurn() && game.turnPhase == 1; }));
  CardScript& card = *game.playerHandScript->cards().front();
  card.OnClickCard();
  f.app.advance(0.5);
  ASSERT_TRUE(card.clone);
  engine::Node& copy = *card.clone.get();
  engine::Node& panel = *copy.find("PanelBig");
  // The expected text is built from the copy's own card, so the panel is held to what the copy
  // itself carries.
  EXPECT_EQ(panel.find("Skills")->getComponent<engine::ui::Text>()->text,
            describeSkills(copy.getComponent<CardScript>()->card));
  for (const char* part : {"PanelBig", "PanelName"}) {
    engine::Node& n = *copy.find(part);
    // The copy has been enlarged, so the panel's own height must be multiplied by its world scale
    // before it can be compared with world positions. Half of it is taken to either side of the
    // panel's position.
    const float half = n.size().y * n.worldScale().y / 2;
    // The canvas reaches 960 units above and below its centre at 0, 1920 in all.
    EXPECT_GE(n.worldPosition().y - half, -960) << part;
    EXPECT_LE(n.worldPosition().y + half, 960) << part;
  }
}

}  // namespace
}  // namespace quorlin
