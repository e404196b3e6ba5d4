/*
 * Draws a frame in two steps: a walk over the node tree records commands, then those commands are
 * replayed onto the SDL renderer. The walk carries the inherited alpha, the current clip and the
 * caret node down the tree, and each command refers to shared clip, vertex and index lists by
 * position, so these lists belong together and are cleared and swapped as one. Incremental frames
 * compare the new lists with those of the last drawn frame and replay only inside the area that
 * differs. The view has to be updated before recording, because clips and corners are stored in
 * output pixels.
 */
#include "engine/render/sdl/canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

const SDL_Color barColour{6, 8, 16, 255};
const SDL_Color canvasColour{14, 18, 36, 255};

// Clamping comes first, so a value above 1 stays at 255 instead of wrapping; adding 0.5 rounds, so
// 0.5 gives 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Alpha scales only the a channel; the colour is not premultiplied, as SDL_BLENDMODE_BLEND
// expects.
SDL_Color toSdl(Color c, float alpha) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The node colour times the disabled tint of a control on the same node.
Color nodeTint(const Node& node) {
  // A missing or disabled control leaves the node colour as it is.
  if (auto* control = node.getComponent<ui::Selectable>(); control && control->enabled())
    return times(node.color, control->tint());
  return node.color;
}

// Without overlap the result is an empty rect at a's corner, so callers can test it with
// SDL_RectEmpty.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (!SDL_IntersectRect(&a, &b, &r)) r = {a.x, a.y, 0, 0};
  return r;
}

TextBlockAlign horizontal(ui::TextAlign a) {
  switch (a) {
    case ui::TextAlign::upperLeft:
    case ui::TextAlign::middleLeft:
    case ui::TextAlign::lowerLeft:
      return TextBlockAlign::left;
    case ui::TextAlign::upperRight:
    case ui::TextAlign::middleRight:
    case ui::TextAlign::lowerRight:
      return TextBlockAlign::right;
    default:
      return TextBlockAlign::center;
  }
}

// 0 bottom, 1 middle, 2 top.
int vertical(ui::TextAlign a) {
  switch (a) {
    case ui::TextAlign::upperLeft:
    case ui::TextAlign::upperCenter:
    case ui::TextAlign::upperRight:
      return 2;
    case ui::TextAlign::lowerLeft:
    case ui::TextAlign::lowerCenter:
    case ui::TextAlign::lowerRight:
      return 0;
    default:
      return 1;
  }
}

}  // namespace

// The renderer is borrowed and must outlive this object. The software flag read here decides
// whether sprites are baked and whether only the damage is copied; the view is fitted at once so
// that view() works before the first frame.
CanvasRenderer::CanvasRenderer(SDL_Renderer* renderer, SpritePainter& painter)
    : renderer_(renderer), textures_(renderer, painter), texts_(renderer), baked_(renderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  softwareOutput_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  updateView();
}

// The frame texture belongs to the renderer, so this must run before the renderer is destroyed.
CanvasRenderer::~CanvasRenderer() {
  if (target_) SDL_DestroyTexture(target_);
}

// Runs at the start of each frame, so a resized output is picked up without an event.
void CanvasRenderer::updateView() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  view_ = CanvasView::fit(w, h);
}

