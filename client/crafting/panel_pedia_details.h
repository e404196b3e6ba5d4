// PanelPediaDetails: the encyclopedia's details ("PanelDetails", beside the list). It shows
// one card family's six versions (levels 0 to 2, normal and golden) under the family's name,
// with the "Dust" balance, each with a create button priced by the create table for the
// family's rarity (golden twice); the normal buttons, then the golden ones, are enabled in
// level order while the dust covers the price. A button asks for confirmation
// ("PanelConfirm"); confirmed, one copy is created for that price, saved with save B, and
// the details are shown again. Every fill clears a pending confirmation. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "client/catalogue/card.h"
#include "engine/scene/component.h"

namespace quorlin {

class CardScript;

class PanelPediaDetails : public engine::Behaviour {
 public:
  static constexpr int kVersions = 6;
  std::string typeName() const override { return "PanelPediaDetails"; }

  std::int32_t cardIDDetails = 0;
  std::optional<Card> cardToCreate;
  std::int32_t cardToCreatePrice = 0;

  void awake() override;

  void ShowPediaDetails(std::int32_t cardID);
  // The create button of the version `cardScript` shows was pressed.
  void AskCreationConfirm(CardScript& cardScript);
  void ConfirmedCreation();

  // The six versions' prices, as their buttons show them.
  const std::array<std::int32_t, kVersions>& prices() const { return prices_; }

 private:
  engine::Routine CreationCoroutine();
  engine::Node* version(int i) const;
  void setShown(const char* path, bool on);

  bool wired_ = false;
  std::array<std::int32_t, kVersions> prices_{};
};

}  // namespace quorlin
