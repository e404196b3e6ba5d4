/*
 * Builds one node tree with a full-canvas video panel and a banner, then toggles those parts and
 * rewrites their texts instead of rebuilding them. Each prepare() call queues due notifications,
 * advances the banner at the head of the queue and reads the state of RewardedVideo, then returns
 * the tree if either part shows. handleEvent() holds pointer input back under the same video
 * conditions that show the panel. The plain node pointers refer into the tree root_ owns.
 */
#include "engine/render/sdl/platform_overlay.h"

#include <cmath>

#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/services/rewarded_video.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

constexpr double bannerSeconds = 4;

Node& box(Node& parent, const char* name, Vec2 position, Vec2 size, Color colour) {
  Node& n = parent.createChild(name);
  n.rect().position = position;
  n.rect().size = size;
  n.color = colour;
  return n;
}

ui::Image& image(Node& n, const char* sprite) {
  auto& i = n.addComponent<ui::Image>();
  i.sprite = sprite;
  return i;
}

ui::Text& label(Node& n, int size, bool bold, ui::TextAlign align = ui::TextAlign::middleCenter) {
  auto& t = n.addComponent<ui::Text>();
  t.fontSize = size;
  t.bold = bold;
  t.alignment = align;
  return t;
}

// Both lookups are dereferenced unchecked, so the name must be a child the constructor below
// creates with a label.
ui::Text& textOf(Node& n, const char* child) { return *n.find(child)->getComponent<ui::Text>(); }

}  // namespace

PlatformOverlay::PlatformOverlay() : root_(std::make_unique<Node>("PlatformOverlay")) {
  root_->rect().size = {CanvasView::canvasWidth, CanvasView::canvasHeight};
  Node& video = box(*root_, "Video", {0, 0}, root_->rect().size, Color{0, 0, 0, 0.82f});
  image(video, "white");
  Node& panel = box(video, "Panel", {0, 0}, {860, 560}, Color{});
  image(panel, "panel_dark");
  label(box(panel, "Title", {0, 170}, {760, 90}, Color::rgb(255, 214, 90)), 52, true).text =
      "Rewarded video";
  label(box(panel, "Seconds", {0, 10}, {760, 160}, Color{}), 110, true);
  label(box(panel, "Hint", {0, -150}, {760, 80}, Color::rgb(190, 200, 230)), 34, false).text =
      "Watch to the end to earn the reward";
  Node& close = box(panel, "Close", {370, 220}, {96, 96}, Color{});
  image(close, "button_red");
  label(box(close, "X", {0, 4}, {96, 96}, Color{}), 48, true).text = "X";
  video_ = &video;
  close_ = &close;
  Node& banner = box(*root_, "Banner", {0, 820}, {1000, 200}, Color{});
  image(banner, "panel_dark");
  label(box(banner, "Title", {0, 40}, {920, 70}, Color::rgb(255, 214, 90)), 40, true,
        ui::TextAlign::middleLeft);
  label(box(banner, "Text", {0, -35}, {920, 80}, Color{}), 34, false, ui::TextAlign::middleLeft);
  banner_ = &banner;
  video.setActive(false);
  banner.setActive(false);
}

// Defined here, where Node is complete: the header only declares it, and deleting root_ needs the
// full type.
PlatformOverlay::~PlatformOverlay() = default;

Node* PlatformOverlay::prepare(App& app) {
  if (auto* notices = app.find<LocalNotifications>())
    for (LocalNotification& n : notices->takeDue()) banners_.push_back(std::move(n));
  // bannerSince_ is when the front banner started, or -1 when none is being timed. A banner
  // started at 10.0 goes on the first call at or after 14.0, and the next block starts its
  // successor in that same call, leaving no gap.
  if (!banners_.empty() && bannerSince_ >= 0 && app.time() - bannerSince_ >= bannerSeconds) {
    banners_.pop_front();
    bannerSince_ = -1;
  }
  if (!banners_.empty() && bannerSince_ < 0) {
    bannerSince_ = app.time();
    textOf(*banner_, "Title").text = banners_.front().title;
    textOf(*banner_, "Text").text = banners_.front().text;
  }
  banner_->setActive(!banners_.empty());
  auto* video = app.find<RewardedVideo>();
  const bool playing = video && video->playing() && video->length() > 0;
  video_->setActive(playing);
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when nothing remains.
  if (playing)
    textOf(*video_->find("Panel"), "Seconds").text =
        std::to_string(static_cast<int>(std::ceil(video->remaining())));
  return playing || !banners_.empty() ? root_.get() : nullptr;
}

bool PlatformOverlay::handleEvent(App& app, const SDL_Event& e, const CanvasView& view,
                                  float pixelRatio) {
  auto* video = app.find<RewardedVideo>();
  if (!video || !video->playing() || video->length() <= 0) return false;
  const bool pointer =
      e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION;
  if (!pointer) return false;
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    // Mouse events use window units but the view takes output pixels: at a ratio of 2, a click at
    // (100, 50) is looked up at (200, 100).
    Vec2 p = view.toCanvas({e.button.x * pixelRatio, e.button.y * pixelRatio});
    if (ui::containsPoint(*close_, p)) video->close();
  }
  return true;
}

}  // namespace engine
