#include "client/shell/shell_components.h"

#include "client/shell/generic_alert_script.h"
#include "engine/scene/layout.h"

namespace quorlin {

void registerShellComponents(engine::ComponentRegistry& registry) {
  registry.add<GenericAlertScript>("GenericAlertScript");
}

}  // namespace quorlin
