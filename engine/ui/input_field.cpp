/*
 * Keeps the text of a one-line box as UTF-8 and pushes it to the child nodes that show it. Code
 * changes it through setText(), which applies the length limit; typing goes through insert(),
 * which also filters by content type. Both validate the whole string before touching text_ and,
 * like backspace(), finish in changed(), which refreshes the children before the listeners run.
 * The focus is held by the event system, so isFocused() asks it and submit() hands the focus back.
 */
#include "engine/ui/input_field.h"

#include <utf8proc.h>
#include <nlohmann/json.hpp>

#include "engine/scene/node.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_fields.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

const std::initializer_list<std::pair<std::string_view, ContentType>> kContentNames = {
    {"standard", ContentType::standard},
    {"email", ContentType::email},
    {"password", ContentType::password}};

// Calls f(codePoint, bytes) for each code point; false on invalid UTF-8.
template <class F>
bool forEachCodePoint(std::string_view text, F&& f) {
  auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t c;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
    // By now f has already run for the valid characters before the bad one, so callers that change
    // state check the text with utf8Length() first.
    if (n <= 0) return false;
    f(static_cast<char32_t>(c), std::string_view(reinterpret_cast<const char*>(p), n));
    p += n;
    left -= n;
  }
  return true;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

bool isMailCharacter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // The range test must precede the cast: U+0121 cut down to one byte would otherwise pass as "!".
  return c < 0x80 && std::string_view("!#$%&'*+-/=?^_`{|}~.").find(static_cast<char>(c)) !=
                         std::string_view::npos;
}

}  // namespace

long utf8Length(std::string_view text) {
  long n = 0;
  return forEachCodePoint(text, [&](char32_t, std::string_view) { ++n; }) ? n : -1;
}

std::unique_ptr<Component> InputField::fromLayout(const ComponentEntry& entry) {
  checkKnownFields(entry, {"text", "characterLimit", "contentType", "textComponent", "placeholder",
                           "interactable", "disabledColor"});
  auto field = std::make_unique<InputField>();
  field->readSelectableFields(entry);
  field->characterLimit = intField(entry, "characterLimit", 0);
  if (field->characterLimit < 0) entry.fail("characterLimit must not be negative");
  field->contentType = enumField(entry, "contentType", kContentNames, ContentType::standard);
  field->textPath_ = stringField(entry, "textComponent", "Text");
  field->placeholderPath_ = stringField(entry, "placeholder", "Placeholder");
  std::string text = stringField(entry, "text", "");
  if (utf8Length(text) < 0) entry.fail("text is not valid UTF-8");
  // Stored without changed(); awake() does the first refresh of the children.
  field->text_ = std::move(text);
  return field;
}

void InputField::awake() { changed(false); }

bool InputField::accepts(char32_t c) const {
  if (isControl(c)) return false;
  if (contentType != ContentType::email) return true;
  // insert() appends as it goes, so this also sees an "@" from the same call: typing "a@b@c"
  // leaves "a@bc".
  if (c == '@') return text_.find('@') == std::string::npos;
  return isMailCharacter(c);
}

bool InputField::setText(std::string_view text, bool notify) {
  if (utf8Length(text) < 0) return false;
  std::string cut;
  long count = 0;
  forEachCodePoint(text, [&](char32_t, std::string_view bytes) {
    if (characterLimit > 0 && count >= characterLimit) return;
    cut += bytes;
    ++count;
  });
  // Compares after the cut: with a limit of 3, setting "abcd" over "abc" is no change and runs no
  // listener.
  if (cut == text_) return true;
  text_ = std::move(cut);
  changed(notify);
  return true;
}

bool InputField::insert(std::string_view utf8) {
  if (utf8Length(utf8) < 0) return false;
  long count = utf8Length(text_);
  std::string before = text_;
  forEachCodePoint(utf8, [&](char32_t c, std::string_view bytes) {
    if (characterLimit > 0 && count >= characterLimit) return;
    if (!accepts(c)) return;
    text_ += bytes;
    // Dropped characters do not use up the limit, since the count grows just for those taken.
    ++count;
  });
  // Listeners run once per call, however many characters were added, and not at all when every one
  // was dropped.
  if (text_ != before) changed(true);
  return true;
}

void InputField::backspace() {
  if (text_.empty()) return;
  // Step back over continuation bytes to the start of the last code point.
  std::size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  // Erases from there to the end of the string, so both bytes of "é" (C3 A9) go together. A
  // separate combining accent is its own code point and goes alone.
  text_.erase(end);
  changed(true);
}

void InputField::submit() {
  if (isFocused()) events().focus(nullptr);
}

bool InputField::isFocused() const {
  // Uses find() because events() would create the event system just to answer the question;
  // without one, nothing is focused.
  auto* es = App::current().find<EventSystem>();
  return es && es->focused() == this;
}

void InputField::onPointerClick(const PointerEvent&) {
  if (isInteractable()) events().focus(this);
}

std::string InputField::displayText() const {
  if (contentType != ContentType::password) return text_;
  long n = utf8Length(text_);
  return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, '*');
}

void InputField::changed(bool notify) {
  if (Node* t = childAt(node(), textPath_))
    if (auto* label = t->getComponent<Text>()) label->text = displayText();
  // Touches the placeholder only when its state has to flip.
  if (Node* p = childAt(node(), placeholderPath_); p && p->activeSelf() != text_.empty())
    p->setActive(text_.empty());
  if (notify) onValueChanged.invoke(text_);
}

void InputField::describe(nlohmann::json& out) const {
  Selectable::describe(out);
  out["text"] = *shownText();
  out["characterLimit"] = characterLimit;
  out["contentType"] = enumName(kContentNames, contentType);
  out["focused"] = isFocused();
  if (Node* p = childAt(node(), placeholderPath_))
    if (auto* label = p->getComponent<Text>()) out["placeholder"] = label->text;
}

}  // namespace engine::ui
