// The sprite painter: every sprite is painted with Cairo from its name, once, and kept. The
// engine knows only its own interface pieces (paint_interface.cpp: "white", panels, buttons,
// bars, glow, marks); the game adds its sprite families at start-up with addSprites() and the
// painter of its card art with setArtworkPainter(). Card art is painted from an artwork name:
// names the artwork painter recognises by their form, names registered with
// registerArtwork(), and any name written "art:" + artwork name. Fixed names always win over
// artwork.
//
// An unknown name paints a visible placeholder (magenta and black checks with a cross), logs
// one warning per name and never fails. Pixels are straight (not premultiplied) RGBA, 8 bits
// per channel, rows top to bottom with no padding. Provided to the App as a service; main
// thread only. Returned references stay valid for the painter's lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "engine/render/paint_kit.h"

namespace engine {

// A serial number no other sprite of this process has (caches key on it: an address may be
// reused once a sprite is freed).
std::uint64_t newSpriteSerial();

struct Sprite {
  std::uint64_t serial = newSpriteSerial();
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  bool placeholder = false;        // painted for an unknown name
  // Nine-slice border in pixels: panels and buttons keep their corners when stretched.
  int slice = 0;
  // Straight RGBA of one pixel (0..255 each); out-of-range coordinates give all zeros.
  std::uint32_t pixel(int x, int y) const;
};

class SpritePainter : public Service {
 public:
  SpritePainter();
  ~SpritePainter() override;
  SpritePainter(const SpritePainter&) = delete;
  SpritePainter& operator=(const SpritePainter&) = delete;

  // The sprite of `name`, painted on first request and cached; never fails (placeholder).
  const Sprite& sprite(std::string_view name);
  // Already painted (no painting happens).
  const Sprite* cached(std::string_view name) const;
  // True for fixed names and registered or "art:" artwork names.
  bool knows(std::string_view name) const;

  // Adds a family of fixed sprites, before any is painted; a recipe replaces an earlier one
  // of the same name.
  using SpriteFamily = void (*)(paint::SpriteCatalogue& catalogue);
  void addSprites(SpriteFamily family);

  // How card art is painted; without one, no name is artwork.
  struct ArtworkPainter {
    int width = 0;
    int height = 0;
    // Names painted as card art without being registered (the catalogue's artwork form).
    std::function<bool(std::string_view name)> recognises;
    std::function<void(cairo_t* cr, int width, int height, std::string_view artworkName)> draw;
  };
  void setArtworkPainter(ArtworkPainter painter);
  // Lets `artworkName` (a card's image name) be painted as card art.
  void registerArtwork(std::string artworkName);

  // Every fixed name, sorted.
  std::vector<std::string> fixedNames() const;
  // Paints every fixed name now (start-up), so no painting happens during play.
  void paintAll();
  std::size_t cachedCount() const { return cache_.size(); }

 private:
  std::unique_ptr<Sprite> paint(std::string_view name) const;
  bool isArtwork(std::string_view name) const;

  paint::SpriteCatalogue recipes_;
  ArtworkPainter artworkPainter_;
  std::set<std::string, std::less<>> artwork_;
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> cache_;
};

// The current App's painter.
inline SpritePainter& sprites() { return app().get<SpritePainter>(); }

}  // namespace engine
