/*
 * Fits the canvas into an output and maps screen points back to it.
 */
#include "engine/render/canvas_view.h"

#include <algorithm>

namespace engine {

CanvasView CanvasView::fit(int outputWidth, int outputHeight) {
  CanvasView v;
  v.outputWidth = outputWidth;
  v.outputHeight = outputHeight;
  if (outputWidth <= 0 || outputHeight <= 0) {
    v.scale = 0;
    return v;
  }
  // The tighter side decides: 1920x1080 gives min(1.78, 0.5625) = 0.5625, a canvas 607.5 wide and
  // offsetX 656.25.
  v.scale = std::min(outputWidth / canvasWidth, outputHeight / canvasHeight);
  v.offsetX = (outputWidth - canvasWidth * v.scale) / 2;
  v.offsetY = (outputHeight - canvasHeight * v.scale) / 2;
  return v;
}

Vec2 CanvasView::toCanvas(Vec2 screen) const {
  // Avoids dividing by the zero scale of an empty output.
  if (scale <= 0) return {};
  return {(screen.x - offsetX) / scale - canvasWidth / 2,
          canvasHeight / 2 - (screen.y - offsetY) / scale};
}

}  // namespace engine
