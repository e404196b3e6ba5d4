// Where the 1080x1920 portrait reference canvas lies in a window or image of any size: scaled
// to fit whole (letterboxed: bars left and right on a wide window, above and below on a tall
// one) and centred. Canvas coordinates have their origin at the canvas centre with y up;
// screen coordinates are pixels from the top-left corner with y down.
#pragma once

#include "engine/scene/math.h"

namespace engine {

struct CanvasView {
  static constexpr float canvasWidth = 1080;
  static constexpr float canvasHeight = 1920;

  int outputWidth = 0, outputHeight = 0;
  float scale = 1;                 // screen pixels per canvas pixel
  float offsetX = 0, offsetY = 0;  // screen position of the canvas's top-left corner

  // The view for an output of this many pixels; a zero or negative size gives scale 0.
  static CanvasView fit(int outputWidth, int outputHeight);

  Vec2 toScreen(Vec2 canvas) const {
    return {offsetX + (canvas.x + canvasWidth / 2) * scale,
            offsetY + (canvasHeight / 2 - canvas.y) * scale};
  }
  // The inverse of toScreen; points in the bars map outside the canvas.
  Vec2 toCanvas(Vec2 screen) const;
};

}  // namespace engine
