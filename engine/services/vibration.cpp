/*
 * Counts each vibration request and logs it, driving no hardware.
 */
#include "engine/services/vibration.h"

#include "engine/core/log.h"

namespace engine {

void Vibration::vibrate() {
  ++count_;
  log::info("Vibrate");
}

}  // namespace engine
