// A screen loaded from its real layout into a virtual-time App, read and driven as a player
// would: frames and seconds pass, nodes are found by path, texts read, buttons pressed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/app.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace quorlin::testing {

inline const std::string kAssets = std::string(QUORLIN_SOURCE_DIR) + "/assets";

class ScreenFixture : public ::testing::Test {
 protected:
  void frames(int n = 10) {
    for (int i = 0; i < n; ++i) app.runFrame();
  }
  // Lets `s` seconds pass, then two frames so that a screen reloaded at the end of the last
  // one has started.
  void seconds(double s) {
    app.advance(s);
    frames(2);
  }
  engine::Node* find(std::string_view path) { return engine::scenes().find(path); }
  bool shown(std::string_view path) {
    engine::Node* n = find(path);
    return n && n->activeInHierarchy();
  }
  std::string textOf(std::string_view path) {
    engine::Node* n = find(path);
    auto* t = n ? n->getComponent<engine::ui::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // Title and text of the alert on screen ("" when none).
  std::pair<std::string, std::string> alert() {
    if (!find("PanelAlert")) return {};
    return {textOf("PanelAlert/Panel/Title"), textOf("PanelAlert/Panel/Text")};
  }
  engine::ui::Button* button(std::string_view path) {
    engine::Node* n = find(path);
    return n ? n->getComponent<engine::ui::Button>() : nullptr;
  }
  // A button's, else an input field's.
  bool interactable(std::string_view path) {
    engine::Node* n = find(path);
    if (auto* b = n->getComponent<engine::ui::Button>()) return b->interactable;
    return n->getComponent<engine::ui::InputField>()->interactable;
  }
  void click(std::string_view path) { button(path)->click(); }
  std::string scene() { return engine::scenes().activeName(); }

  engine::App app{engine::AppOptions{.seed = 3, .assetsDir = kAssets}};
};

}  // namespace quorlin::testing
