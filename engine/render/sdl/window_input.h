// Turns SDL events into what the application hears: the mouse (and touch, which SDL also
// reports as a mouse) becomes presses, moves and releases on the UI's event system in canvas
// coordinates; typed UTF-8 text goes to the focused input field; Backspace and Enter act on
// it; Escape and closing the window quit; minimising and restoring the window become the
// app's pause notices, losing and gaining the keyboard focus its focus notices (and the
// mobile background/foreground events do the same). Main thread only.
#pragma once

#include <SDL.h>

#include "engine/render/canvas_view.h"

namespace engine {

class App;

// `view` maps the renderer's output; `pixelRatio` is output pixels per window coordinate
// (above 1 on high-density screens). Returns whether the event meant something here.
bool handleWindowEvent(App& app, const SDL_Event& event, const CanvasView& view,
                       float pixelRatio = 1);

}  // namespace engine
