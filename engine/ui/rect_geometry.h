// Where a node's rect lies on the canvas, with the position, pivot, size, scale and
// rotation of the node and its ancestors (canvas coordinates: origin at the centre, y up).
// A node scaled to zero on an axis contains no point.
#pragma once

#include "engine/scene/math.h"

namespace engine {
class Node;
}

namespace engine::ui {

// `canvasPoint` in the node's rect coordinates: (0, 0) at the rect's lower-left corner,
// (width, height) at its upper-right corner.
Vec2 canvasToRect(const Node& node, Vec2 canvasPoint);
// The inverse of canvasToRect.
Vec2 rectToCanvas(const Node& node, Vec2 rectPoint);
bool containsPoint(const Node& node, Vec2 canvasPoint);
// The centre of the node's rect on the canvas.
Vec2 canvasCenter(const Node& node);

}  // namespace engine::ui
