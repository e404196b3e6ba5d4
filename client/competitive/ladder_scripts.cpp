/*
 * Runs the ladder, country and player statistics pages, the panel that switches between them, and
 * a small panel with a link. Showing a page starts its fetch routine, which waits for the server's
 * answer and then fills rows that already exist in the layout. The panel relies on this: it
 * changes tabs by hiding and showing pages, so each switch loads fresh data. The global ladder and
 * the statistics page also store the player's own position in the profile.
 */
#include "client/competitive/ladder_scripts.h"

#include "client/competitive/ladder_rules.h"
#include "client/online/rating_utils.h"
#include "client/profile/profile_keys.h"
#include "client/server/build_info.h"
#include "client/server/country_names.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/external_links.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kPink{1, 0.47058824f, 1, 1};

// Searches the whole subtree; a missing node or one without a Text is skipped silently.
void setText(engine::Node& root, const char* name, const std::string& text) {
  engine::Node* n = root.findDeep(name);
  if (auto* t = n ? n->getComponent<engine::ui::Text>() : nullptr) t->text = text;
}

void setSprite(engine::Node& root, const char* name, const std::string& sprite) {
  engine::Node* n = root.findDeep(name);
  if (auto* image = n ? n->getComponent<engine::ui::Image>() : nullptr) image->sprite = sprite;
}

// Changes only the ASCII letters, so the result does not depend on the locale and the bytes of
// other characters stay as they are.
std::string asciiCase(std::string text, bool upper) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z' && upper)
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z' && !upper)
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The whole text has to be the number: "1500" gives 1500, but "15x" stops after two of three
// characters and gives `fallback`. Empty or out-of-range text makes stoi throw and ends in
// `fallback` as well.
std::int32_t numberOr(const std::string& text, std::int32_t fallback) {
  try {
    std::size_t used = 0;
    int value = std::stoi(text, &used);
    return used == text.size() ? value : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

// Stores the own entry's position as "LadderPos"; the position, or "" when not listed.
std::string storeOwnPosition(const std::vector<ladders::LadderItem>& items) {
  // When the player is not listed, the position stored earlier stays untouched.
  auto own = ladders::ownEntry(items, profile::read(keys::Id));
  if (!own) return "";
  // A rank2 that is not a number is stored as 0, yet the caller still gets its text to show.
  profile::writeProtected(keys::LadderPos, numberOr(items[*own].rank2, 0));
  return items[*own].rank2;
}

}  // namespace

// The rank and its badge are derived from the Elo text, with unreadable Elo counted as 0. The
// background is written on each call, so a reused row drops an earlier pink.
void LadderItemScript::setInfo(const std::string& posx, const std::string& elox,
                               const std::string& namex, bool isMe) {
  setText(node(), "Position", posx);
  setText(node(), "Elo", elox);
  setText(node(), "Name", namex);
  const int rank = Utils::GetRankFromElo(numberOr(elox, 0));
  setText(node(), "Rank", std::to_string(rank));
  setSprite(node(), "Badge", Utils::GetBadgeFromRank(rank));
  node().color = isMe ? kPink : kWhite;
}

// Must come after setInfo, which resets the colour when `isMe` is false.
void LadderItemScript::setMe() { node().color = kPink; }

// `namex` is a country abbreviation: in upper case it looks up the country's name, in lower case
// it is the flag's sprite name, so "Fr" is looked up as "FR" and drawn with "fr".
void LadderItemCountryScript::setInfo(const std::string& posx, const std::string& elox,
                                      const std::string& namex) {
  setText(node(), "Position", posx);
  setText(node(), "Elo", elox);
  setText(node(), "Name", Utils::GetCountryNameFromAbbr(asciiCase(namex, true)));
  setSprite(node(), "Flag", asciiCase(namex, false));
  // Compared as text, so exactly "1" shows the prize.
  if (engine::Node* prize = node().find("Prize")) prize->setActive(posx == "1");
  node().color = kWhite;
}

// The rows are the children of "Content", collected once and in order. rows_ holds plain pointers
// to nodes that Content owns, so those children must not be removed later, and their number caps
// how many entries can be shown.
void LadderPanel::awake() {
  loading_ = needNode(node(), "Loading", screen());
  list_ = needNode(node(), "List", screen());
  if (engine::Node* content = list_ ? list_->findDeep("Content") : nullptr)
    for (const auto& child : content->children()) rows_.push_back(child.get());
}

// The list stays hidden until fetch has an answer it can read, so old rows are not seen while
// loading.
void LadderPanel::onEnable() {
  setLoading(true);
  if (list_) list_->setActive(false);
  startRoutine(fetch());
}

void LadderPanel::setLoading(bool on) {
  if (loading_) loading_->setActive(on);
}

engine::Routine LadderScript::fetch() {
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::ladder(), answer);
  co_await request;
  // Both "-1" and an answer that is not a JSON array end as nullopt and lead to "Login". An empty
  // array is a valid ladder and merely hides every row.
  auto items = answer == "-1" ? std::nullopt : ladders::parseLadder(answer);
  if (!items) {
    setLoading(false);
    engine::scenes().loadScene("Login");
    co_return;
  }
  engine::log::info("LadderData OK");
  if (list_) list_->setActive(true);
  storeOwnPosition(*items);
  auto own = ladders::ownEntry(*items, profile::read(keys::Id));
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    // With 100 rows and 30 entries, rows 30 to 99 are hidden; entries beyond the last row are not
    // shown.
    rows_[k]->setActive(k < items->size());
    auto* row = rows_[k]->getComponent<LadderItemScript>();
    if (k >= items->size() || !row) continue;
    const auto& item = (*items)[k];
    row->setInfo(item.rank2, item.Elo, item.Name, false);
    // An own entry beyond the last row has its position stored above but gets no pink row.
    if (own && item.ID == (*items)[*own].ID) row->setMe();
  }
  setLoading(false);
}

