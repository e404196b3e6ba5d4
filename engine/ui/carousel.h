// Carousel: a horizontal row of pages, one page per child of its content node, shown one at
// a time. A drag moves the row with the pointer; on release it snaps to the page it was
// dragged to (a drag past `swipeShare` of a page width goes one page on, at most one per
// drag), gliding there over about `snapSeconds`. Optional "previous" and "next" buttons step
// one page and are shown only where there is a page to go to. Every change of the page is
// reported to `onPageChanged` once, when the carousel decides it (not when the glide ends).
//
// The carousel lays its pages out itself: child i of the content sits at x = i * page width
// (the carousel node's width unless `pageWidth` is set) and the content at -page * width.
//
// Layout type "Carousel": "content" ("Content"), "pageWidth" (0: the node's width),
// "previousButton", "nextButton" (paths below the node, "" for none), "swipeShare" (0.2),
// "snapSeconds" (0.25). describe: page, pageCount. Main thread only.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/ui/listeners.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {
struct ComponentEntry;
}

namespace engine::ui {

class Carousel : public Component, public DragHandler {
 public:
  float pageWidth = 0;
  float swipeShare = 0.2f;
  float snapSeconds = 0.25f;
  Listeners<int> onPageChanged;

  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "Carousel"; }
  void describe(nlohmann::json& out) const override;

  Node* content() const;
  int page() const { return page_; }
  // Pages: the content's children (0 without a content node).
  int pageCount() const;
  // Moves to `page` (clamped to the pages there are); reports the change when `notify` and
  // the page differs. `glide` false puts the row there at once.
  void setPage(int page, bool notify = true, bool glide = true);
  void next() { setPage(page_ + 1); }
  void previous() { setPage(page_ - 1); }
  // True while the row is on its way to the page (or held by a drag).
  bool moving() const;

  void awake() override;
  void start() override;
  void update() override;
  void onBeginDrag(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void onEndDrag(const PointerEvent& event) override;

 private:
  float width() const;
  void layOut();
  void showButtons();
  void wireButton(const std::string& path, int step);
  std::string contentPath_ = "Content";
  std::string previousPath_, nextPath_;
  int page_ = 0;
  bool dragging_ = false;
  float dragged_ = 0;  // how far the current drag moved the row
};

}  // namespace engine::ui
