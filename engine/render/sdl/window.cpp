#include "engine/render/sdl/window.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/render/png_writer.h"
#include "engine/render/sdl/canvas_renderer.h"
#include "engine/render/sdl/frame_pacer.h"
#include "engine/render/sdl/platform_overlay.h"
#include "engine/render/sdl/sdl_audio.h"
#include "engine/render/sdl/window_input.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/audio.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {

constexpr int pausedFrameRate = 10;

// OpenGL drawn by the CPU (Mesa's llvmpipe and softpipe, as under Xvfb) spends several times
// what SDL's own software renderer does for the same frames.
bool rasterisesOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  if (!info.name || std::string_view(info.name).find("opengl") == std::string_view::npos)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const unsigned glRenderer = 0x1F01;
  const char* name = reinterpret_cast<const char*>(getString(glRenderer));
  if (!name) return false;
  std::string_view n(name);
  return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos ||
         n.find("Software Rasterizer") != n.npos;
}

}  // namespace

Window::Window() = default;

Window::~Window() { close(); }

bool Window::open(App& app, const WindowOptions& options) {
  app_ = &app;
  options_ = options;
  // The game decides when the screen may sleep (SDL would keep it awake all the time).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // With the software renderer, frames go to the window as they are, not through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error("Window: no display ({})", SDL_GetError());
    return false;
  }
  // Without a screen SDL falls back to drivers that draw nowhere: the game would run unseen.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* askedDriver = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && !(askedDriver && *askedDriver) &&
      (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
    log::error("Window: no display (SDL found only its \"{}\" driver; is DISPLAY set?)", driver);
    close();
    return false;
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, options.width), std::max(1, options.height),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log::error("Window: cannot open a window ({})", SDL_GetError());
    close();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // Unless a driver was asked for, a CPU-drawn OpenGL gives way to SDL's software renderer.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (renderer_ && !(asked && *asked) && rasterisesOnTheCpu(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    log::error("Window: no renderer ({})", SDL_GetError());
    close();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  log::info("Window: {}x{}, renderer {}", options.width, options.height, info.name);
  softwareOutput_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;

  SpritePainter* painter = app.find<SpritePainter>();
  if (!painter) painter = &app.provide(std::make_unique<SpritePainter>());
  auto start = std::chrono::steady_clock::now();
  painter->paintAll();
  canvas_ = std::make_unique<CanvasRenderer>(renderer_, *painter);
  canvas_->textures().loadAll();
  overlay_ = std::make_unique<PlatformOverlay>();
  log::info(
      "Window: sprites painted in {:.0f} ms",
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());

  if (options.sound)
    if (Audio* audio = app.find<Audio>()) {
      audio->setBackend(std::make_unique<SdlAudioBackend>());
      audioHook_ = followAudioPreferences(app);
    }
  SDL_StopTextInput();
  inputHook_ = app.onFrame(FramePhase::input, [this](double) { pollEvents(); });
  renderHook_ = app.onFrame(FramePhase::render, [this](double) { drawAndPresent(); });
  screenshotPending_ = !options.screenshot.empty();
  return true;
}

void Window::close() {
  if (app_) {
    for (int* hook : {&inputHook_, &renderHook_, &audioHook_})
      if (*hook) app_->removeFrameHook(std::exchange(*hook, 0));
    if (Audio* audio = app_->find<Audio>(); audio && options_.sound) audio->setBackend(nullptr);
  }
  overlay_.reset();
  canvas_.reset();
  if (renderer_) SDL_DestroyRenderer(std::exchange(renderer_, nullptr));
  if (window_) SDL_DestroyWindow(std::exchange(window_, nullptr));
  if (screensaverOff_) SDL_EnableScreenSaver();
  screensaverOff_ = false;
  if (app_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  app_ = nullptr;
}

void Window::pollEvents() {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const CanvasView& view = canvas_->view();
  const float ratio = ww > 0 ? static_cast<float>(view.outputWidth) / ww : 1.f;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A window uncovered or resized shows what it last drew only after a new present.
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                      e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      redrawNeeded_ = true;
    if (overlay_->handleEvent(*app_, e, view, ratio)) continue;
    handleWindowEvent(*app_, e, view, ratio);
  }
  followAppRequests();
}

void Window::followAppRequests() {
  if (app_->keepScreenAwake() != screensaverOff_) {
    screensaverOff_ = app_->keepScreenAwake();
    if (screensaverOff_)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  // The on-screen keyboard (phones) and IME follow the focused field.
  const bool typing = ui::events().focused() != nullptr;
  if (typing != textInputOn_) {
    textInputOn_ = typing;
    if (typing)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

void Window::drawAndPresent() {
  const bool shotDue = screenshotPending_ && app_->time() >= options_.screenshotAfter;
  // A minimised window draws nothing, but a screenshot asked for on the command line is still
  // taken (and the app still quits after it) rather than waiting for the window to come back.
  if (app_->paused() && !shotDue) return;
  Node* overlay = overlay_->prepare(*app_);
  // A window uncovered or resized, and a screenshot, need a whole picture on the output.
  if (redrawNeeded_ || shotDue) canvas_->invalidate();
  redrawNeeded_ = false;
  // Only what changed is drawn again; a still screen costs almost nothing.
  const bool drawn = canvas_->drawFrame(app_->find<SceneManager>(), overlay, true);
  if (shotDue) {
    screenshotPending_ = false;
    screenshotFailed_ = !screenshot(options_.screenshot);
    if (!screenshotFailed_)
      log::info("Window: screenshot written to {}", options_.screenshot.string());
    app_->quit();
  }
  if (drawn) present();
}

void Window::present() {
  if (!softwareOutput_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_RenderFlush(renderer_);
  const SDL_Rect damage = canvas_->lastDamage();
  // A surface that cannot take a part (or a window without one) gets the ordinary present.
  if (SDL_RectEmpty(&damage) || SDL_UpdateWindowSurfaceRects(window_, &damage, 1) != 0)
    SDL_RenderPresent(renderer_);
}

bool Window::screenshot(const std::filesystem::path& file) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  if (w <= 0 || h <= 0 ||
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
    log::error("Screenshot: cannot read the window ({})", SDL_GetError());
    return false;
  }
  // What the window shows is opaque, whatever the read-back says of alpha.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return writePng(file, w, h, rgba);
}

bool Window::drawAndScreenshot(const std::filesystem::path& file) {
  Node* overlay = overlay_->prepare(*app_);
  canvas_->invalidate();
  canvas_->drawFrame(app_->find<SceneManager>(), overlay, true);
  const bool ok = screenshot(file);
  present();
  return ok;
}

int Window::run() {
  FramePacer pacer(FramePacer::Clock::now());
  while (!app_->quitRequested()) {
    app_->runFrame();
    const bool slow = app_->paused() && !app_->runInBackground();
    const int fps = slow ? pausedFrameRate : std::clamp(app_->targetFrameRate(), 1, 240);
    std::this_thread::sleep_until(pacer.next(FramePacer::Clock::now(), fps));
  }
  return screenshotFailed_ ? 1 : 0;
}

int runWindow(App& app, const WindowOptions& options) {
  Window window;
  if (!window.open(app, options)) return 3;
  return window.run();
}

}  // namespace engine
