// Draws the node tree on an SDL_Renderer: the active scene, then the persistent nodes, in
// hierarchy order (a parent before its children, earlier siblings first), on the 1080x1920
// reference canvas letterboxed into the renderer's output. Images draw their sprite (white
// when none) tinted by the node colour times the control's disabled tint, with the alpha of
// the canvas groups above; nine-slice sprites keep their corners; preserveAspect fits the
// sprite; fillAmount cuts it horizontally (from the left), vertically (from the bottom) or
// radially (clockwise from the top); the material "golden" adds a slow glint. Texts draw with
// SDL2_ttf (size, weight, colour, alignment, wrapping, cut below the rect unless they overflow;
// light texts get a soft drop shadow). Rotation and scale of every ancestor apply. A clipping
// ScrollView cuts its children to its rect. Inactive nodes and disabled components draw nothing.
// Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "engine/render/canvas_view.h"
#include "engine/render/sdl/sprite_textures.h"
#include "engine/render/sdl/text_renderer.h"

namespace engine {

class Node;
class SceneManager;

namespace ui {
class Image;
class Text;
}  // namespace ui

class CanvasRenderer {
 public:
  CanvasRenderer(SDL_Renderer* renderer, SpritePainter& painter);
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Clears the output (bars and canvas background) and draws the scenes of `scenes`
  // (nothing but the background when it is null) at engine time `time` (animated looks).
  // Does not present.
  void drawFrame(SceneManager* scenes, double time = 0);
  // Draws one tree over what is there (tests).
  void drawTree(Node& root);

  const CanvasView& view() const { return view_; }
  SpriteTextures& textures() { return textures_; }
  TextRenderer& texts() { return texts_; }

  struct Counts {
    int images = 0, texts = 0;
  };
  // What the last drawFrame drew.
  Counts counts() const { return counts_; }

 private:
  void drawNode(Node& node, float alpha);
  void drawImage(Node& node, const ui::Image& image, float alpha);
  void drawText(Node& node, const ui::Text& text, float alpha);
  // Draws the part [u0,u1]x[v0,v1] of `texture` (texture pixels, v down) over the node's
  // rect area [x0,x1]x[y0,y1] (rect coordinates, y up).
  void drawQuad(SDL_Texture* texture, const Node& node, float x0, float y0, float x1, float y1,
                float u0, float v0, float u1, float v1, SDL_Color colour);
  void drawRadial(SDL_Texture* texture, const Node& node, float x0, float y0, float x1, float y1,
                  float amount, SDL_Color colour);
  void updateView();

  SDL_Renderer* renderer_;
  SpriteTextures textures_;
  TextRenderer texts_;
  CanvasView view_;
  std::optional<SDL_Rect> clip_;
  double time_ = 0;
  Counts counts_;
};

}  // namespace engine
