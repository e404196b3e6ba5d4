// ScrollView: moves its content node inside the view (the content's parent, usually the
// scroll view's own node or its "Viewport" child) by dragging or by a velocity that decays
// over time (a fling, or code: "give the shop's scroll view a vertical velocity of 3800").
// Positive velocity moves the content up (towards its end, vertically) or right.
// The content never moves past its edges: it stops there and that velocity ends.
// `normalizedPosition` is (0, 1) at the left and top, (1, 0) at the right and bottom end.
// `clip` tells the renderer and the hit test to cut the content to the view's rect.
//
// Layout type "ScrollView": "content" (path below the node; default "Viewport/Content",
// else "Content"), "horizontal" (false), "vertical" (true), "inertia" (true),
// "decelerationRate" (0.135: the share of velocity left after one second), "clip" (true).
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {
struct ComponentEntry;
}

namespace engine::ui {

class ScrollView : public Component, public DragHandler {
 public:
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;
  bool clip = true;
  Vec2 velocity;

  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "ScrollView"; }
  void describe(nlohmann::json& out) const override;

  // The content node, or nullptr when the layout has none.
  Node* content() const;
  Vec2 normalizedPosition() const;
  // Moves the content to that place (each axis clamped to 0..1; disabled axes stay).
  void setNormalizedPosition(Vec2 position);

  void onBeginDrag(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void onEndDrag(const PointerEvent& event) override;
  void update() override;

 private:
  struct Range {
    Vec2 offset;  // how far the content is scrolled from its start on each axis
    Vec2 extent;  // how far it can go
  };
  Range range(const Node& content) const;
  // Moves the content by `delta`, stopping at the edges; returns the axes that hit one.
  std::pair<bool, bool> moveContent(Node& content, Vec2 delta);
  std::string contentPath_;
  bool dragging_ = false;
  double lastDragTime_ = 0;
};

}  // namespace engine::ui
