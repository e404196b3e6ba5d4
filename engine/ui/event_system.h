// The pointer and keyboard event system of the UI. The window feeds it pointer presses,
// moves and releases (canvas coordinates: origin at the canvas centre, y up), typed UTF-8
// text and keys; automation uses the direct helpers click, drag and type, which act as a
// player would and say why when a player could not.
//
// Hit test: the top-most node under a point that takes pointer hits: active, with an
// enabled Image or Text whose raycastTarget is set, containing the point (position, pivot,
// size, scale and rotation of the node and its ancestors), not inside a subtree whose
// canvas group has blocksRaycasts off, and not cut away by a clipping ScrollView above it.
// Draw order is hierarchy order: later siblings, and children, lie on top; the persistent
// nodes lie on top of the active scene. A control that does not take input still catches
// the hit (a greyed button in front of a panel does not pass the tap through).
//
// Dispatch (see pointer_handlers.h): a press goes to the PressHandler of the hit node (or
// its nearest ancestor with one), moves the keyboard focus to the InputField there (or
// away, ending the edit of the field that had it); moving past `dragThreshold` begins a
// drag on the nearest DragHandler above the pressed node; a release ends it, first with a
// drop on the DropTarget under the pointer, then onEndDrag; a release without a drag on
// the same ClickHandler as the press is a click; a release far enough from the press is
// also a swipe. Nodes destroyed during a gesture are dropped from it (a dragged
// node destroyed mid-drag ends the drag without drop or onEndDrag). Main thread only.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/ui/node_ref.h"
#include "engine/ui/pointer_handlers.h"

namespace engine::ui {

class InputField;

enum class Key { backspace, enter, escape };
// "Backspace", "Enter" (or "Return"), "Escape" (or "Back"); nullopt for anything else.
std::optional<Key> keyFromName(std::string_view name);

// The answer of an automation helper: ok, or not with the reason in `message`. On success
// `message` may tell what happened ("dropped on \"Canvas/GamingBoard/1\"").
struct UiResult {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
  static UiResult fail(std::string reason) { return {false, std::move(reason)}; }
};

class EventSystem : public Service {
 public:
  // Hooks into `app`'s end of frame, where the keys of the frame are forgotten.
  explicit EventSystem(App& app);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  float dragThreshold = 10;      // canvas pixels a press must travel to become a drag
  float swipeMinDistance = 100;  // canvas pixels from press to release for a swipe

  // --- Hit test ---------------------------------------------------------------------
  // Over the active scene and the persistent nodes (SceneManager); nullptr when nothing
  // takes the hit.
  Node* hitTest(Vec2 canvasPoint) const;
  // Over one tree.
  static Node* hitTest(Node& root, Vec2 canvasPoint);

  // --- Pointer input (from the window) ----------------------------------------------
  void pointerDown(Vec2 canvasPoint);
  void pointerMove(Vec2 canvasPoint);
  void pointerUp(Vec2 canvasPoint);
  bool pressed() const { return pressed_; }
  // The node whose drag handler runs the drag in progress, or nullptr.
  Node* draggedNode() const;
  // Ends a drag in progress that runs on `node` (onEndDrag, no drop); the rest of the
  // gesture is ignored. Returns whether there was one.
  bool endDrag(Node& node);

  // --- Keyboard ----------------------------------------------------------------------
  // Typed text goes to the focused field; false when no field has the focus or the text is
  // not valid UTF-8.
  bool textInput(std::string_view utf8);
  // Backspace and Enter act on the focused field; every key counts for keyPressed until the
  // end of the frame.
  void keyDown(Key key);
  bool keyPressed(Key key) const { return keysThisFrame_.count(key) > 0; }
  InputField* focused() const;
  // Gives the focus to `field` (nullptr: to nothing); the field that loses it ends its edit.
  void focus(InputField* field);

  // --- Direct helpers (automation) ----------------------------------------------------
  // A tap on the node's centre, refused when the node is inactive, has no click handler on
  // it or above it, that handler does not take input, its subtree lets pointer hits
  // through, a clipping scroll view hides its centre, or another node lies on top of it.
  UiResult click(Node& node);
  // Press on `from`'s centre, move in steps to `to`'s centre, release there. Refused when
  // `from` is inactive or has no drag handler that takes input.
  UiResult drag(Node& from, Node& to);
  // Focuses `field` (refused when inactive or not interactable) and types `text`.
  UiResult type(InputField& field, std::string_view text);
  UiResult key(Key key);

 private:
  void press(Node* target, Vec2 p);
  void release(Node* upTarget, Vec2 p);
  PointerEvent event(Vec2 p, Vec2 delta) const;

  App& app_;
  int endHook_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
  bool dragEnded_ = false;  // endDrag() cut the gesture short
  Vec2 pressPosition_, lastPosition_;
  NodeRef pressNode_;
  NodeRef clickNode_;  // node of the click handler under the press
  NodeRef dragNode_;   // node of the drag handler
  NodeRef focusNode_;
  InputField* focusField_ = nullptr;
  std::set<Key> keysThisFrame_;
};

// The current App's event system, created on first use.
EventSystem& events();

}  // namespace engine::ui
