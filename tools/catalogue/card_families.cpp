// The families of the Vale of Orrowmere. Rows are grouped by the part of the world a
// family comes from; some ids are fixed by the game (the chicken at 0, the starter cards
// 0..42, the training and tutorial decks, the hoarder goblin at 543) and their rows carry
// a note.
#include "tools/catalogue/card_design.h"

namespace quorlin::catalogue_gen {
namespace {

constexpr Rarity C = Rarity::Common;
constexpr Rarity R = Rarity::Rare;
constexpr Rarity E = Rarity::Epic;

}  // namespace

const std::vector<FamilyDesign>& familyDesigns() {
  static const std::vector<FamilyDesign> families = {
      // --- Hearthvale: the farms and villages; the starter cards (families 0..14) ---
      {"Barnyard Chicken", C, "", 0, -4, {3, 2, 3, 2}},  // 0: its foils are the golden chicken
      {"Muddy Piglet", C, "", 0, -4, {2, 3, 2, 3}},      // 1: training "Easy"
      {"Hayloft Mouser", C, "", 0, -4, {3, 3, 2, 2}},    // 2: training "Easy"
      {"Candle Moth", C, "", 6, 0, {3, 2, 3, 2}},        // 3: tutorial, burns out and frees slot 5
      {"Ploughshare Ox", C, "A"},
      {"Hedge Hare", C, ""},
      {"Millpond Frog", C, "W"},
      {"Fieldhand Lad", C, ""},
      {"Hollow Scarecrow", C, "C"},
      {"Cinder Pup", C, "F", 0, 0, {2, 3, 3, 3}},  // 9: tutorial, the Fire card on a Fire zone
      {"Herb Gatherer", C, "H"},
      {"Stoneback Tortoise", C, "A", 0, 0, {2, 4, 4, 3}},  // 11: tutorial, CPU on slot 7
      {"Thistle Sprite", C, "G"},
      {"Weathervane Rook", C, "P"},
      {"Swollen Leech", C, "K"},
      {"Drover's Hound", C, ""},
      {"Reed Piper", C, "W"},
      {"Kindling Imp", C, "F"},
      {"Orchard Keeper", C, "H"},
      {"Mossback Snail", C, "A"},
      {"Gale Sparrow", C, "P"},
      {"Sprouting Acorn", C, "G"},
      {"Fen Toad", C, "C"},
      {"Village Watchman", C, "A"},
      {"Ash Beetle", C, "F", 4},
      {"Tideline Crab", C, "WA"},  // 25: training "Hard" (level 2)
      {"Wandering Tinker", C, ""},
      {"Burrow Badger", C, "", 4},
      {"Lantern Wisp", C, "F", 3},
      {"Hill Shepherd", C, "H"},
      {"Marsh Heron", C, "W"},
      {"Quillback Hedgehog", C, "A"},
      {"Brambleback Boar", C, "G"},
      {"Gloam Bat", C, "C", 5},
      {"Cobble Golem", C, "A"},
      {"Forge Apprentice", C, "F"},
      {"River Otter", C, "W"},
      {"Meadow Druid", C, "H"},
      {"Dusk Raven", C, "P"},
      {"Wilting Dryad", C, "K"},
      {"Salt Merchant", C, ""},
      {"Cliff Goat", C, ""},
      {"Ember Salamander", C, "F"},
      {"Kelp Strider", C, "W"},
      {"Barrow Rat", C, "C", 3},
      {"Quarry Digger", C, "A"},
      {"Pollen Fairy", C, "H"},
      {"Thornling", C, "G"},
      {"Flint Archer", C, "P"},
      {"Drowned Sailor", C, "WK"},
      {"Charcoal Burner", C, "F"},
      {"Hooded Poacher", C, "P"},
      {"Willow Nymph", C, "WH"},
      {"Rubble Crawler", C, "A", 5},
      {"Chimney Sweep", C, ""},
      {"Mire Hag", C, "C"},
      {"Tusked Warthog", C, "", 2},
      {"Lamplighter", C, "", 0, 0, {3, 3, 3, 2}},  // 57: tutorial, the player's card on slot 4
      {"Grain Golem", C, "G"},
      {"Puddle Slime", C, "WK"},
      // --- The first banners of the realm ---
      {"Copperhelm Guard", R, "A"},
      {"Brinefin Raider", R, "W"},
      {"Pyre Acolyte", R, "F"},
      {"Greenbough Warden", R, "H"},
      {"Hexbound Crone", R, "C"},
      {"Skyreach Falconer", R, "P"},
      {"Wicker Knight", C, "A"},
      {"Tallow Chandler", C, "F"},
      {"Foam Sprite", C, "W", 4},
      {"Mushroom Gnome", C, "G"},
      {"Cairn Troll", R, "A", 6},
      {"Ravine Stalker", R, "P"},
      {"Sunken Bellkeeper", R, "WC"},
      {"Thornmaw Vine", R, "G"},  // 73: training "Hard" (level 2)
      {"Scorchwing Drake", R, "F"},
      {"Deepcurrent Eel", R, "W"},  // 75: training "Hard" (level 2)
      {"Peat Witch", C, "C"},
      {"Harvest Reaper", C, "", 3},
      {"Lichen Golem", C, "AG"},
      {"Storm Kestrel", C, "P"},
      {"Embertail Fox", C, "F"},
      {"Gullwing Corsair", R, "WP"},  // 81: training "Hard" (level 2)
      {"Cellar Spider", C, "K"},
      {"Dune Scarab", C, "A"},
      {"Clockwork Owl", R, "P"},
      {"Bramble Shaman", R, "H"},
      // --- Veterans of the border wars; training "Hard" draws its level-0 cards here ---
      {"Ironbark Sentinel", R, "A", 0, 2},  // 86
      {"Tidecaller Adept", R, "W", 0, 2},   // 87
      {"Smokeveil Assassin", R, "P", 5},
      {"Bogmire Shambler", R, "CK"},
      {"Magmaheart Colossus", E, "FA"},  // 90: training "Impossible" (level 2)
      {"Mistral Harpy", R, "P"},
      {"Blazeforged Duelist", R, "F", 0, 2},  // 92
      {"Coral Templar", R, "WA", 0, 2},       // 93
      {"Elderroot Stag", R, "G", 0, 2},       // 94
      {"Nightshade Witch", R, "C", 0, 2},     // 95
      {"Quicksilver Fox", R, "", 4},
      {"Hailstone Giant", R, "W"},
      {"Grove Matron", R, "H"},
      {"Gravewind Specter", R, "C"},
      {"Stonehelm Vanguard", R, "A"},
      {"Saltspray Harpooner", R, "WP"},
      {"Cinderreach Warlord", E, "FA"},  // 102: training "Impossible" (level 2)
      {"Abyssal Leviathan", E, "W"},     // 103: training "Impossible" (level 2)
      {"Sporecap Hermit", R, "G", 6},
      {"Gloomfen Matriarch", E, "C"},  // 105: training "Impossible" (level 2)
      {"Windspire Marksman", E, "P"},  // 106: training "Impossible" (level 2)
      {"Lava Hound", R, "F"},
      {"Rime Wolf", R, "W"},
      {"Oakheart Guardian", R, "AH"},
      {"Carrion Vulture", R, "K"},
      {"Rune Mason", R, "A"},
      {"Thunder Roc", R, "P"},
      {"Hollowtree Owlbear", R, "G"},
      {"Tidepool Oracle", R, "WH"},
      {"Fumarole Serpent", R, "F", 9},
      {"Mountain Thane", E, "A"},  // 116: training "Impossible" (level 2)
      {"Drowned Choir", R, "C"},
      {"Moonlit Stag", R, "H"},
      {"Duskblade Rogue", R, "P"},
      {"Verdant Titan", E, "G"},  // 120: training "Impossible" (level 2)
      {"Quagmire Lurker", R, "CK"},
      {"Crystal Tortoise", R, "A"},
      {"Whirlpool Siren", R, "W"},
      {"Brazier Golem", R, "FA"},
      {"Seedling Oracle", R, "GH"},
      // --- The legends of Orrowmere; training "Impossible" draws its level-0 cards here ---
      {"Ashen Dragon", E, "F", 0, 1},    // 126
      {"Tempest Wyvern", E, "P", 0, 1},  // 127
      {"Deepsea Kraken", E, "W", 4},
      {"Bastion Golem", E, "A", 0, 1},  // 129
      {"Mossen Ancient", E, "GH"},
      {"Plague Lich", E, "C"},
      {"Frostbound Queen", E, "W", 0, 1},  // 132
      {"Witchfire Oracle", E, "FC"},
      {"Sunforged Paladin", E, "AH", 0, 1},  // 134
      {"Riftwalker", E, "P", 0, 1},          // 135
      {"Briar Empress", E, "G"},
      {"Obsidian Behemoth", E, "AK"},
      {"Starfall Archmage", E, "P", 0, 0, {3, 3, 3, 3}},  // 138: "Impossible", tutorial's last card
      {"Wraith Monarch", E, "CK"},
      {"Coralcrown Empress", E, "WH"},
      {"Stormcaller Knight", R, "P", 0, 0, {3, 2, 1, 3}},  // 141: tutorial, CPU on slot 3
      // --- Roads and outposts ---
      {"Gravel Golem", C, "A"},
      {"Sparkfly Swarm", C, "F", 1},
      {"Minnow School", C, "W"},
      {"Bracken Faun", C, "G"},
      {"Tomb Crawler", C, "C"},
      {"Pike Sentry", C, "P"},
      {"Highland Herder", C, ""},
      {"Tallgrass Lurker", C, "", 3},
      {"Slag Worker", C, "F"},
      {"Pearl Diver", C, "W"},
      {"Fern Whisperer", C, "H"},
      {"Blight Beetle", C, "C"},
      {"Shieldmaiden", C, "A"},
      {"Longbow Ranger", C, "P"},
      {"Rusted Automaton", C, "AK"},
      {"Bulwark Smith", C, "AF"},     // 157: its level-2 foil has armor 9
      {"Wellspring Hermit", C, "H"},  // 158: its level-2 foil heals 9
      {"Nettle Witch", C, "C"},
      {"Emberlance Rider", R, "FP", 0, 2},  // 160: training "Hard"
      {"Tidewarden", R, "WA", 0, 2},        // 161: training "Hard"
      {"Thornguard Ranger", R, "G"},
      {"Cursed Bellringer", R, "C"},
      {"Granite Hulk", R, "A", 8},
      {"Windrider Scout", R, "P"},
      {"Glowcap Shaman", R, "H"},
      {"Kiln Drake", R, "F"},
      {"Frostfin Hunter", R, "W"},
      {"Barkskin Brute", R, "AG"},
      {"Carrion Queen", R, "CK"},
      {"Veiled Seer", R, "H"},
      {"Gorge Wyrmling", R, "F", 5},
      {"Reefback Turtle", R, "WA"},
      {"Hornet Swarmlord", R, "P", 3},
      {"Wildmane Lion", R, "G"},
      {"Ashfall Revenant", E, "FC"},
      {"Maelstrom Spirit", E, "WP"},
      {"Dreadmoor Banshee", E, "C", 6},
      {"Skyforge Warmaiden", E, "PA", 0, 1},  // 179: training "Impossible"
      {"Worldroot Sage", E, "GH"},
      // --- The hoard: never drawn from packs, its foils are not raised ---
      {"Hoarder Goblin", R, ""},  // 181: cards 543..545
      // --- The far marches ---
      {"Hay Bale Golem", C, "A"},
      {"Rooftop Cat", C, ""},
      {"Gutter Imp", C, "F"},
      {"Ferry Boatman", C, "W"},
      {"Hedge Wizard", C, "H"},
      {"Cryptwarden", C, "C"},
      {"Spearfisher", C, "WP"},
      {"Mossy Boulder", C, "A", 4},
      {"Cinderhorn Ram", C, "F", 0, 0, {3, 3, 3, 2}},  // 190: tutorial, CPU on the Fire slot 9
      {"Brook Naiad", C, "W", 0, 0, {3, 2, 3, 3}},     // 191: tutorial, the Water card on slot 6
      {"Dewdrop Pixie", C, "GH"},
      {"Grubworm", C, "K"},
      {"Marsh Wolf", R, "W"},
      {"Forgemaster", R, "FA"},
      {"Canopy Stalker", R, "P"},
      {"Sootscale Basilisk", R, "FC"},
      {"Bloomcaller", R, "GH"},
      {"Ghostlight Wisp", R, "C", 4},
      {"Tundra Mammoth", R, "A"},
      {"Gloomwing Moth", R, "K"},
      {"Ravenfeather Witch", R, "CP"},  // 202: its level-2 foil curses 7
      {"Glacier Wyrm", E, "WA"},
      {"Volcano Titan", E, "F"},
      {"Thousand-Eye Watcher", E, "P"},
      {"Barrow King", E, "CK"},
      {"Eternal Oak", E, "GA"},
      {"Sky Leviathan", E, "WP"},
      {"Sunstone Golem", E, "AF"},
      {"Night Empress", E, "C"},
      {"Thunderhoof Centaur", E, "P", 6},
      {"Embercrown Phoenix", E, "FH", 5},
      {"Abyssal Sentinel", E, "WK"},
      {"Vale Arbiter", E, "A"},
      {"Primal Hydra", E, "GW"},
      {"Eclipse Dragon", E, "CP"},  // 216: its level-2 foil curses 9
  };
  return families;
}

}  // namespace quorlin::catalogue_gen
