// Small pieces every screen may carry:
//   - PersistentScript: its object survives scene changes (moved under the persistent root
//     when it starts).
//   - QuitOnEscapeOrBack: the application quits on the frame the escape/back key goes down.
//   - SecureKeysManager: on the start-up screen, hands the protected store its keys (the
//     build settings' protected-store keys, provided as the SecureKeys service); outside a
//     development build it then switches itself off.
//   - OnClickLoadSomething: its button loads a scene (ResourceTypeToLoad 0) or opens a link
//     (1) named by ResourceToLoad; other types do nothing.
//   - IgnoreUiRaycastWhenInactive: the object's image takes pointer hits only while active.
//   - Extension::SetTransparency: sets only the alpha of an element's colour.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
struct ComponentEntry;
}  // namespace engine

namespace quorlin {

class PersistentScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PersistentScript"; }
  void start() override;
};

class QuitOnEscapeOrBack : public engine::Behaviour {
 public:
  std::string typeName() const override { return "QuitOnEscapeOrBack"; }
  void update() override;
};

// The keys handed to SecureKeysManager when it is built (the App's build settings).
struct SecureKeys : engine::Service {
  std::vector<std::string> keys;
  bool developmentBuild = false;
};

class SecureKeysManager : public engine::Behaviour {
 public:
  std::string typeName() const override { return "SecureKeysManager"; }
  std::vector<std::string> keys;
  void awake() override;
};

class OnClickLoadSomething : public engine::Behaviour {
 public:
  static std::unique_ptr<engine::Component> fromLayout(const engine::ComponentEntry& entry);
  std::string typeName() const override { return "OnClickLoadSomething"; }
  std::int32_t ResourceTypeToLoad = 0;
  std::string ResourceToLoad;
  void awake() override;
  void OnClick();
};

class IgnoreUiRaycastWhenInactive : public engine::Behaviour {
 public:
  std::string typeName() const override { return "IgnoreUiRaycastWhenInactive"; }
  void onEnable() override;
  void onDisable() override;
};

namespace Extension {
// Sets the alpha of `node`'s colour (the tint of its image or text); nothing for nullptr.
void SetTransparency(engine::Node* node, float alpha);
}  // namespace Extension

}  // namespace quorlin
