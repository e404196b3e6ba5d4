// The sprite painter: every sprite of the game is painted with Cairo from its name, once, and
// kept. Fixed names (card borders "border_comm".."border_epic_gold", star rows, side-value
// backgrounds, skill and life icons, badges "star_" + colour, chests, emotes "emote0".."emote7",
// backgrounds "game_bg_0".."game_bg_2", gold, gem and coin icons, a flag per country code in
// lower case, menu glyphs "icon_*", interface pieces) come from the painter families of
// paint_*.cpp; docs/window.md lists them all. Card art is
// painted from an artwork name: names of the catalogue's artwork form (lower-case letters,
// digits and underscores ending in "_0", "_1" or "_2", such as "ember_fox_1"), names
// registered with registerArtwork(), and any name written "art:" + artwork name. Fixed names
// always win over artwork.
//
// An unknown name paints a visible placeholder (magenta and black checks with a cross), logs
// one warning per name and never fails. Pixels are straight (not premultiplied) RGBA, 8 bits
// per channel, rows top to bottom with no padding. Provided to the App as a service; main
// thread only. Returned references stay valid for the painter's lifetime.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"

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

  // Lets `artworkName` (a card's image name) be painted as card art.
  void registerArtwork(std::string artworkName);

  // Every fixed name, sorted.
  std::vector<std::string> fixedNames() const;
  // Paints every fixed name now (start-up), so no painting happens during play.
  void paintAll();
  std::size_t cachedCount() const { return cache_.size(); }

  // Pixel size at which card art is painted.
  static constexpr int artWidth = 256;
  static constexpr int artHeight = 256;

 private:
  struct Catalogue;
  std::unique_ptr<Sprite> paint(std::string_view name) const;
  bool isArtwork(std::string_view name) const;
  static bool hasArtworkForm(std::string_view name);

  std::unique_ptr<Catalogue> catalogue_;
  std::set<std::string, std::less<>> artwork_;
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> cache_;
};

// The current App's painter.
inline SpritePainter& sprites() { return app().get<SpritePainter>(); }

}  // namespace engine
