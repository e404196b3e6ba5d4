// Draws the node tree on an SDL_Renderer: the active scene, then the persistent nodes, in
// hierarchy order (a parent before its children, earlier siblings first), on the 1080x1920
// reference canvas letterboxed into the renderer's output. Images draw their sprite (white
// when none) tinted by the node colour times the control's disabled tint, with the alpha of
// the canvas groups above; nine-slice sprites keep their corners; preserveAspect fits the
// sprite; fillAmount cuts it horizontally (from the left), vertically (from the bottom) or
// radially (clockwise from the top); the material "golden" adds a gold glint. Texts draw with
// SDL2_ttf (size, weight, colour, alignment, wrapping, cut below the rect unless they overflow;
// light texts get a soft drop shadow). Rotation and scale of every ancestor apply. A clipping
// ScrollView cuts its children to its rect. The focused input field shows a blinking caret
// after the text of its "Text" child. Inactive nodes and disabled components draw nothing.
// Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/canvas_view.h"
#include "engine/render/sdl/baked_sprites.h"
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

  // Draws the output (bars, canvas background), the scenes of `scenes` (none when it is
  // null), then `overlay` (when given) on top. Does not present.
  //
  // `incremental` (the window): the frame is kept in a texture of the output's size and only
  // the area where the drawing differs from the last frame is drawn again, then the texture
  // is copied to the output; a frame that draws exactly what the last one drew draws nothing
  // and returns false. Otherwise the whole frame is drawn straight to the output.
  bool drawFrame(SceneManager* scenes, Node* overlay = nullptr, bool incremental = false);
  // The output pixels the last drawFrame that drew something changed (the whole output
  // unless it was an incremental frame drawn into the frame texture).
  SDL_Rect lastDamage() const { return lastDamage_; }
  // Makes the next incremental frame draw everything.
  void invalidate() { fullRedraw_ = true; }

  const CanvasView& view() const { return view_; }
  SpriteTextures& textures() { return textures_; }
  TextRenderer& texts() { return texts_; }

  struct Counts {
    int images = 0, texts = 0;
  };
  // What the last drawFrame drew.
  Counts counts() const { return counts_; }

 private:
  // One textured quad or triangle list, recorded during the walk over the tree and drawn
  // afterwards, so an unchanged frame can be recognised.
  struct Command {
    SDL_Texture* texture;
    const Sprite* sprite;  // the pixels the texture shows
    SDL_Color colour;
    SDL_BlendMode blend;
    int clip;       // index into clips_
    bool geometry;  // vertices instead of a plain copy
    SDL_Rect src;
    SDL_FRect dst;
    int firstVertex, vertexCount, firstIndex, indexCount;
    // Drawn the usual way only because it moved or changed that frame (software output):
    // once it stands still it is drawn again from a baked copy, as a whole frame draws it.
    bool unsettled = false;
  };

  void recordTree(Node& root);
  void recordNode(Node& node, float alpha);
  void recordImage(Node& node, const ui::Image& image, float alpha);
  void recordText(Node& node, const ui::Text& text, float alpha);
  // The blinking caret of the focused input field, at rect x `x` of its text node.
  void recordCaret(Node& node, const ui::Text& text, float x, SDL_Color colour);
  // The part [u0,u1]x[v0,v1] of `texture` (texture pixels, v down) over the node's rect area
  // [x0,x1]x[y0,y1] (rect coordinates, y up).
  void quad(SDL_Texture* texture, const Sprite* sprite, const Node& node, float x0, float y0,
            float x1, float y1, float u0, float v0, float u1, float v1, SDL_Color colour,
            SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
  void radial(SDL_Texture* texture, const Node& node, float x0, float y0, float x1, float y1,
              float amount, SDL_Color colour);
  int pushClip(const SDL_Rect& rect);
  // The output pixels a command may touch.
  static SDL_Rect bounds(const Command& c, const std::vector<SDL_Rect>& clips,
                         const std::vector<SDL_Vertex>& vertices);
  bool sameCommand(std::size_t index) const;
  SDL_Rect damageSinceLastFrame() const;
  // Draws the background and the commands inside `area` of the current target; `full` when
  // the whole frame is drawn anew.
  void execute(const SDL_Rect& area, bool full);
  // Makes the frame texture match the output; false when it had to be made anew (or cannot
  // be made: then target_ is null).
  bool ensureTarget();
  void updateView();

  SDL_Renderer* renderer_;
  SpriteTextures textures_;
  TextRenderer texts_;
  BakedSprites baked_;
  CanvasView view_;
  int clip_ = 0;
  Node* caretNode_ = nullptr;  // the text node of the focused input field
  std::vector<SDL_Rect> clips_;
  std::vector<Command> commands_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  // The last drawn frame, to compare with.
  std::vector<SDL_Rect> lastClips_;
  std::vector<Command> lastCommands_;
  std::vector<SDL_Vertex> lastVertices_;
  std::vector<int> lastIndices_;
  SDL_Texture* target_ = nullptr;
  bool fullRedraw_ = true;
  SDL_Rect lastDamage_{0, 0, 0, 0};
  bool softwareOutput_ = false;
  Counts counts_;
};

}  // namespace engine
