// What the platform shows over the game, drawn by the window after the scenes: the simulated
// rewarded video (a dimmed screen, a panel with the seconds left and a close button that ends
// it unrewarded) and a banner for each due local notification (title and text, four seconds
// each, one after the other). While a video plays it takes every pointer event, as a real
// full-screen advert would. Main thread only.
#pragma once

#include <SDL.h>

#include <deque>
#include <memory>

#include "engine/render/canvas_view.h"
#include "engine/services/local_notifications.h"

namespace engine {

class App;
class Node;

class PlatformOverlay {
 public:
  PlatformOverlay();
  ~PlatformOverlay();
  PlatformOverlay(const PlatformOverlay&) = delete;
  PlatformOverlay& operator=(const PlatformOverlay&) = delete;

  // Takes due notifications and sets up what shows now: the overlay's tree to draw over the
  // game, or nullptr when nothing shows.
  Node* prepare(App& app);
  // True when the overlay took the event (the game does not see it).
  bool handleEvent(App& app, const SDL_Event& event, const CanvasView& view, float pixelRatio);

  bool showsBanner() const { return !banners_.empty(); }

 private:
  std::unique_ptr<Node> root_;
  Node* video_ = nullptr;
  Node* close_ = nullptr;
  Node* banner_ = nullptr;
  std::deque<LocalNotification> banners_;
  double bannerSince_ = -1;
};

}  // namespace engine
