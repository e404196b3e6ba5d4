/*
 * Turns pointer and key input into calls on the components of the node tree. A pointer gesture
 * runs from press() through pointerMove() to release(), sharing the pressed, clicked and dragged
 * nodes as NodeRefs because callbacks may destroy nodes on the way. Hit testing picks the topmost
 * node, and the nearest handler on it or above it gets the event. Keyboard input goes to one
 * focused field. The direct helpers check that a user could reach the node, then drive the same
 * press, move and release steps.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_geometry.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

// The first enabled component implementing H on an active node, from `start` up.
template <class H>
std::pair<Node*, H*> findHandler(Node* start) {
  for (Node* n = start; n; n = n->parent())
    for (auto& c : n->components())
      if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) return {n, h};
  return {nullptr, nullptr};
}

// The handler on exactly this node (for handlers found earlier, looked up again after
// callbacks that may have changed the tree).
template <class H>
H* handlerOn(Node* node) {
  if (!node) return nullptr;
  for (auto& c : node->components())
    if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) return h;
  return nullptr;
}

// A handler that is not a Selectable has no interactable state and so takes input.
template <class H>
bool takesInput(H* handler) {
  auto* selectable = dynamic_cast<Selectable*>(handler);
  return !selectable || selectable->isInteractable();
}

// A node without an enabled image or text that is a raycast target is not hit itself, though its
// children can be.
bool takesHits(const Node& node) {
  for (auto& c : node.components()) {
    if (!c->enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget)
      return true;
    if (auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget) return true;
  }
  return false;
}

// Searches children before their parent and later siblings before earlier ones, so the first match
// is the topmost. `blocked` does not end the search, because a group further down with
// ignoreParentGroups can make its subtree hittable again. A clipping scroll view does end it for
// points outside its rectangle, children included.
Node* hitIn(Node& node, Vec2 p, bool blocked) {
  if (!node.activeSelf()) return nullptr;
  for (auto& c : node.components()) {
    if (!c->enabled()) continue;
    if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()))
      blocked = (group->ignoreParentGroups ? false : blocked) || !group->blocksRaycasts;
    else if (auto* view = dynamic_cast<const ScrollView*>(c.get()); view && view->clip)
      if (!containsPoint(node, p)) return nullptr;
  }
  auto& children = node.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Node* hit = hitIn(**it, p, blocked)) return hit;
  if (!blocked && takesHits(node) && containsPoint(node, p)) return &node;
  return nullptr;
}

// Sibling indices from the root down to `node`.
std::vector<int> treePath(const Node& node) {
  std::vector<int> path;
  for (const Node* n = &node; n->parent(); n = n->parent()) path.push_back(n->siblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

bool isAncestorOrSelf(const Node& ancestor, const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (n == &ancestor) return true;
  return false;
}

// Whether `top` (the hit at `node`'s centre) lies on top of `node` rather than under it.
bool covers(const Node& top, const Node& node, const Node* persistentRoot) {
  // A hit on the node's own child, such as a label on a button, or on its ancestor does not count
  // as covering.
  if (isAncestorOrSelf(node, top) || isAncestorOrSelf(top, node)) return false;
  const Node& a = const_cast<Node&>(top).root();
  const Node& b = const_cast<Node&>(node).root();
  // Under different roots, the persistent one wins, matching the order in which hitTest() searches
  // them.
  if (&a != &b) return &a == persistentRoot;
  // Paths compare index by index: {0, 2} lies over {0, 1, 5} because the later sibling comes out
  // on top at the first difference.
  return treePath(top) > treePath(node);
}

std::string describePath(const Node& node) { return "\"" + node.path() + "\""; }

}  // namespace

// Names must match exactly, including case; any other name gives nullopt.
std::optional<Key> keyFromName(std::string_view name) {
  if (name == "Backspace") return Key::backspace;
  if (name == "Enter" || name == "Return") return Key::enter;
  if (name == "Escape" || name == "Back") return Key::escape;
  return std::nullopt;
}

EventSystem::EventSystem(App& app) : app_(app) {
  // Keys stay recorded until the frame ends, so code that runs later in the same frame can still
  // see them.
  endHook_ = app.onFrame(FramePhase::endOfFrame, [this](double) { keysThisFrame_.clear(); });
}

// The hook captures `this`, so it must go before the object does; app_ must therefore outlive the
// event system.
EventSystem::~EventSystem() { app_.removeFrameHook(endHook_); }

// Creates the event system on first use, so callers need no setup step.
EventSystem& events() {
  App& a = app();
  if (auto* e = a.find<EventSystem>()) return *e;
  return a.provide(std::make_unique<EventSystem>(a));
}

// --- Hit test ---------------------------------------------------------------------------

Node* EventSystem::hitTest(Node& root, Vec2 p) { return hitIn(root, p, false); }

// The persistent root is searched first, so its nodes take hits ahead of the active scene.
Node* EventSystem::hitTest(Vec2 p) const {
  auto* scenes = app_.find<SceneManager>();
  if (!scenes) return nullptr;
  if (Node* hit = hitTest(scenes->persistentRoot(), p)) return hit;
  if (Scene* active = scenes->active()) return hitTest(active->root(), p);
  return nullptr;
}

// --- Pointer ------------------------------------------------------------------------------

PointerEvent EventSystem::event(Vec2 p, Vec2 delta) const {
  return {p, pressPosition_, delta, pressNode_.get(), dragNode_.get()};
}

void EventSystem::pointerDown(Vec2 p) { press(hitTest(p), p); }

void EventSystem::pointerUp(Vec2 p) { release(hitTest(p), p); }

// Starts a new gesture and drops what was left of the last one. The click node is remembered here
// because release() clicks only if it finds the same one again. A press outside the focused field
// ends its editing; this function gives focus to no field itself.
void EventSystem::press(Node* target, Vec2 p) {
  pressed_ = true;
  dragging_ = dragEnded_ = false;
  pressPosition_ = lastPosition_ = p;
  pressNode_ = target ? NodeRef(*target) : NodeRef();
  dragNode_ = {};
  auto [clickNode, click] = findHandler<ClickHandler>(target);
  clickNode_ = clickNode ? NodeRef(*clickNode) : NodeRef();
  auto [fieldNode, field] = findHandler<InputField>(target);
  if (focused() && focused() != field) focus(nullptr);
  // The search starts from the NodeRef, not `target`, since listeners run by focus() may have
  // destroyed the node.
  if (auto [n, handler] = findHandler<PressHandler>(pressNode_.get()); handler)
    handler->onPointerDown(event(p, {}));
}

// Does nothing without a press, or once endDrag() has ended this gesture's drag.
void EventSystem::pointerMove(Vec2 p) {
  if (!pressed_ || dragEnded_) return;
  Vec2 delta = p - lastPosition_;
  lastPosition_ = p;
  if (!dragging_) {
    Vec2 travel = p - pressPosition_;
    // Small movements stay a click. lastPosition_ has already moved on, so the next delta covers
    // only its own step.
    if (std::hypot(travel.x, travel.y) < dragThreshold) return;
    auto [node, handler] = findHandler<DragHandler>(pressNode_.get());
    if (!handler || !takesInput(handler)) return;
    dragging_ = true;
    dragNode_ = NodeRef(*node);
    // The begin event carries the whole travel since the press, while onDrag below gets only the
    // last step. With a threshold of 10 and moves to 6 and then 12, they receive 12 and 6.
    handler->onBeginDrag(event(p, travel));
  }
  if (auto* handler = handlerOn<DragHandler>(dragNode_.get())) handler->onDrag(event(p, delta));
}

// Handlers run in a fixed order: pointer up, then drop and end of drag or else a click, then
// swipe. Each is looked up again on its remembered node just before its call, so one that was
// destroyed or disabled by an earlier callback is skipped.
void EventSystem::release(Node* upTarget, Vec2 p) {
  if (!pressed_) return;
  // Cleared before any callback, so a release from inside one is ignored.
  pressed_ = false;
  PointerEvent ev = event(p, p - lastPosition_);
  // Every handler is found before any of them runs: a callback may change the tree.
  NodeRef pressHandlerNode, dropNode, upClickNode;
  if (auto [n, h] = findHandler<PressHandler>(pressNode_.get()); n) pressHandlerNode = NodeRef(*n);
  if (auto [n, h] = findHandler<DropTarget>(upTarget); n) dropNode = NodeRef(*n);
  if (auto [n, h] = findHandler<ClickHandler>(upTarget); n) upClickNode = NodeRef(*n);
  NodeRef swipeNode;
  if (auto [n, h] = findHandler<SwipeHandler>(pressNode_.get()); n) swipeNode = NodeRef(*n);

  if (auto* h = handlerOn<PressHandler>(pressHandlerNode.get())) h->onPointerUp(ev);
  // The drop target hears of the drop before the dragged node's onEndDrag. A drag ended early by
  // endDrag() gives neither a drop nor a click, because dragging_ is still set.
  if (dragging_ && !dragEnded_ && dragNode_) {
    if (auto* target = handlerOn<DropTarget>(dropNode.get())) target->onDrop(ev);
    if (auto* h = handlerOn<DragHandler>(dragNode_.get())) h->onEndDrag(ev);
  } else if (!dragging_ && upClickNode && clickNode_.get() == upClickNode.get()) {
    if (auto* h = handlerOn<ClickHandler>(upClickNode.get())) h->onPointerClick(ev);
  }
  Vec2 travel = p - pressPosition_;
  // A swipe is judged by distance alone and can follow a drag or click. The longer axis decides:
  // travel (60, -80) gives direction (0, -1), and a tie counts as horizontal.
  if (std::max(std::abs(travel.x), std::abs(travel.y)) >= swipeMinDistance) {
    Vec2 direction = std::abs(travel.x) >= std::abs(travel.y) ? Vec2{travel.x > 0 ? 1.f : -1.f, 0}
                                                              : Vec2{0, travel.y > 0 ? 1.f : -1.f};
    if (auto* h = handlerOn<SwipeHandler>(swipeNode.get())) h->onSwipe(direction, ev);
  }
  // Reset only after the callbacks, so draggedNode() still answers during onDrop.
  dragging_ = dragEnded_ = false;
  pressNode_ = clickNode_ = dragNode_ = {};
}

Node* EventSystem::draggedNode() const {
  return dragging_ && !dragEnded_ ? dragNode_.get() : nullptr;
}

bool EventSystem::endDrag(Node& node) {
  if (!dragging_ || dragEnded_ || !dragNode_.is(node)) return false;
  // Set before the callback, so a second endDrag() from inside onEndDrag returns false. dragging_
  // stays set until release(), which keeps the gesture from turning into a click.
  dragEnded_ = true;
  if (auto* h = handlerOn<DragHandler>(&node)) h->onEndDrag(event(lastPosition_, {}));
  return true;
}

// --- Keyboard -----------------------------------------------------------------------------

InputField* EventSystem::focused() const {
  Node* n = focusNode_.get();
  if (!n || !focusField_) return nullptr;
  // focusField_ is a plain pointer, so it is compared with the node's present components before
  // being used; a removed field simply counts as no focus.
  bool present = std::any_of(n->components().begin(), n->components().end(),
                             [&](auto& c) { return c.get() == focusField_; });
  return present && focusField_->isActiveAndEnabled() ? focusField_ : nullptr;
}

// The new focus is stored before the old field's onEndEdit runs, so its listeners see the new
// state and may move the focus again. A field already removed or disabled gets no onEndEdit.
void EventSystem::focus(InputField* field) {
  InputField* old = focused();
  if (old == field) return;
  focusField_ = field;
  focusNode_ = field ? NodeRef(field->node()) : NodeRef();
  if (old) old->onEndEdit.invoke(old->text());
}

bool EventSystem::textInput(std::string_view utf8) {
  InputField* field = focused();
  if (!field || !field->isInteractable()) return false;
  return field->insert(utf8);
}

void EventSystem::keyDown(Key key) {
  // Recorded even when no field has focus or the field refuses input.
  keysThisFrame_.insert(key);
  InputField* field = focused();
  if (!field || !field->isInteractable()) return;
  if (key == Key::backspace) field->backspace();
  if (key == Key::enter) field->submit();
}

// --- Direct helpers -----------------------------------------------------------------------

UiResult EventSystem::click(Node& node) {
  if (!node.activeInHierarchy()) return UiResult::fail(describePath(node) + " is not active");
  auto [handlerNode, handler] = findHandler<ClickHandler>(&node);
  if (!handler)
    return UiResult::fail("nothing on or above " + describePath(node) + " takes a click");
  if (!takesInput(handler))
    return UiResult::fail(describePath(*handlerNode) + " is not interactable");
  if (!groupState(node).blocksRaycasts)
    return UiResult::fail(describePath(node) + " lets pointer hits through");
  Vec2 centre = canvasCenter(node);
  // Checked apart from the cover test: hitTest() finds nothing of a clipped node, which would
  // otherwise pass as uncovered.
  for (const Node* n = node.parent(); n; n = n->parent())
    if (auto* view = n->getComponent<ScrollView>();
        view && view->enabled() && view->clip && !containsPoint(*n, centre))
      return UiResult::fail(describePath(node) + " is scrolled out of view");
  auto* scenes = app_.find<SceneManager>();
  if (Node* top = hitTest(centre);
      top && covers(*top, node, scenes ? &scenes->persistentRoot() : nullptr))
    return UiResult::fail(describePath(node) + " is covered by " + describePath(*top));
  NodeRef target(node);
  // The node is pressed directly, not the result of the hit test, so one without an image can
  // still pass the click to a handler above it.
  press(&node, centre);
  release(target.get(), centre);  // the press may have destroyed it
  return {};
}

UiResult EventSystem::drag(Node& from, Node& to) {
  if (!from.activeInHierarchy()) return UiResult::fail(describePath(from) + " is not active");
  if (!to.activeInHierarchy()) return UiResult::fail(describePath(to) + " is not active");
  auto [handlerNode, handler] = findHandler<DragHandler>(&from);
  if (!handler)
    return UiResult::fail("nothing on or above " + describePath(from) + " can be dragged");
  if (!takesInput(handler))
    return UiResult::fail(describePath(*handlerNode) + " is not interactable");
  if (!groupState(from).blocksRaycasts)
    return UiResult::fail(describePath(from) + " lets pointer hits through");
  Vec2 a = canvasCenter(from), b = canvasCenter(to);
  press(&from, a);
  constexpr int kSteps = 4;
  // Moving from 0 to 200 visits 50, 100, 150 and 200, so handlers see a drag in progress and not
  // one jump.
  for (int i = 1; i <= kSteps; ++i) pointerMove(lerp(a, b, static_cast<float>(i) / kSteps));
  if (!dragging_) {
    // A null target means that this release can neither click nor drop.
    release(nullptr, b);
    return UiResult::fail("the pointer moved too little to begin a drag");
  }
  // Tested only after the moves, since drag handlers may have moved nodes or changed what takes
  // hits.
  Node* hit = hitTest(b);
  auto [dropNode, drop] = findHandler<DropTarget>(hit);
  // Built before release(), whose callbacks may destroy the drop node. A drag that ends over no
  // drop target still counts as a success, and the message tells the difference.
  std::string message = dropNode ? "dropped on " + describePath(*dropNode) : "no drop target there";
  release(hit, b);
  return {true, message};
}

// Adds the text to the field and leaves it focused, without submitting; a key call with enter does
// that.
UiResult EventSystem::type(InputField& field, std::string_view text) {
  if (!field.isActiveAndEnabled())
    return UiResult::fail(describePath(field.node()) + " is not active");
  if (!field.isInteractable())
    return UiResult::fail(describePath(field.node()) + " is not interactable");
  focus(&field);
  if (!field.insert(text)) return UiResult::fail("the text is not valid UTF-8");
  return {};
}

UiResult EventSystem::key(Key key) {
  keyDown(key);
  return {};
}

}  // namespace engine::ui