bool CanvasRenderer::drawFrame(SceneManager* scenes, Node* overlay, bool incremental) {
  updateView();
  // Clearing the vectors keeps their memory, so a steady scene soon records without allocating.
  counts_ = {};
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  clips_.clear();
  // Nothing is drawn in the bars: the canvas is the outermost clip.
  clip_ = pushClip({static_cast<int>(std::lround(view_.offsetX)),
                    static_cast<int>(std::lround(view_.offsetY)),
                    static_cast<int>(std::lround(CanvasView::canvasWidth * view_.scale)),
                    static_cast<int>(std::lround(CanvasView::canvasHeight * view_.scale))});
  // Recording order is drawing order: what is recorded later covers what came before.
  if (scenes) {
    if (Scene* active = scenes->active()) recordTree(active->root());
    recordTree(scenes->persistentRoot());
  }
  if (overlay) recordTree(*overlay);
  texts_.endFrame();
  baked_.endFrame();
  const SDL_Rect whole{0, 0, view_.outputWidth, view_.outputHeight};
  lastDamage_ = whole;
  // A whole frame touches neither the frame texture nor the last lists, so the two still match
  // each other for the next incremental frame.
  if (!incremental) {
    execute(whole, true);
    return true;
  }
  SDL_Rect damage = whole;
  bool full = true;
  // ensureTarget comes first in the condition so that the texture is fitted to the output even
  // when a full redraw is already pending.
  if (!ensureTarget() || fullRedraw_) {
    fullRedraw_ = false;
  } else {
    full = false;
    damage = damageSinceLastFrame();
    // Returning before the swaps is fine: the last lists still describe what the texture shows.
    if (SDL_RectEmpty(&damage)) return false;
  }
  // With no texture, full is true here and the frame goes straight to the output.
  if (target_) SDL_SetRenderTarget(renderer_, target_);
  execute(damage, full);
  if (target_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A software output keeps its pixels between frames: only the redrawn part is copied.
    // Other outputs forget theirs at every present and get the whole frame.
    if (softwareOutput_) {
      SDL_RenderCopy(renderer_, target_, &damage, &damage);
      lastDamage_ = damage;
    } else {
      SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
  }
  // The new lists become the ones to compare with; the old ones take their place and are cleared
  // at the next frame.
  std::swap(commands_, lastCommands_);
  std::swap(vertices_, lastVertices_);
  std::swap(indices_, lastIndices_);
  std::swap(clips_, lastClips_);
  return true;
}

// A new texture has no defined content, so false tells drawFrame to redraw everything.
bool CanvasRenderer::ensureTarget() {
  int w = 0, h = 0;
  if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &w, &h);
  if (target_ && w == view_.outputWidth && h == view_.outputHeight) return true;
  if (target_) SDL_DestroyTexture(target_);
  // SDL refuses textures of size zero, hence at least one pixel each way.
  target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                              std::max(1, view_.outputWidth), std::max(1, view_.outputHeight));
  // Without render targets every frame is drawn whole, straight to the window.
  if (target_) SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  return false;
}

