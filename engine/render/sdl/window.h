// The game window: a resizable SDL2 window (540x960 by default) showing the 1080x1920
// portrait canvas letterboxed, with the node tree drawn every frame, input turned into UI
// events (window_input.h), sound through SDL2_mixer (the App's Audio service gets the SDL
// backend; its switches follow the "Music" and "SFX" preferences), the App's target frame
// rate (60 or 30; 10 while minimised) and its keep-the-screen-awake request honoured, and
// an optional screenshot. Over the game it draws the platform's overlay (platform_overlay.h).
//
// Use: the client's main builds the App and calls runWindow(app, options), which opens the
// window, runs frames until the App asks to quit (Escape, closing the window, or app.quit())
// and closes it. With `screenshot` set, the window writes a PNG of what it shows once
// `screenshotAfter` seconds have passed and then quits. Main thread only; one window per
// process.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class App;
class CanvasRenderer;
class PlatformOverlay;
class SdlAudioBackend;

struct WindowOptions {
  std::string title = "Quorlin";
  int width = 540;
  int height = 960;
  std::filesystem::path screenshot;  // empty: none
  double screenshotAfter = 1.0;      // seconds of engine time
  bool sound = true;                 // false: no audio backend (tests, benchmarks)
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window for `app` (which must outlive it). Returns false, with the reason
  // logged, when SDL has no display or no renderer. SDL's stand-in drivers without a screen
  // ("offscreen", "dummy") count as no display unless SDL_VIDEODRIVER asks for them.
  bool open(App& app, const WindowOptions& options);
  // Runs frames until the app quits. Returns 0, or 1 when a requested screenshot could not
  // be written.
  int run();
  // Writes what the window shows now to a PNG; false (logged) on failure.
  bool screenshot(const std::filesystem::path& file);
  // Draws the current state whole, writes it to a PNG and shows it (the automation's
  // "screenshot" between frames); false (logged) on failure.
  bool drawAndScreenshot(const std::filesystem::path& file);

  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  CanvasRenderer* canvas() const { return canvas_.get(); }

 private:
  void pollEvents();
  void drawAndPresent();
  // Shows what was drawn: a software renderer's window surface only sends the part drawn
  // anew to the screen (the rest of the window keeps its pixels); other renderers present.
  void present();
  void followAppRequests();
  void close();

  App* app_ = nullptr;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<CanvasRenderer> canvas_;
  std::unique_ptr<PlatformOverlay> overlay_;
  int inputHook_ = 0, renderHook_ = 0, audioHook_ = 0;
  bool screensaverOff_ = false;
  bool textInputOn_ = false;
  bool screenshotPending_ = false;
  bool redrawNeeded_ = true;
  bool softwareOutput_ = false;
  bool screenshotFailed_ = false;
};

// Opens a window for `app`, runs it until the app quits, closes it. Returns the process exit
// code: 0, 1 when a screenshot could not be written, 3 when no window could be opened.
int runWindow(App& app, const WindowOptions& options = {});

}  // namespace engine
