/*
 * Sorts an SDL event by type and passes it on as a call to the app (pause, focus, quit) or to the
 * UI event system (pointer, text, keys). Pointer positions go through canvasPoint first, and
 * window events through a switch of their own. No state is kept here: whether a press is in
 * progress is asked of the event system, so moves and releases count only while it reports one.
 */
#include "engine/render/sdl/window_input.h"

#include "engine/core/app.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {

Vec2 canvasPoint(const CanvasView& view, float pixelRatio, int x, int y) {
  // SDL gives window coordinates but the view expects output pixels, so the scale comes first: at
  // a ratio of 2, x = 100 enters toCanvas as 200.
  return view.toCanvas({x * pixelRatio, y * pixelRatio});
}

bool handleWindowChange(App& app, const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      app.setPaused(true);
      return true;
    case SDL_WINDOWEVENT_RESTORED:
    // A window that was maximised before it was minimised comes back maximised, not restored.
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Both events can also arrive when the app is not paused, as when a visible window is
      // maximised, so only a paused app is resumed.
      if (app.paused()) app.setPaused(false);
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      app.setFocused(true);
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      app.setFocused(false);
      return true;
    case SDL_WINDOWEVENT_CLOSE:
      app.quit();
      return true;
    default:
      return false;
  }
}

}  // namespace

bool handleWindowEvent(App& app, const SDL_Event& e, const CanvasView& view, float pixelRatio) {
  switch (e.type) {
    case SDL_QUIT:
      app.quit();
      return true;
    case SDL_WINDOWEVENT:
      return handleWindowChange(app, e.window);
    case SDL_APP_WILLENTERBACKGROUND:
      app.setPaused(true);
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      app.setPaused(false);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      ui::events().pointerDown(canvasPoint(view, pixelRatio, e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      // Motion without a press is reported as not handled.
      if (!ui::events().pressed()) return false;
      ui::events().pointerMove(canvasPoint(view, pixelRatio, e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !ui::events().pressed()) return false;
      ui::events().pointerUp(canvasPoint(view, pixelRatio, e.button.x, e.button.y));
      return true;
    case SDL_TEXTINPUT:
      return ui::events().textInput(e.text.text);
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          app.quit();
          return true;
        case SDLK_BACKSPACE:
          ui::events().keyDown(ui::Key::backspace);
          return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          ui::events().keyDown(ui::Key::enter);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

}  // namespace engine
