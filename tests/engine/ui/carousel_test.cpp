#include "engine/ui/carousel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/button.h"
#include "ui_fixture.h"

namespace {

using engine::Vec2;
using engine::testing::box;
using engine::ui::Carousel;
using nlohmann::json;

const json kImage = {{"type", "Image"}};

// Four pages of 600 px in a carousel with its two step buttons.
json carouselScreen() {
  json pages = json::array();
  for (int i = 1; i <= 4; ++i)
    pages.push_back(
        box("Page" + std::to_string(i), {0, 0}, {500, 500}, {kImage, {{"type", "Button"}}}));
  return box("Canvas", {0, 0}, {1080, 1920}, json::array(),
             {box("Carousel", {0, 0}, {600, 600},
                  {kImage,
                   {{"type", "Carousel"},
                    {"previousButton", "Previous"},
                    {"nextButton", "Next"},
                    {"snapSeconds", 0.25}}},
                  {box("Content", {0, 0}, {600, 600}, json::array(), pages),
                   box("Previous", {-350, 0}, {80, 80}, {kImage, {{"type", "Button"}}}),
                   box("Next", {350, 0}, {80, 80}, {kImage, {{"type", "Button"}}})})});
}

struct CarouselTest : ::testing::Test {
  CarouselTest() {
    fx.load(carouselScreen());
    fx.frames(0.05);
    carousel().onPageChanged.add([this](int page) { reported.push_back(page); });
  }
  Carousel& carousel() { return fx.component<Carousel>("Canvas/Carousel"); }
  float rowX() { return fx.node("Canvas/Carousel/Content").rect().position.x; }
  // A press on the carousel's centre, a move of `dx` in ten steps, a release.
  void swipe(float dx) {
    auto& events = fx.events();
    events.pointerDown({0, 0});
    for (int i = 1; i <= 10; ++i) {
      events.pointerMove({dx * i / 10, 0});
      fx.f.app.runFrame();
    }
    events.pointerUp({dx, 0});
  }
  engine::testing::UiFixture fx;
  std::vector<int> reported;
};

TEST_F(CarouselTest, LaysOutOnePagePerChildAndShowsTheFirst) {
  EXPECT_EQ(carousel().pageCount(), 4);
  EXPECT_EQ(carousel().page(), 0);
  EXPECT_EQ(fx.node("Canvas/Carousel/Content/Page3").rect().position.x, 1200);
  EXPECT_EQ(rowX(), 0);
  EXPECT_FALSE(fx.node("Canvas/Carousel/Previous").activeSelf());
  EXPECT_TRUE(fx.node("Canvas/Carousel/Next").activeSelf());
}

TEST_F(CarouselTest, ASwipeSnapsToTheNextOrPreviousPageOrBack) {
  struct Case {
    float dx;
    int page;  // from page 1
  } cases[] = {
      {-300, 2},   // half a page left: the next page
      {-130, 2},   // just past a fifth of a page
      {-100, 1},   // short of it: back to where it was
      {+300, 0},   // right: the previous page
      {-1500, 2},  // a long drag still goes one page
  };
  for (const Case& c : cases) {
    carousel().setPage(1, false, false);
    reported.clear();
    swipe(c.dx);
    fx.frames(1.0);
    EXPECT_EQ(carousel().page(), c.page) << "dx " << c.dx;
    EXPECT_EQ(rowX(), -600.f * c.page) << "dx " << c.dx;  // the glide ends exactly on the page
    EXPECT_FALSE(carousel().moving());
    EXPECT_EQ(reported, c.page == 1 ? std::vector<int>{} : std::vector<int>{c.page});
  }
}

TEST_F(CarouselTest, APressOnAPageThatBecomesASwipeIsNoTap) {
  int taps = 0;
  fx.component<engine::ui::Button>("Canvas/Carousel/Content/Page1").onClick.add([&] { ++taps; });
  swipe(-300);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(carousel().page(), 1);
}

TEST_F(CarouselTest, TheButtonsStepAndHideAtTheEnds) {
  auto& next = fx.component<engine::ui::Button>("Canvas/Carousel/Next");
  for (int i = 0; i < 3; ++i) next.click();
  EXPECT_EQ(carousel().page(), 3);
  EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(fx.node("Canvas/Carousel/Next").activeSelf());
  EXPECT_TRUE(fx.node("Canvas/Carousel/Previous").activeSelf());
  fx.component<engine::ui::Button>("Canvas/Carousel/Previous").click();
  EXPECT_EQ(carousel().page(), 2);
  fx.frames(0.1);
  EXPECT_TRUE(carousel().moving());  // on its way, not there at once
  fx.frames(1.0);
  EXPECT_EQ(rowX(), -1200);
}

TEST_F(CarouselTest, SetPageClampsAndReportsOnlyRealChanges) {
  carousel().setPage(9);
  EXPECT_EQ(carousel().page(), 3);
  carousel().setPage(3);
  carousel().setPage(-4, false);
  EXPECT_EQ(carousel().page(), 0);
  carousel().setPage(2, true, false);
  EXPECT_EQ(rowX(), -1200);  // without a glide
  EXPECT_EQ(reported, (std::vector<int>{3, 2}));
}

TEST(CarouselLayout, RefusesAnUnknownField) {
  engine::testing::UiFixture fx;
  EXPECT_THROW(fx.load(box("Canvas", {0, 0}, {100, 100}, {{{"type", "Carousel"}, {"pages", 3}}})),
               engine::LayoutError);
}

}  // namespace
