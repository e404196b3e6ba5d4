// InputField: a one-line text box. Tapping it gives it the keyboard focus (EventSystem);
// typed text (UTF-8) is appended at the end, Backspace removes the last character, Enter
// ends the edit. `characterLimit` (0: none) counts Unicode code points; typing past it is
// ignored. Content types: standard (any printable text), email (ASCII letters, digits,
// ".", one "@" and the other characters a mail address may hold; anything else is
// dropped), password (shown as one "*" per character, also in automation answers).
// Control characters (line breaks too) are never taken. Text that is not valid UTF-8 is
// refused whole.
//
// onValueChanged(text) runs on every change; onEndEdit(text) when Enter is pressed or the
// focus moves elsewhere (not when the field is disabled or destroyed while focused, which
// just drops the focus). The field writes what it shows into the Text of its child
// "textComponent" (default "Text") and shows its child "placeholder" (default
// "Placeholder") only while empty.
//
// Layout type "InputField": "text", "characterLimit", "contentType" ("standard", "email",
// "password"), "textComponent", "placeholder", "interactable", "disabledColor".
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/listeners.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

enum class ContentType { standard, email, password };

class InputField : public Selectable, public ClickHandler {
 public:
  Listeners<const std::string&> onValueChanged;
  Listeners<const std::string&> onEndEdit;
  int characterLimit = 0;
  ContentType contentType = ContentType::standard;

  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "InputField"; }
  void describe(nlohmann::json& out) const override;
  std::optional<std::string> shownText() const override { return displayText(); }

  const std::string& text() const { return text_; }
  // Sets the text from code (cut to the character limit; invalid UTF-8 is refused and
  // returns false); onValueChanged runs when it changes and `notify` is set.
  bool setText(std::string_view text, bool notify = true);
  // What the box shows: the text, or stars for a password.
  std::string displayText() const;

  // Typing: appends what the content type and the limit allow; false when `utf8` is not
  // valid UTF-8 (nothing is added then).
  bool insert(std::string_view utf8);
  void backspace();
  // Enter: ends the edit (onEndEdit) and gives up the focus.
  void submit();
  bool isFocused() const;

  void onPointerClick(const PointerEvent&) override;
  void awake() override;

 private:
  bool accepts(char32_t c) const;
  void changed(bool notify);
  std::string text_;
  std::string textPath_ = "Text";
  std::string placeholderPath_ = "Placeholder";
};

// Unicode code points in valid UTF-8 text; -1 when it is not valid UTF-8.
long utf8Length(std::string_view text);

}  // namespace engine::ui