namespace {

bool same(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool same(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
// Compared exactly, without a tolerance: an unmoved node computes the same floats again, and even
// a small shift can change filtered pixels.
bool same(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool same(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && same(a.color, b.color) &&
         a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

// An empty rect counts as nothing, so the starting {0,0,0,0} and fully clipped commands do not
// stretch the union.
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  if (SDL_RectEmpty(&a)) return b;
  if (SDL_RectEmpty(&b)) return a;
  SDL_Rect r;
  SDL_UnionRect(&a, &b, &r);
  return r;
}

}  // namespace

// For geometry the box is taken around its vertices, otherwise from dst. A copy at x 10 with width
// 20 gives x 9 and width 22, before clipping.
SDL_Rect CanvasRenderer::bounds(const Command& c, const std::vector<SDL_Rect>& clips,
                                const std::vector<SDL_Vertex>& vertices) {
  float minX = c.dst.x, minY = c.dst.y, maxX = c.dst.x + c.dst.w, maxY = c.dst.y + c.dst.h;
  if (c.geometry) {
    minX = minY = 1e9f;
    maxX = maxY = -1e9f;
    for (int i = c.firstVertex; i < c.firstVertex + c.vertexCount; ++i) {
      minX = std::min(minX, vertices[i].position.x), maxX = std::max(maxX, vertices[i].position.x);
      minY = std::min(minY, vertices[i].position.y), maxY = std::max(maxY, vertices[i].position.y);
    }
  }
  // One pixel of margin for filtering at the edges.
  SDL_Rect r{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
             static_cast<int>(std::ceil(maxX) - std::floor(minX)) + 2,
             static_cast<int>(std::ceil(maxY) - std::floor(minY)) + 2};
  return intersect(r, clips[c.clip]);
}

// The index must be valid in both command lists. Each command is read with the lists of its own
// frame.
bool CanvasRenderer::sameCommand(std::size_t i) const {
  const Command &a = commands_[i], &b = lastCommands_[i];
  // Clips are compared by rect, not by index: the same rect may sit at another position when a
  // clip was added or removed earlier in the tree.
  if (a.texture != b.texture || !same(a.colour, b.colour) || a.blend != b.blend ||
      a.geometry != b.geometry || !same(clips_[a.clip], lastClips_[b.clip]))
    return false;
  if (!a.geometry) return same(a.src, b.src) && same(a.dst, b.dst);
  // Equal counts are needed before the loops below, which read both lists up to a's count.
  if (a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) return false;
  for (int k = 0; k < a.vertexCount; ++k)
    if (!same(vertices_[a.firstVertex + k], lastVertices_[b.firstVertex + k])) return false;
  // Indices count from the command's own first vertex, so they match even if the batch starts
  // elsewhere in the vertex list.
  for (int k = 0; k < a.indexCount; ++k)
    if (indices_[a.firstIndex + k] != lastIndices_[b.firstIndex + k]) return false;
  return true;
}

SDL_Rect CanvasRenderer::damageSinceLastFrame() const {
  // A pixel can change only where a command differs from the one at the same place in the
  // last frame's list: the union of both commands' bounds.
  SDL_Rect damage{0, 0, 0, 0};
  // Commands are paired by position only. One inserted in the middle shifts all that follow, so
  // those mostly count as changed: more is redrawn, but nothing is missed.
  const std::size_t common = std::min(commands_.size(), lastCommands_.size());
  for (std::size_t i = 0; i < common; ++i)
    if (!sameCommand(i)) {
      damage = unite(damage, bounds(commands_[i], clips_, vertices_));
      // The old place is redrawn too, or a moved sprite would leave its picture behind.
      damage = unite(damage, bounds(lastCommands_[i], lastClips_, lastVertices_));
    } else if (lastCommands_[i].unsettled) {
      // Unchanged, but last drawn without a baked copy while it moved: one more drawing lets the
      // baked one take over.
      damage = unite(damage, bounds(commands_[i], clips_, vertices_));
    }
  for (std::size_t i = common; i < commands_.size(); ++i)
    damage = unite(damage, bounds(commands_[i], clips_, vertices_));
  // Commands that vanished from the end leave an area where the background or lower commands must
  // show again.
  for (std::size_t i = common; i < lastCommands_.size(); ++i)
    damage = unite(damage, bounds(lastCommands_[i], lastClips_, lastVertices_));
  return damage;
}

// Repaints the area from the background up, then replays the commands that reach into it, in
// order. Unchanged commands there are drawn too, since they may lie under or over changed ones.
void CanvasRenderer::execute(const SDL_Rect& area, bool full) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderSetClipRect(renderer_, &area);
  SDL_SetRenderDrawColor(renderer_, barColour.r, barColour.g, barColour.b, 255);
  SDL_RenderFillRect(renderer_, &area);
  // The first clip is the canvas itself, pushed by drawFrame before any node is recorded.
  const SDL_Rect canvas = intersect(clips_.front(), area);
  SDL_SetRenderDrawColor(renderer_, canvasColour.r, canvasColour.g, canvasColour.b, 255);
  SDL_RenderFillRect(renderer_, &canvas);
  // No command has clip -1, so the first one drawn sets its clip.
  int clip = -1;
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    // A reference, because unsettled is written into the list that the next frame compares with.
    Command& c = commands_[i];
    // In a full redraw the last list is not consulted; the texture may be new and hold none of it.
    const bool same = !full && i < lastCommands_.size() && sameCommand(i);
    const SDL_Rect box = intersect(bounds(c, clips_, vertices_), area);
    if (SDL_RectEmpty(&box)) {
      // Not drawn this frame: the pixels are last frame's.
      c.unsettled = same && lastCommands_[i].unsettled;
      continue;
    }
    // Neighbouring commands often share a clip, so it is set only when it changes.
    if (c.clip != clip) {
      clip = c.clip;
      const SDL_Rect r = intersect(clips_[clip], area);
      SDL_RenderSetClipRect(renderer_, &r);
    }
    if (softwareOutput_ && c.sprite && !c.geometry) {
      // Software rendering: sprites are blended from copies baked at their size and tint.
      // What moves or fades this frame is not baked (a tween would bake every frame).
      const int w = static_cast<int>(std::lround(c.dst.w)),
                h = static_cast<int>(std::lround(c.dst.h));
      const bool still = full || same;
      // A still sprite counts as settled even if no baked copy comes back; otherwise it would be
      // damaged again on every later frame.
      c.unsettled = !still;
      if (SDL_Texture* baked = baked_.find(*c.sprite, c.src, w, h, c.colour, still)) {
        c.unsettled = false;
        SDL_SetTextureBlendMode(baked, c.blend);
        const SDL_Rect dst{static_cast<int>(std::lround(c.dst.x)),
                           static_cast<int>(std::lround(c.dst.y)), w, h};
        SDL_RenderCopy(renderer_, baked, nullptr, &dst);
        continue;
      }
    }
    // Blend mode and tint are stored in the texture, which several commands may share, so they are
    // set before each draw.
    SDL_SetTextureBlendMode(c.texture, c.blend);
    if (c.geometry) {
      SDL_RenderGeometry(renderer_, c.texture, &vertices_[c.firstVertex], c.vertexCount,
                         &indices_[c.firstIndex], c.indexCount);
    } else {
      // Only plain copies need this: geometry has its colour in the vertices, and SDL ignores the
      // texture's tint there.
      SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
      SDL_SetTextureAlphaMod(c.texture, c.colour.a);
      SDL_RenderCopyF(renderer_, c.texture, &c.src, &c.dst);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

// Commands keep the index rather than a pointer, since a growing vector moves its elements.
int CanvasRenderer::pushClip(const SDL_Rect& rect) {
  clips_.push_back(rect);
  return static_cast<int>(clips_.size()) - 1;
}

// The walk starts at root, so the group alphas of its ancestors are multiplied up here: two groups
// at 0.5 give 0.25.
void CanvasRenderer::recordTree(Node& root) {
  float alpha = 1;
  for (const Node* n = root.parent(); n; n = n->parent())
    if (auto* g = n->getComponent<ui::CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
  // recordNode checks only a node's own flag, so inactive ancestors have to be ruled out here.
  if (root.activeInHierarchy()) recordNode(root, alpha);
}

// Records the node's image, then its text on top, then its children. The clip and caret node set
// for the children are put back at the end, so siblings do not inherit them.
void CanvasRenderer::recordNode(Node& node, float alpha) {
  if (!node.activeSelf()) return;
  if (auto* group = node.getComponent<ui::CanvasGroup>(); group && group->enabled())
    alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
  // At 0.001 even an opaque colour rounds to alpha 0, so the whole branch is skipped.
  if (alpha <= 0.001f) return;
  if (auto* image = node.getComponent<ui::Image>(); image && image->enabled())
    recordImage(node, *image, alpha);
  if (auto* text = node.getComponent<ui::Text>(); text && text->enabled())
    recordText(node, *text, alpha);
  if (node.childCount() == 0) return;
  Node* const outerCaret = caretNode_;
  // If there is no such child this is null, which matches no node, and no caret is drawn.
  if (auto* field = node.getComponent<ui::InputField>(); field && field->isFocused())
    caretNode_ = node.find("Text");
  auto* scroll = node.getComponent<ui::ScrollView>();
  const bool clips = scroll && scroll->enabled() && scroll->clip;
  const int outer = clip_;
  if (clips) {
    // SDL clips only to upright rects, so a rotated view clips to the box around its four corners.
    Vec2 size = node.size();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vec2 corner : {Vec2{0, 0}, Vec2{size.x, 0}, Vec2{0, size.y}, size}) {
      Vec2 s = view_.toScreen(ui::rectToCanvas(node, corner));
      minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
      minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
    }
    SDL_Rect r{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
               static_cast<int>(std::ceil(maxX) - std::floor(minX)),
               static_cast<int>(std::ceil(maxY) - std::floor(minY))};
    // Cutting with the outer clip makes nested views show only what both allow.
    clip_ = pushClip(intersect(clips_[outer], r));
  }
  for (std::size_t i = 0; i < node.childCount(); ++i) recordNode(*node.child(i), alpha);
  // Only the index goes back; the pushed rect stays in clips_ because recorded commands point to
  // it.
  clip_ = outer;
  caretNode_ = outerCaret;
}

// Turns the rect area into output pixels and records either a plain copy, when it stays upright,
// or two triangles when it is rotated, skewed or mirrored.
void CanvasRenderer::quad(SDL_Texture* texture, const Sprite* sprite, const Node& node, float x0,
                          float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                          SDL_Color colour, SDL_BlendMode blend) {
  // Empty areas are normal here, for example the middle slices of a panel no wider than its two
  // corners.
  if (x1 <= x0 || y1 <= y0) return;
  // Corners: top-left, top-right, bottom-right, bottom-left (rect y grows upwards).
  Vec2 tl = view_.toScreen(ui::rectToCanvas(node, {x0, y1}));
  Vec2 tr = view_.toScreen(ui::rectToCanvas(node, {x1, y1}));
  Vec2 br = view_.toScreen(ui::rectToCanvas(node, {x1, y0}));
  Vec2 bl = view_.toScreen(ui::rectToCanvas(node, {x0, y0}));
  // NaN would pass the size tests below and end up in integer conversions.
  if (std::isnan(tl.x) || std::isnan(br.x)) return;
  Command c{texture, sprite, colour, blend, clip_, false, {}, {}, 0, 0, 0, 0};
  // A difference under 0.01 pixel counts as straight. The last two tests send mirrored and
  // half-turned quads to the triangles, since a plain copy cannot flip.
  const bool axisAligned =
      std::abs(tl.y - tr.y) < 0.01f && std::abs(tl.x - bl.x) < 0.01f && tr.x > tl.x && bl.y > tl.y;
  if (axisAligned) {
    // The fast path: a plain scaled copy.
    c.src = {static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
             std::max(1, static_cast<int>(std::lround(u1 - u0))),
             std::max(1, static_cast<int>(std::lround(v1 - v0)))};
    // For example, a 120 pixel text that comes out 120.3 wide is drawn 120 wide.
    if (std::abs((tr.x - tl.x) - c.src.w) < 0.5f && std::abs((bl.y - tl.y) - c.src.h) < 0.5f) {
      // Shown at its own size (texts): whole pixels, so software renderers copy without
      // scaling, and the picture stays sharp.
      c.dst = {std::round(tl.x), std::round(tl.y), float(c.src.w), float(c.src.h)};
    } else {
      // Edges on whole pixels: pieces that meet (the nine slices of a panel, cells side by
      // side) share the rounded edge, so no seam opens and none overlaps at any scale.
      const float left = std::round(tl.x), top = std::round(tl.y);
      // Two pieces meeting at 10.4 both round that edge to 10. The width comes from the rounded
      // edges, since rounding it separately could miss the neighbour by a pixel.
      c.dst = {left, top, std::round(tr.x) - left, std::round(bl.y) - top};
      if (c.dst.w <= 0 || c.dst.h <= 0) return;
    }
    commands_.push_back(c);
    return;
  }
  // Triangles take texture coordinates from 0 to 1, so the pixel positions are divided by the
  // texture size.
  int tw = 1, th = 1;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  c.geometry = true;
  c.firstVertex = static_cast<int>(vertices_.size());
  c.vertexCount = 4;
  c.firstIndex = static_cast<int>(indices_.size());
  c.indexCount = 6;
  for (auto [p, u, v] : {std::tuple{tl, u0, v0}, {tr, u1, v0}, {br, u1, v1}, {bl, u0, v1}})
    vertices_.push_back({{p.x, p.y}, colour, {u / tw, v / th}});
  // Two triangles sharing the diagonal from top-left to bottom-right.
  indices_.insert(indices_.end(), {0, 1, 2, 0, 2, 3});
  commands_.push_back(c);
}

void CanvasRenderer::radial(SDL_Texture* texture, const Node& node, float x0, float y0, float x1,
                            float y1, float amount, SDL_Color colour) {
  // A fan from the centre, clockwise from the top, in steps of at most 10 degrees.
  const int steps = std::max(1, static_cast<int>(std::ceil(amount * 36)));
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
  Command c{texture, nullptr, colour, SDL_BLENDMODE_BLEND, clip_, true, {}, {}, 0, 0, 0, 0};
  c.firstVertex = static_cast<int>(vertices_.size());
  c.firstIndex = static_cast<int>(indices_.size());
  auto add = [&](float x, float y) {
    Vec2 s = view_.toScreen(ui::rectToCanvas(node, {x, y}));
    float u = (x - x0) / (x1 - x0), v = 1 - (y - y0) / (y1 - y0);
    vertices_.push_back({{s.x, s.y}, colour, {u, v}});
  };
  // The centre must be vertex 0, because each triangle below starts there.
  add(cx, cy);
  for (int i = 0; i <= steps; ++i) {
    float a = amount * 2 * float(M_PI) * i / steps;
    float dx = std::sin(a), dy = std::cos(a);
    // Directions are pushed out to the rect's edge so the corners fill too.
    float k = 1 / std::max(std::abs(dx), std::abs(dy));
    add(cx + dx * k * rx, cy + dy * k * ry);
    // Rim point i is vertex i + 1, so this joins the centre, the previous rim point and the new
    // one; the first point has no predecessor.
    if (i > 0) indices_.insert(indices_.end(), {0, i, i + 1});
  }
  c.vertexCount = static_cast<int>(vertices_.size()) - c.firstVertex;
  c.indexCount = static_cast<int>(indices_.size()) - c.firstIndex;
  commands_.push_back(c);
}

// Works out the area and the texture part to show, then records a fan, a single quad or nine
// slices.
void CanvasRenderer::recordImage(Node& node, const ui::Image& image, float alpha) {
  SDL_Color colour = toSdl(nodeTint(node), alpha);
  if (colour.a == 0) return;
  const SpriteTextures::Entry& e = textures_.get(image.sprite.empty() ? "white" : image.sprite);
  if (!e.texture) return;
  ++counts_.images;
  const float sw = e.sprite->width, sh = e.sprite->height;
  Vec2 size = node.size();
  float x0 = 0, y0 = 0, x1 = size.x, y1 = size.y;
  // A 50x50 sprite in a 200x100 rect gets k = 2 and is drawn 100x100, starting at x 50.
  if (image.preserveAspect && sw > 0 && sh > 0 && size.x > 0 && size.y > 0) {
    float k = std::min(size.x / sw, size.y / sh);
    float w = sw * k, h = sh * k;
    x0 = (size.x - w) / 2, y0 = (size.y - h) / 2, x1 = x0 + w, y1 = y0 + h;
  }
  const float amount = image.fillAmount();
  if (amount <= 0) return;
  if (amount < 1 && image.fillMethod == ui::FillMethod::radial) {
    radial(e.texture, node, x0, y0, x1, y1, amount, colour);
    return;
  }
  float u0 = 0, v0 = 0, u1 = sw, v1 = sh;
  if (amount < 1 && image.fillMethod == ui::FillMethod::horizontal) {
    // Rect and texture are cut by the same share, so the picture is hidden in part rather than
    // squeezed.
    x1 = x0 + (x1 - x0) * amount;
    u1 = sw * amount;
  } else if (amount < 1 && image.fillMethod == ui::FillMethod::vertical) {
    y1 = y0 + (y1 - y0) * amount;
    // v runs down while y runs up: keeping the bottom quarter of an 80 pixel sprite starts at v
    // 60.
    v0 = sh * (1 - amount);
  }
  const float slice = e.sprite->slice;
  // A partly filled image is drawn as one piece, even when its sprite has slices.
  if (slice <= 0 || amount < 1) {
    quad(e.texture, e.sprite, node, x0, y0, x1, y1, u0, v0, u1, v1, colour);
    if (image.material == "golden")
      // The foil look: the same sprite added over itself, so the gold glints.
      quad(e.texture, e.sprite, node, x0, y0, x1, y1, u0, v0, u1, v1,
           {colour.r, colour.g, colour.b, static_cast<Uint8>(colour.a * 0.3f)}, SDL_BLENDMODE_ADD);
    return;
  }
  // Nine slices: corners keep their size (shrunk when the rect is smaller than two corners).
  const float b = std::min({slice, (x1 - x0) / 2, (y1 - y0) / 2});
  // ys runs from top to bottom to pair with vs, so row 0 is the top row in both.
  const float xs[4] = {x0, x0 + b, x1 - b, x1}, ys[4] = {y1, y1 - b, y0 + b, y0};
  const float us[4] = {0, slice, sw - slice, sw}, vs[4] = {0, slice, sh - slice, sh};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      quad(e.texture, e.sprite, node, xs[col], ys[row + 1], xs[col + 1], ys[row], us[col], vs[row],
           us[col + 1], vs[row + 1], colour);
}

// Centred vertically in the node. In the hidden phase no command is recorded, so an incremental
// frame notices the blink through the changed list.
void CanvasRenderer::recordCaret(Node& node, const ui::Text& text, float x, SDL_Color colour) {
  // Blinks about twice a second.
  if ((SDL_GetTicks64() / 530) % 2 == 1) return;
  const SpriteTextures::Entry& white = textures_.get("white");
  if (!white.texture) return;
  const float height = std::min(text.fontSize * 1.1f, node.size().y);
  const float y0 = (node.size().y - height) / 2;
  // Font size 40 gives a width of 2.8; small fonts keep at least 2 units.
  const float width = std::max(2.f, text.fontSize * 0.07f);
  quad(white.texture, white.sprite, node, x + 2, y0, x + 2 + width, y0 + height, 0, 0,
       static_cast<float>(white.sprite->width), static_cast<float>(white.sprite->height), colour);
}

void CanvasRenderer::recordText(Node& node, const ui::Text& text, float alpha) {
  SDL_Color colour = toSdl(nodeTint(node), alpha);
  if (colour.a == 0) return;
  const bool caret = &node == caretNode_;
  // There is no block to measure, so the caret goes where the alignment would start the text.
  if (text.text.empty()) {
    if (caret) {
      const TextBlockAlign a = horizontal(text.alignment);
      const float w = node.size().x;
      recordCaret(node, text,
                  a == TextBlockAlign::left    ? 0
                  : a == TextBlockAlign::right ? w
                                               : w / 2,
                  colour);
    }
    return;
  }
  Vec2 size = node.size();
  Vec2 scale = node.worldScale();
  // Rendered at the pixel size it shows at, so scaled-up texts stay sharp.
  const float pixelsPerUnit = view_.scale * std::max(std::abs(scale.y), 0.01f);
  // Font size 40 at view scale 0.5 on a node scaled by 2 renders at 40 pixels.
  const int pixelSize = static_cast<int>(std::lround(text.fontSize * pixelsPerUnit));
  const int wrapWidth =
      text.wrap ? std::max(1, static_cast<int>(size.x * view_.scale * std::abs(scale.x))) : 0;
  const TextBlockAlign h = horizontal(text.alignment);
  const TextRenderer::Block* block = texts_.render(text.text, pixelSize, text.bold, wrapWidth, h);
  if (!block) return;
  ++counts_.texts;
  // Back from pixels to rect units, undoing the scale that quad applies again, so an upright text
  // lands at its rendered size and is copied without scaling.
  const float unitsPerPixelX = 1 / (view_.scale * std::max(std::abs(scale.x), 0.01f));
  const float unitsPerPixelY = 1 / pixelsPerUnit;
  const float bw = block->width * unitsPerPixelX, bh = block->height * unitsPerPixelY;
  float x0 = h == TextBlockAlign::left    ? 0
             : h == TextBlockAlign::right ? size.x - bw
                                          : (size.x - bw) / 2;
  const int v = vertical(text.alignment);
  float y0 = v == 0 ? 0 : v == 2 ? size.y - bh : (size.y - bh) / 2;
  float x1 = x0 + bw, y1 = y0 + bh;
  float v0 = 0, v1 = static_cast<float>(block->height);
  if (!text.overflow) {
    // Lines outside the rect are cut off.
    if (y0 < 0) {
      // With 2 units per pixel, a text reaching 20 units below the rect loses its last 10 pixel
      // rows.
      v1 -= (0 - y0) / unitsPerPixelY;
      y0 = 0;
    }
    // The top is cut in the same way by raising v0; centred text that is too tall loses rows at
    // both ends.
    if (y1 > size.y) {
      v0 += (y1 - size.y) / unitsPerPixelY;
      y1 = size.y;
    }
  }
  const float u1 = static_cast<float>(block->width);
  // A weighted brightness: white scores 255 and gets the shadow, a grey of 128 does not.
  if (0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b > 150) {
    // Light text gets a soft drop shadow so it reads on any background.
    const float drop = std::max(2.f, text.fontSize * 0.06f);
    const SDL_Color shadow{0, 0, 0, static_cast<Uint8>(colour.a * 0.55f)};
    // Recorded before the text so it lies beneath it; at font size 50 it sits 1.5 units right and
    // 3 down.
    quad(block->texture, block->pixels.get(), node, x0 + drop * 0.5f, y0 - drop, x1 + drop * 0.5f,
         y1 - drop, 0, v0, u1, v1, shadow);
  }
  quad(block->texture, block->pixels.get(), node, x0, y0, x1, y1, 0, v0, u1, v1, colour);
  if (caret) recordCaret(node, text, x1, colour);
}

}  // namespace engine
