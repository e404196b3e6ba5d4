/*
 * Makes the shop's components known to the layout reader by name; SoundClip is registered with its
 * own factory function, the others by their type.
 */
#include "client/shop/shop_components.h"

#include "client/shop/shop_card_rotation_script.h"
#include "client/shop/shop_script.h"
#include "client/shop/sound_clip.h"
#include "client/shop/timer_shop.h"
#include "engine/scene/layout.h"

namespace quorlin {

void registerShopComponents(engine::ComponentRegistry& registry) {
  registry.add<ShopScript>("ShopScript");
  registry.add<ShopCardRotationScript>("ShopCardRotationScript");
  registry.add<TimerShop>("TimerShop");
  registry.add("SoundClip", &SoundClip::fromLayout);
}

}  // namespace quorlin
