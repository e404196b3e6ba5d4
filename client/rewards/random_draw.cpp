/*
 * Backs the default draw with the App's random source, fetched anew at each call.
 */
#include "client/rewards/random_draw.h"

#include "engine/core/app.h"
#include "engine/core/random.h"

namespace quorlin::rewards {

Draw appDraw() {
  return
      [](std::int32_t low, std::int32_t high) { return engine::app().random().range(low, high); };
}

}  // namespace quorlin::rewards
