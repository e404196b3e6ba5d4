/*
 * Keeps a row of pages lined up with page_, the one record of where the carousel should rest.
 * Buttons, drags and callers all change it through setPage(), which clamps, updates the buttons
 * and reports; update() then glides the content towards -page_ * width(). While a drag is held,
 * the pointer moves the row instead and update() stands aside.
 */
#include "engine/ui/carousel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_fields.h"

namespace engine::ui {

std::unique_ptr<Component> Carousel::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(
      entry, {"content", "pageWidth", "previousButton", "nextButton", "swipeShare", "snapSeconds"});
  auto carousel = std::make_unique<Carousel>();
  carousel->contentPath_ = stringField(entry, "content", "Content");
  carousel->pageWidth = std::max(0.f, numberField(entry, "pageWidth", 0));
  carousel->previousPath_ = stringField(entry, "previousButton", "");
  carousel->nextPath_ = stringField(entry, "nextButton", "");
  // The lower bound matters: with a share of 0, a drag that ended where it began would pass the
  // test in onEndDrag() and step back a page.
  carousel->swipeShare = std::clamp(numberField(entry, "swipeShare", 0.2f), 0.01f, 1.f);
  carousel->snapSeconds = std::max(0.f, numberField(entry, "snapSeconds", 0.25f));
  return carousel;
}

Node* Carousel::content() const { return node().find(contentPath_); }

int Carousel::pageCount() const {
  Node* c = content();
  return c ? static_cast<int>(c->childCount()) : 0;
}

float Carousel::width() const { return pageWidth > 0 ? pageWidth : node().size().x; }

void Carousel::awake() {
  wireButton(previousPath_, -1);
  wireButton(nextPath_, +1);
}

void Carousel::start() {
  layOut();
  if (Node* c = content()) c->rect().position.x = -page_ * width();
  showButtons();
}

void Carousel::wireButton(const std::string& path, int step) {
  if (path.empty()) return;
  Node* n = node().find(path);
  auto* button = n ? n->getComponent<Button>() : nullptr;
  if (!button) return;
  button->onClick.add([this, step] { setPage(page_ + step); });
}

// Runs at start and as each drag begins, so pages added in between get their places then.
void Carousel::layOut() {
  Node* c = content();
  if (!c) return;
  for (std::size_t i = 0; i < c->childCount(); ++i)
    c->child(i)->rect().position.x = static_cast<float>(i) * width();
}

void Carousel::showButtons() {
  if (Node* n = previousPath_.empty() ? nullptr : node().find(previousPath_))
    n->setActive(page_ > 0);
  if (Node* n = nextPath_.empty() ? nullptr : node().find(nextPath_))
    n->setActive(page_ < pageCount() - 1);
}

// Without pages, the page is 0. The listeners run last, when page_ and the buttons are already up
// to date. A step past either end is clamped to the same page and reports nothing.
void Carousel::setPage(int page, bool notify, bool glide) {
  const int last = std::max(0, pageCount() - 1);
  page = std::clamp(page, 0, last);
  const bool changed = page != page_;
  page_ = page;
  if (!glide)
    if (Node* c = content()) c->rect().position.x = -page_ * width();
  showButtons();
  if (changed && notify) onPageChanged.invoke(page_);
}

bool Carousel::moving() const {
  Node* c = content();
  // The exact comparison works because update() finally sets x to the target itself.
  return dragging_ || (c && c->rect().position.x != -page_ * width());
}

void Carousel::update() {
  Node* c = content();
  if (dragging_ || !c) return;
  float& x = c->rect().position.x;
  const float target = -page_ * width();
  if (x == target) return;
  const float dt = static_cast<float>(app().deltaTime());
  // Eases in: most of the way within snapSeconds, whatever the frame rate.
  const float keep = snapSeconds > 0 ? std::exp(-4.6f * dt / snapSeconds) : 0;
  x = target + (x - target) * keep;
  if (std::abs(x - target) < 0.5f) x = target;
}

void Carousel::onBeginDrag(const PointerEvent&) {
  layOut();
  dragging_ = true;
  dragged_ = 0;
}

void Carousel::onDrag(const PointerEvent& event) {
  Node* c = content();
  if (!c) return;
  // The row follows the pointer, with resistance past the first and last page.
  const float lo = -std::max(0, pageCount() - 1) * width(), hi = 0;
  float& x = c->rect().position.x;
  const bool beyond = (x > hi && event.delta.x > 0) || (x < lo && event.delta.x < 0);
  x += beyond ? event.delta.x * 0.3f : event.delta.x;
  // Counts the full pointer movement, even where resistance moves the row by only 3 of 10 units.
  dragged_ += event.delta.x;
}

void Carousel::onEndDrag(const PointerEvent&) {
  dragging_ = false;
  int step = 0;
  // With width 400 and share 0.2, the threshold is 80: a drag of -100 goes to the next page. A
  // shorter one keeps the page, and update() glides the row back.
  if (std::abs(dragged_) >= swipeShare * width()) step = dragged_ < 0 ? 1 : -1;
  setPage(page_ + step);
}

void Carousel::describe(nlohmann::json& out) const {
  out["page"] = page_;
  out["pageCount"] = pageCount();
}

}  // namespace engine::ui
