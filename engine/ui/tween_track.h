// What a tween or an animation track changes, and how far: the property of a node (world
// or local position, scale, rotation, colour, alpha), an optional start value, the end
// value, whether both are offsets from the value the node has when the tween starts, and
// the easing. Shared by code tweens (tweener.h), layout tweens (tween_component.h) and
// animation clips (animation.h), and read from layout JSON by readTrack.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/scene/math.h"

namespace engine {
class Node;
struct ComponentEntry;
}  // namespace engine

namespace engine::ui {

enum class Ease { linear, inOutQuad };
// Eased progress for t in 0..1 (t outside is clamped).
float ease(Ease kind, float t);

enum class TweenProperty {
  position,       // world position of the pivot, [x, y]
  localPosition,  // position in the parent, [x, y]
  scale,          // [x, y]
  rotation,       // degrees, counter-clockwise
  color,          // the node's colour, all four channels
  alpha,          // the canvas group's alpha when the node has one, else the colour's alpha
};

// Values of any property in four floats (x, y for vectors; r, g, b, a for colours).
using TweenValue = std::array<float, 4>;

struct TweenTrack {
  TweenProperty property = TweenProperty::localPosition;
  std::optional<TweenValue> from{};  // absent: the value the node has at the start
  TweenValue to{};
  bool relative = false;  // from and to are offsets from the start value
  Ease ease = Ease::linear;
};

TweenValue readProperty(const Node& node, TweenProperty property);
void writeProperty(Node& node, TweenProperty property, const TweenValue& value);
TweenValue lerpValue(const TweenValue& a, const TweenValue& b, float t);

// The start and end value of `track` for a node whose value at the start is `base`.
std::pair<TweenValue, TweenValue> resolveTrack(const TweenTrack& track, const TweenValue& base);

TweenValue vec2Value(Vec2 v);
TweenValue colorValue(Color c);

extern const std::initializer_list<std::pair<std::string_view, Ease>> kEaseNames;
extern const std::initializer_list<std::pair<std::string_view, TweenProperty>> kPropertyNames;

// Reads "property", "from", "to", "by" (relative end, as "to" with "relative": true),
// "relative" and "ease" of a layout object. Fails the layout on a missing or malformed
// value, or on "relative" with a colour.
TweenTrack readTrack(const nlohmann::json& j, const ComponentEntry& where);

}  // namespace engine::ui
