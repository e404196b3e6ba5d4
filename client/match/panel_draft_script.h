// The draft of a draft arena (layout "DraftPanel" in "Game"): fifteen times one of two offered
// cards ("Card1", "Card2", each with a card view "Card" and its particle effect "Particle1",
// "Particle2"), three epic, then five rare, then seven common level-0 cards, never golden,
// never a treasure goblin, never one already chosen; "CardCount" shows "n/15" and TimerDraft
// gives each choice 5 s, the first one included, after which a card is taken at random. The
// finished deck goes to GameModeScript::draftDeck; against a player the match is told
// (GameScript::DraftCompleted) and "WaitingPanel" shows until the opponent's draft is done;
// against a bot the single-player toss starts. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/catalogue/card.h"
#include "client/shell/lobby_countdown.h"

namespace quorlin {

class PanelDraftScript;

class TimerDraft : public LobbyCountdown {
 public:
  std::string typeName() const override { return "TimerDraft"; }
  TimerDraft() { timeLeft = 5; }
  PanelDraftScript* scr = nullptr;
  void startTimerDraft() { startTimer(5); }

 protected:
  std::string label(double seconds) const override;
  void ended() override;
};

class PanelDraftScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PanelDraftScript"; }
  static constexpr std::size_t kDeckSize = 15;

  std::vector<Card> CreatedDeck;
  std::optional<Card> offer1, offer2;

  void awake() override;
  void onEnable() override;
  void onDestroy() override;

  void GetCards();
  bool isCardAlreadyChoosen(const Card& carta) const;
  // 1 or 2: the offer slot taken.
  void ChooseCard(int choosen);
  void ChooseRandomCard();

  // The rarity both offered cards have after `chosen` choices: 2 epic, 1 rare, 0 common.
  static int rarityAfter(std::size_t chosen);

 private:
  engine::Routine beginDraft();
  std::optional<Card> draw(int rarity, std::optional<std::int32_t> besides) const;
  void showOffer(const char* slot, const Card& card);
  void finish();
  TimerDraft* timer_ = nullptr;
  int tapToken_ = -1;
  bool offering_ = false;
};

}  // namespace quorlin
