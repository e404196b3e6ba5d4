// The deck page of the lobby, loaded from the real layouts, against scripted server answers:
// the profile record the lobby reads on opening carries the collection and both decks.
#pragma once

#include <map>
#include <string>

#include "client/collection/deck_edit_script.h"
#include "client/match/card_script.h"
#include "engine/net/scripted_transport.h"
#include "engine/ui/event_system.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {

inline const std::string kBase = "http://game.test/quorlin_php/";
inline constexpr const char* kDeckDevice = "abcdefghij12345";
inline const std::string kStarterDeck = "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42";

// A count string of `size` entries with the given counts, 0 elsewhere.
inline std::string counts(std::map<int, int> owned, int size = 651) {
  std::string out;
  for (int i = 0; i < size; ++i) out += (i ? "," : "") + std::to_string(owned[i]);
  return out;
}

// One copy of each card of the starter deck.
inline std::map<int, int> starterCopies() {
  std::map<int, int> owned;
  for (int id = 0; id <= 42; id += 3) owned[id] = 1;
  return owned;
}

struct Profile {
  std::string collection = counts(starterCopies());
  std::string foil = "";
  std::string deck0 = kStarterDeck;
  std::string deck1 = "";
};

class DeckPage : public LobbyFixture {
 protected:
  DeckPage() : LobbyFixture(makeTransport()) {
    engine::prefs().setIntProtected("Id", 77);
    engine::prefs().setStringProtected("Id_Dev", kDeckDevice);
    engine::prefs().setInt("TutorialDeck", 1);
  }
  std::unique_ptr<engine::HttpTransport> makeTransport() {
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    return scripted;
  }
  // Opens the lobby with `p` as the server's record, then the deck page.
  void openDeck(const Profile& p = {}) {
    net->on(kBase + "login.php?id=77",
            record(kDeckDevice, {{3, p.collection}, {4, p.deck0}, {23, p.foil}, {24, p.deck1}}));
    // The refresh ends by loading the achievements: none redeemed.
    net->on(kBase + "achiev_V2.php?id=77", "0/");
    open();
    click("ButtonDeck");
    frames(3);
  }
  DeckEditScript& editor() { return *find("DeckS")->getComponent<DeckEditScript>(); }
  CardScript& cell(int k) {
    return *find("Grid/Cell" + std::to_string(k) + "/Card")->getComponent<CardScript>();
  }
  // The strip's card views in strip order (the filled ones first).
  CardScript& slot(int i) {
    return *find("DeckScroll/Viewport/Content")->child(i)->getComponent<CardScript>();
  }
  // Ids of the shown grid cells, in cell order.
  std::vector<int> gridIds() {
    std::vector<int> ids;
    for (int k = 0; k < 9; ++k)
      if (shown("Grid/Cell" + std::to_string(k))) ids.push_back(cell(k).card.id);
    return ids;
  }
  std::vector<int> stripIds() {
    std::vector<int> ids;
    for (int i = 0; i < editor().deckCards; ++i) ids.push_back(slot(i).card.id);
    return ids;
  }
  // A press on the card, a move by `travel` (canvas pixels, y up) in small steps, a release.
  void drag(CardScript& card, engine::Vec2 travel) {
    auto& events = engine::ui::events();
    const engine::Vec2 from = card.node().worldPosition();
    events.pointerDown(from);
    for (int step = 1; step <= 10; ++step) events.pointerMove(from + travel * (step / 10.0f));
    events.pointerUp(from + travel);
    frames(2);
  }
  // Turns to the grid page showing card `id` and drags it down into the strip (a failure when
  // no page shows it).
  void addFromGrid(int id) {
    while (editor().currentPage > 0) click("ButtonPrev");
    while (cellOf(id) < 0 && editor().currentPage < editor().pagNumTotal - 1) click("ButtonNext");
    int k = cellOf(id);
    if (k < 0) {
      ADD_FAILURE() << "card " << id << " is not on the grid's page";
      return;
    }
    drag(cell(k), {0, -400});
  }
  bool saveEnabled() { return interactable("buttonSaveDeck"); }
  // The grid cell showing card `id`, or -1.
  int cellOf(int id) {
    for (int k = 0; k < 9; ++k)
      if (shown("Grid/Cell" + std::to_string(k)) && cell(k).card.id == id) return k;
    return -1;
  }

  engine::ScriptedTransport* net;  // set while the base is built: no initialiser here
};

}  // namespace quorlin::testing
