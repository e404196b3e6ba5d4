// A Storage that times every read and write transaction of the storage it wraps and counts
// the failed ones ("quorlin_storage_duration_seconds", "quorlin_storage_failures_total" by
// operation: read, write, profile), and otherwise passes every call through unchanged.
#pragma once

#include <memory>

#include "services/game-server/storage.h"
#include "services/metrics/registry.h"

namespace gameserver {

std::unique_ptr<Storage> timedStorage(std::unique_ptr<Storage> inner, metrics::Registry& registry);

}  // namespace gameserver