// Works like the global ladder, but these entries carry no ID, so no own position is stored and no
// row is marked.
engine::Routine LadderCountryScript::fetch() {
  std::string answer;
  engine::Routine request = server::sendPlain(server::texts::ladderCountry(), answer);
  co_await request;
  auto items = answer == "-1" ? std::nullopt : ladders::parseLadder(answer);
  if (!items) {
    setLoading(false);
    engine::scenes().loadScene("Login");
    co_return;
  }
  engine::log::info("getLadderData OK");
  if (list_) list_->setActive(true);
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    rows_[k]->setActive(k < items->size());
    auto* row = rows_[k]->getComponent<LadderItemCountryScript>();
    if (k < items->size() && row)
      row->setInfo((*items)[k].rank2, (*items)[k].Elo, (*items)[k].Name);
  }
  setLoading(false);
}

void PlayerStatScript::onEnable() { startRoutine(fetch()); }

// Sends two requests one after the other, the history and then the ladder. A failed one does not
// load "Login" here: its part of the page keeps what it showed before, and the other part is still
// filled.
engine::Routine PlayerStatScript::fetch() {
  engine::Node* loading = needNode(node(), "Loading", "PlayerStat");
  if (loading) loading->setActive(true);
  std::string history;
  engine::Routine first = server::sendPlain(server::texts::lastMatches(), history);
  co_await first;
  engine::Node* matches = needNode(node(), "Matches", "PlayerStat");
  if (history == "-1") {
    engine::log::info("getLastMatchesData ERROR");
  } else if (matches) {
    auto rows = ladders::parseHistory(history);
    for (std::size_t k = 0; k < matches->childCount(); ++k) {
      engine::Node* row = matches->child(k);
      // An empty history gives no records, so every row is hidden.
      row->setActive(k < rows.size());
      if (k >= rows.size()) continue;
      setText(*row, "ResultText", rows[k].won ? "WON" : "LOST");
      if (engine::Node* mark = row->find("ResultText"))
        mark->color =
            rows[k].won ? engine::Color::rgb(60, 200, 90) : engine::Color::rgb(230, 36, 0);
      setText(*row, "Name", rows[k].name);
      setText(*row, "Rating", rows[k].rating);
    }
  }
  std::string ladder;
  engine::Routine second = server::sendPlain(server::texts::ladder(), ladder);
  co_await second;
  if (ladder != "-1")
    if (auto items = ladders::parseLadder(ladder)) {
      // Besides giving the text for "#12", this refreshes the stored position as the global ladder
      // does.
      std::string position = storeOwnPosition(*items);
      if (!position.empty()) setText(node(), "Position", "#" + position);
    }
  if (loading) loading->setActive(false);
}

void LaddersPanelScript::awake() {
  engine::Node& root = node();
  // The order must match `buttons` below, since a button's index is the index of the page it
  // opens.
  tabs_ = {needNode(root, "PanelLadder", "Ladders"),
           needNode(root, "PanelLadderCountry", "Ladders"),
           needNode(root, "PanelStats", "Ladders")};
  const char* buttons[] = {"ButtonGlobal", "ButtonCountry", "ButtonStats"};
  for (int tab = 0; tab < 3; ++tab)
    if (auto* b = needComponent<engine::ui::Button>(root, buttons[tab], "Ladders"))
      b->onClick.add([this, tab] { ShowTab(tab); });
  if (auto* close = needComponent<engine::ui::Button>(root, "ButtonClose", "Ladders"))
    close->onClick.add([this] { node().setActive(false); });
}

// Opens the tab chosen last, or the one set through ShowTab while the panel was hidden.
void LaddersPanelScript::onEnable() { ShowTab(tab_); }

void LaddersPanelScript::ShowTab(int tab) {
  tab_ = tab;  // before the panel was first shown: the tab it opens on
  // Hidden first, so that the tab shown again fetches again.
  for (engine::Node* page : tabs_)
    if (page) page->setActive(false);
  // A number outside 0 to 2 leaves all pages hidden.
  if (tab >= 0 && tab < static_cast<int>(tabs_.size()) && tabs_[tab]) tabs_[tab]->setActive(true);
}

void FBPanelScript::awake() {
  if (auto* ok = needComponent<engine::ui::Button>(node(), "ButtonOk", "FBPanel"))
    ok->onClick.add([this] { OkPressed(); });
  if (auto* later = needComponent<engine::ui::Button>(node(), "ButtonLater", "FBPanel"))
    later->onClick.add([this] { LaterPressed(); });
}

void FBPanelScript::OkPressed() {
  engine::externalLinks().open(engine::app().get<BuildInfo>().socialPageLink);
  node().setActive(false);
}

// Only this button writes Sessions; OK opens the link and leaves that value alone.
void FBPanelScript::LaterPressed() {
  profile::writePlain(keys::Sessions, 7);
  node().setActive(false);
}

}  // namespace quorlin
