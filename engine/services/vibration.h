// Vibration: a short buzz of the device. Desktops have none, so each request is logged
// ("Vibrate") and counted. Main thread only.
#pragma once

#include "engine/core/app.h"

namespace engine {

class Vibration : public Service {
 public:
  void vibrate();
  int count() const { return count_; }

 private:
  int count_ = 0;
};

inline Vibration& vibration() { return app().get<Vibration>(); }

}  // namespace engine
