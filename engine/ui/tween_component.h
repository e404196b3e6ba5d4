// A tween written in a layout and kept on its node, to be restarted by code by its id
// ("restart the life icon's tweens 1 and 2", "restart the panel's tween openBig"):
//
//   { "type": "Tween", "id": "openBig", "property": "scale", "from": [0.2, 0.2], "to": [1, 1],
//     "duration": 0.4, "delay": 0, "ease": "inOutQuad", "loop": "none", "loops": -1,
//     "autoPlay": true }
//
// The tween is created when the component wakes (playing unless "autoPlay" is false) and
// killed when it is destroyed. Code restarts it through Tweener::restart(node, id) or the
// component's own restart(). Property and value fields as in tween_track.h; "loop" is
// "none", "restart" or "yoyo"; "loops" counts runs (-1 endless).
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/tweener.h"

namespace engine {
struct ComponentEntry;
}

namespace engine::ui {

class TweenComponent : public Component {
 public:
  TweenComponent(TweenTrack track, TweenParams params, bool autoPlay);
  static std::unique_ptr<Component> fromLayout(const ComponentEntry& entry);
  std::string typeName() const override { return "Tween"; }
  void describe(nlohmann::json& out) const override;

  const std::string& id() const { return params_.id; }
  void restart();
  void pause();
  void rewind();
  bool playing() const;

  void awake() override;
  void onDestroy() override;

 private:
  TweenTrack track_;
  TweenParams params_;
  bool autoPlay_;
  TweenHandle handle_;
};

extern const std::initializer_list<std::pair<std::string_view, Loop>> kLoopNames;

}  // namespace engine::ui
