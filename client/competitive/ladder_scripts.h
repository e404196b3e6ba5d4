// The lobby's standings panels (layout "LaddersPanel", docs/modes.md): the global ladder
// (LadderScript, rows LadderItemScript), the country ladder (LadderCountryScript, rows
// LadderItemCountryScript), the player's last matches and global position
// (PlayerStatScript), and the social-network panel (FBPanelScript). Each panel fetches when it
// is shown. A "-1" ladder answer hides the loading indicator and loads "Login" (an answer that
// does not parse is taken the same way); a "-1" history skips the rows. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace quorlin {

class LadderItemScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "LadderItemScript"; }
  // Position, rating, name, rank number and badge; pink when `isMe`, else white.
  void setInfo(const std::string& posx, const std::string& elox, const std::string& namex,
               bool isMe);
  void setMe();
};

class LadderItemCountryScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "LadderItemCountryScript"; }
  // Position, rating, the English name of the code, its flag, the prize mark on position 1.
  void setInfo(const std::string& posx, const std::string& elox, const std::string& namex);
};

// What the two ladders share: the loading indicator ("Loading"), the list ("List") and its
// rows (the children of "List/Viewport/Content").
class LadderPanel : public engine::Behaviour {
 public:
  void awake() override;
  void onEnable() override;

 protected:
  virtual const char* screen() const = 0;
  virtual engine::Routine fetch() = 0;
  void setLoading(bool on);
  engine::Node* loading_ = nullptr;
  engine::Node* list_ = nullptr;
  std::vector<engine::Node*> rows_;
};

class LadderScript : public LadderPanel {
 public:
  std::string typeName() const override { return "LadderScript"; }

 protected:
  const char* screen() const override { return "Ladder"; }
  engine::Routine fetch() override;
};

class LadderCountryScript : public LadderPanel {
 public:
  std::string typeName() const override { return "LadderCountryScript"; }

 protected:
  const char* screen() const override { return "LadderCountry"; }
  engine::Routine fetch() override;
};

// The last matches ("Matches": rows with "Result", "Name", "Rating") and the global position
// ("Position", "#" + "LadderPos").
class PlayerStatScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PlayerStatScript"; }
  void onEnable() override;

 private:
  engine::Routine fetch();
};

// The panel holding the three standings tabs (0 global, 1 country, 2 last matches) and the
// season; "ButtonGlobal", "ButtonCountry", "ButtonStats" switch, "ButtonClose" hides it.
class LaddersPanelScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "LaddersPanelScript"; }
  void awake() override;
  void onEnable() override;
  // Shows one tab (the panel opens on the last one asked for, the global ladder at first).
  void ShowTab(int tab);

 private:
  std::vector<engine::Node*> tabs_;
  int tab_ = 0;
};

class FBPanelScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "FBPanelScript"; }
  void awake() override;
  // Opens the game's social page (the build setting `social_page`).
  void OkPressed();
  // The lobby asks again after seven more visits.
  void LaterPressed();
};

}  // namespace quorlin
