/*
 * Scrolls a content node by rewriting its rect position. The scroll offset and its limit are
 * worked out from the rects at each call, so content that changes size needs no notice. Drags,
 * flings and setNormalizedPosition all go through moveContent, which does the clamping. Dragging
 * also measures a velocity, which update() spends once the drag has ended.
 */
#include "engine/ui/scroll_view.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/ui/layout_fields.h"

namespace engine::ui {

std::unique_ptr<Component> ScrollView::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry,
                   {"content", "horizontal", "vertical", "inertia", "decelerationRate", "clip"});
  auto view = std::make_unique<ScrollView>();
  view->contentPath_ = stringField(entry, "content", "");
  view->horizontal = boolField(entry, "horizontal", false);
  view->vertical = boolField(entry, "vertical", true);
  view->inertia = boolField(entry, "inertia", true);
  view->decelerationRate = std::clamp(numberField(entry, "decelerationRate", 0.135f), 0.f, 1.f);
  view->clip = boolField(entry, "clip", true);
  return view;
}

// A configured path is used alone, with no fallback to the default names.
Node* ScrollView::content() const {
  if (!contentPath_.empty()) return node().find(contentPath_);
  if (Node* c = node().find("Viewport/Content")) return c;
  return node().find("Content");
}

// Positions count from the view's centre. For example, a view 400 high and content 1000 high with
// pivot.y 1 at pos.y 500 has its top at 500, so the offset is 300 of an extent of 600. Content
// smaller than the view gets extent 0.
ScrollView::Range ScrollView::range(const Node& content) const {
  Vec2 view = content.parent() ? content.parent()->size() : node().size();
  Vec2 size = content.size();
  size = {size.x * content.rect().scale.x, size.y * content.rect().scale.y};
  Vec2 pivot = content.rect().pivot, pos = content.rect().position;
  float left = pos.x - pivot.x * size.x;
  float top = pos.y + (1 - pivot.y) * size.y;
  return {{-view.x / 2 - left, top - view.y / 2},
          {std::max(0.f, size.x - view.x), std::max(0.f, size.y - view.y)}};
}

// With offset 580, extent 600 and delta.y 50, the target is 600, the content moves only 20 and
// stopY is set. Content found outside its range, say after it shrank, is pulled back in. A
// disabled axis neither moves nor reports a stop.
std::pair<bool, bool> ScrollView::moveContent(Node& content, Vec2 delta) {
  Range r = range(content);
  bool stopX = false, stopY = false;
  Vec2& pos = content.rect().position;
  if (horizontal) {
    // Moving the content right scrolls back towards its start.
    float target = std::clamp(r.offset.x - delta.x, 0.f, r.extent.x);
    stopX = target != r.offset.x - delta.x;
    pos.x += r.offset.x - target;
  }
  if (vertical) {
    float target = std::clamp(r.offset.y + delta.y, 0.f, r.extent.y);
    stopY = target != r.offset.y + delta.y;
    pos.y += target - r.offset.y;
  }
  return {stopX, stopY};
}

Vec2 ScrollView::normalizedPosition() const {
  Node* c = content();
  if (!c) return {0, 1};
  Range r = range(*c);
  return {r.extent.x > 0 ? r.offset.x / r.extent.x : 0,
          r.extent.y > 0 ? 1 - r.offset.y / r.extent.y : 1};
}

void ScrollView::setNormalizedPosition(Vec2 target) {
  Node* c = content();
  if (!c) return;
  Range r = range(*c);
  Vec2 wanted{std::clamp(target.x, 0.f, 1.f) * r.extent.x,
              (1 - std::clamp(target.y, 0.f, 1.f)) * r.extent.y};
  // The differences are taken in opposite order because moveContent subtracts delta.x from the
  // offset but adds delta.y. The velocity is left alone, so a running fling goes on from the new
  // place.
  moveContent(*c, {r.offset.x - wanted.x, wanted.y - r.offset.y});
}

void ScrollView::onBeginDrag(const PointerEvent&) {
  dragging_ = true;
  // Grabbing the content stops a running fling.
  velocity = {};
  lastDragTime_ = app().time();
}

void ScrollView::onDrag(const PointerEvent& event) {
  Node* c = content();
  if (!c) return;
  moveContent(*c, event.delta);
  double now = app().time();
  // Avoids dividing by zero: a further event at the same time moves the content but does not enter
  // the velocity.
  if (now > lastDragTime_) {
    // Smoothed, so one jerky frame does not decide the fling.
    Vec2 measured = event.delta * static_cast<float>(1.0 / (now - lastDragTime_));
    velocity = lerp(velocity, measured, 0.5f);
    lastDragTime_ = now;
  }
}

void ScrollView::onEndDrag(const PointerEvent&) {
  dragging_ = false;
  if (!inertia) velocity = {};
}

void ScrollView::update() {
  Node* c = content();
  if (dragging_ || !c || (velocity.x == 0 && velocity.y == 0)) return;
  float dt = static_cast<float>(app().deltaTime());
  if (dt <= 0) return;
  // Velocity decays as rate^t; the distance is its integral over the frame, so long frames
  // and jumps of virtual time land where many short frames would.
  Vec2 delta;
  float keep;
  // The ends are handled apart because log(0) is infinite and log(1) is 0, which the formula would
  // divide by. The field is public, so values beyond 0..1 land here too.
  if (decelerationRate <= 0) {
    keep = 0;
    delta = {};
  } else if (decelerationRate >= 1) {
    keep = 1;
    delta = velocity * dt;
  } else {
    // At rate 0.135, a velocity of 1000 over one second travels about 432 and leaves 135.
    keep = std::pow(decelerationRate, dt);
    delta = velocity * ((keep - 1) / std::log(decelerationRate));
  }
  auto [stopX, stopY] = moveContent(*c, delta);
  velocity = velocity * keep;
  // Decay alone would not reach zero, so speeds below 1 are cut off. A disabled axis has to be
  // cleared here, as moveContent reports no stop for it.
  if (stopX || !horizontal || std::abs(velocity.x) < 1) velocity.x = 0;
  if (stopY || !vertical || std::abs(velocity.y) < 1) velocity.y = 0;
}

void ScrollView::describe(nlohmann::json& out) const {
  Vec2 p = normalizedPosition();
  out["normalizedPosition"] = {p.x, p.y};
  out["velocity"] = {velocity.x, velocity.y};
  out["clip"] = clip;
}

}  // namespace engine::ui
