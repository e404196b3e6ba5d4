/*
 * Maps points between the canvas and a node's rect. The two conversions apply the same steps in
 * opposite order, and the hit test and the centre are both built on them.
 */
#include "engine/ui/rect_geometry.h"

#include <cmath>
#include <limits>

#include "engine/scene/node.h"

namespace engine::ui {
namespace {

constexpr float kDegrees = 3.14159265358979f / 180.f;

Vec2 rotate(Vec2 v, float degrees) {
  float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// From the node's pivot to its rect's lower-left corner, in unscaled units.
Vec2 pivotToCorner(const Node& node) {
  // For example, size (200, 100) with pivot (0.5, 0.5) gives (-100, -50).
  Vec2 size = node.size();
  return {-node.rect().pivot.x * size.x, -node.rect().pivot.y * size.y};
}

}  // namespace

Vec2 canvasToRect(const Node& node, Vec2 p) {
  // Rotation is undone before scale because rectToCanvas scales first and rotates last; swapping
  // them would skew results under uneven scale.
  Vec2 d = rotate(p - node.worldPosition(), -node.worldRotation());
  Vec2 scale = node.worldScale();
  // One flat axis makes both coordinates NaN, so callers must expect it.
  if (scale.x == 0 || scale.y == 0) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan};
  }
  return Vec2{d.x / scale.x, d.y / scale.y} - pivotToCorner(node);
}

Vec2 rectToCanvas(const Node& node, Vec2 r) {
  Vec2 local = r + pivotToCorner(node);
  Vec2 scale = node.worldScale();
  return node.worldPosition() +
         rotate({local.x * scale.x, local.y * scale.y}, node.worldRotation());
}

bool containsPoint(const Node& node, Vec2 p) {
  Vec2 r = canvasToRect(node, p);
  Vec2 size = node.size();
  // NaN (zero scale) fails every comparison.
  return r.x >= 0 && r.y >= 0 && r.x <= size.x && r.y <= size.y;
}

Vec2 canvasCenter(const Node& node) { return rectToCanvas(node, node.size() * 0.5f); }

}  // namespace engine::ui
