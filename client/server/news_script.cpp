/*
 * Fills the news box from one server record. awake looks up the objects and wires the button, then
 * each RefreshNews covers the box with LoadingPanel and starts CheckNews, which uncovers it after
 * the new texts are in place. The link travels through NewsButtonUrl, which CheckNews writes and
 * the click handler reads.
 */
#include "client/server/news_script.h"

#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "engine/core/text.h"
#include "engine/services/external_links.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {
constexpr std::string_view kScreen = "News";
}

void NewsScript::awake() {
  LoadingPanel = needNode(node(), "LoadingPanel", kScreen);
  NewsButton = needNode(node(), "NewsButton", kScreen);
  NewsTitleText = needComponent<engine::ui::Text>(node(), "NewsTitleText", kScreen);
  NewsDescText = needComponent<engine::ui::Text>(node(), "NewsDescText", kScreen);
  NewsButtonText = needComponent<engine::ui::Text>(node(), "NewsButtonText", kScreen);
  if (NewsButton)
    if (auto* button = NewsButton->getComponent<engine::ui::Button>())
      button->onClick.add([this] { ButtonNewsClick(); });
}

void NewsScript::RefreshNews() {
  if (LoadingPanel) LoadingPanel->setActive(true);
  startRoutine(CheckNews());
}

// Reads the member at the moment of the click, so the handler added once in awake follows later
// refreshes.
void NewsScript::ButtonNewsClick() { engine::externalLinks().open(NewsButtonUrl); }

engine::Routine NewsScript::CheckNews() {
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::newsFile(), answer);
  co_await request;
  std::vector<std::string> fields = engine::text::split(answer, '#');
  // Checked before any text is touched, so a short record changes neither the labels nor the link.
  // Fields after the fourth are ignored.
  if (fields.size() < 4) {
    engine::log::warn("News: the record has {} fields instead of 4", fields.size());
    co_return;
  }
  if (NewsTitleText) NewsTitleText->text = fields[0];
  if (NewsDescText) NewsDescText->text = fields[1];
  if (NewsButtonText) NewsButtonText->text = fields[2];
  NewsButtonUrl = fields[3];
  // Set in both directions, so a button hidden by an earlier "OFF" returns with the next real
  // label.
  if (NewsButton) NewsButton->setActive(fields[2] != "OFF");
  if (LoadingPanel) LoadingPanel->setActive(false);
}

}  // namespace quorlin
