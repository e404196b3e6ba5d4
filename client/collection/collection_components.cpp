/*
 * Binds the component names that layouts use to the deck page's classes, so renaming one here
 * breaks the layouts that mention it; DeckFilterScript is made by its own fromLayout function, the
 * others by type alone.
 */
#include "client/collection/collection_components.h"

#include "client/collection/deck_card_drag.h"
#include "client/collection/deck_edit_script.h"
#include "client/collection/deck_filter_script.h"
#include "client/collection/deck_stats_script.h"
#include "engine/scene/layout.h"

namespace quorlin {

void registerCollectionComponents(engine::ComponentRegistry& registry) {
  registry.add<DeckEditScript>("DeckEditScript");
  registry.add("DeckFilterScript", &DeckFilterScript::fromLayout);
  registry.add<DeckStatsScript>("DeckStatsScript");
  registry.add<DeckCardDrag>("DeckCardDrag");
  registry.add<DeckGridSwipe>("DeckGridSwipe");
}

}  // namespace quorlin
