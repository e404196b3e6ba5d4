// The lobby's news box: the server's "#"-separated news record (title, description, button
// label, button link) shown in NewsTitleText, NewsDescText and NewsButtonText, with
// NewsButton opening the link unless the label is "OFF". The objects are found by name below
// the node the script sits on. A record with fewer than four fields leaves the box under its
// LoadingPanel.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Text;
}
}  // namespace engine

namespace quorlin {

class NewsScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "NewsScript"; }

  engine::Node* LoadingPanel = nullptr;
  engine::Node* NewsButton = nullptr;
  engine::ui::Text* NewsTitleText = nullptr;
  engine::ui::Text* NewsDescText = nullptr;
  engine::ui::Text* NewsButtonText = nullptr;
  std::string NewsButtonUrl;

  void awake() override;

  // Shows LoadingPanel and reads the news again.
  void RefreshNews();
  // Opens NewsButtonUrl as an external link.
  void ButtonNewsClick();

 private:
  engine::Routine CheckNews();
};

}  // namespace quorlin
