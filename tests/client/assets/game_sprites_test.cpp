// Every sprite the game's screens name is painted by the game's sprite families, and card art
// from every artwork name of the catalogue.
#include "client/assets/game_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "client/assets/paint_families.h"
#include "client/assets/paint_flags.h"
#include "engine/core/text.h"

namespace quorlin::assets {
namespace {

using engine::Sprite;

// A painter as the client sets it up.
struct GamePainter : engine::SpritePainter {
  // Each test builds its own painter, so a name registered in one test is not known in another.
  GamePainter() { addGameSprites(*this); }
};

// Every sprite name the screens ask for by name.
const char* const gameSpriteNames[] = {
    "border_comm",
    "border_rare",
    "border_epic",
    "border_comm_gold",
    "border_rare_gold",
    "border_epic_gold",
    "border_stars_comm_1_sep",
    "border_stars_rare_1_sep",
    "border_stars_epic_1_sep",
    "side_value_bg",
    "skill_grow",
    "skill_weakness",
    "skill_pierce",
    "skill_armor",
    "skill_fire",
    "skill_water",
    "skill_heal",
    "skill_curse",
    "hearth",
    "dead",
    "star_yellow",
    "star_blue",
    "star_pink",
    "star_black",
    "star_white",
    "common_chest",
    "red_chest",
    "nefrit_chest",
    "Spiked_chest",
    "emote0",
    "emote1",
    "emote2",
    "emote3",
    "emote4",
    "emote5",
    "emote6",
    "emote7",
    "game_bg_0",
    "game_bg_1",
    "game_bg_2",
    "icon_gold",
    "icon_gem",
    "UNM_ColorIcons_0",
    "coin_front",
    "coin_back",
    // Named by the match screen's code and the achievement list.
    "arena_rank",
    "button_blue",
    "button_red",
    "white",
    // Named by the layouts.
    "glow",
    "panel",
    "panel_dark",
    "slot",
    "card_back",
    "button_green",
    "button_yellow",
    "button_purple",
    "sparkle",
    "bar_fill",
    "bar_bg",
    "zone_water",
    "zone_fire",
    "ring",
    "hourglass",
    "circle",
    "check",
    "board_border",
    "art:card",
};

// The country table's codes, in table order.
const char* const countryCodes =
    "AF AX AL DZ AS AD AO AI AQ AG AR AM AW AU AT AZ BS BH BD BB BY BE BZ BJ BM BT BO BQ BA BW BV "
    "BR IO BN BG BF BI KH CM CA CV KY CF TD CL CN CX CC CO KM CG CD CK CR CI HR CU CW CY CZ DK DJ "
    "DM DO EC EG SV GQ ER EE ET FK FO FJ FI FR GF PF TF GA GM GE DE GH GI GR GL GD GP GU GT GG GN "
    "GW GY HT HM VA HN HK HU IS IN ID IR IQ IE IM IL IT JM JP JE JO KZ KE KI KP KR KW KG LA LV LB "
    "LS LR LY LI LT LU MO MK MG MW MY MV ML MT MH MQ MR MU YT MX FM MD MC MN ME MS MA MZ MM NA NR "
    "NP NL NC NZ NI NE NG NU NF MP NO OM PK PW PS PA PG PY PE PH PN PL PT PR QA RE RO RU RW BL SH "
    "KN LC MF PM VC WS SM ST SA SN RS SC SL SG SX SK SI SB SO ZA GS SS ES LK SD SR SJ SZ SE CH SY "
    "TW TJ TZ TH TL TG TK TO TT TN TR TM TC TV UG UA AE GB US UM UY UZ VU VE VN VG VI WF EH YE ZM "
    "ZW";

std::string lower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char may hold, hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hasOpaquePixels(const Sprite& s) {
  // Alpha is every fourth byte, starting at index 3. One pixel that is not fully transparent is
  // enough; an empty sprite has none.
  for (std::size_t i = 3; i < s.rgba.size(); i += 4)
    if (s.rgba[i] > 0) return true;
  return false;
}

TEST(GameSprites, PaintsEveryGameSpriteFromItsName) {
  GamePainter painter;
  for (const char* name : gameSpriteNames) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(painter.knows(name));
    const Sprite& s = painter.sprite(name);
    // sprite() answers an unknown name with a placeholder instead of failing, so the flag has to
    // be checked as well as the pixels.
    EXPECT_FALSE(s.placeholder);
    EXPECT_GT(s.width, 0);
    EXPECT_EQ(s.rgba.size(), static_cast<std::size_t>(s.width) * s.height * 4);
    EXPECT_TRUE(hasOpaquePixels(s));
  }
}

// Every "sprite" value of a layout, anywhere in its node tree.
void collectSprites(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) {
      // A string under "sprite" is taken; any other value is searched further, and plain values
      // end the search. {"sprite": "panel", "children": [{"sprite": "glow"}]} yields "glow" and
      // "panel".
      if (key == "sprite" && value.is_string())
        out.insert(value.get<std::string>());
      else
        collectSprites(value, out);
    }
  } else if (j.is_array()) {
    for (const auto& item : j) collectSprites(item, out);
  }
}

TEST(GameSprites, PaintsEverySpriteTheGameLayoutsName) {
  GamePainter painter;
  std::set<std::string> names;
  namespace fs = std::filesystem;
  // Looks at the files directly in the folder, not in subfolders. A missing folder or malformed
  // JSON throws, which fails the test.
  for (const auto& entry :
       fs::directory_iterator(fs::path(QUORLIN_SOURCE_DIR) / "assets/layouts")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    collectSprites(nlohmann::json::parse(in), names);
  }
  // Without this, a folder with no layouts would let the loop below pass without checking
  // anything.
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(painter.knows(name));
    EXPECT_FALSE(painter.sprite(name).placeholder);
  }
}

TEST(GameSprites, PaintsTheArtworkOfEveryCatalogueCard) {
  GamePainter painter;
  std::ifstream in(QUORLIN_SOURCE_DIR "/assets/CardList.xml");
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> images;
  // A plain text search, not an XML parse: a tag written with attributes or inner spaces would be
  // missed.
  for (std::size_t at = xml.find("<Image>"); at != std::string::npos;
       at = xml.find("<Image>", at + 1)) {
    // 7 is the length of "<Image>". For "<Image>fox_1</Image>" found at 0, start is 7 and end is
    // 12, which gives "fox_1".
    const std::size_t start = at + 7, end = xml.find("</Image>", start);
    ASSERT_NE(end, std::string::npos);
    images.insert(xml.substr(start, end - start));
  }
  // Counts distinct names, as the set drops repeats. It also stops the test when the catalogue
  // could not be read, since the text is then empty.
  ASSERT_GT(images.size(), 600u);
  const std::vector<std::string> fixed = painter.fixedNames();
  for (const std::string& image : images) {
    SCOPED_TRACE(image);
    // The card face asks for "art:" + image; the bare name is card art too, unless a fixed
    // sprite of the same name would be painted in its place.
    EXPECT_TRUE(painter.knows("art:" + image));
    EXPECT_TRUE(painter.knows(image));
    // binary_search relies on fixedNames() being sorted; in another order a clash of names could
    // go unnoticed.
    EXPECT_FALSE(std::binary_search(fixed.begin(), fixed.end(), image));
  }
  // Only the first name in the set's order is really painted; the others are checked through
  // knows().
  EXPECT_FALSE(painter.sprite("art:" + *images.begin()).placeholder);
}

TEST(GameSprites, EveryFixedSpritePaintsSomething) {
  GamePainter painter;
  for (const std::string& name : painter.fixedNames()) {
    SCOPED_TRACE(name);
    const Sprite& s = painter.sprite(name);
    EXPECT_FALSE(s.placeholder);
    EXPECT_TRUE(hasOpaquePixels(s));
    // Twice the slice must fit into the shorter side: a sprite of 64 by 48 may have a slice of 24
    // at most.
    EXPECT_LE(s.slice * 2, std::min(s.width, s.height));
  }
}

TEST(GameSprites, HasAFlagForEveryCountryCodeInLowerCase) {
  GamePainter painter;
  std::vector<std::string> codes = engine::text::split(countryCodes, ' ');
  // The table is built from adjoining string literals, each needing its trailing space. Losing one
  // would fuse two codes, such as "BV" and "BR" into "BVBR", and leave 248.
  ASSERT_EQ(codes.size(), 249u);
  // Compares order as well as content, so a new flag has to take the same place in both lists.
  EXPECT_EQ(flagCodes(), codes);
  // Compared with an empty list, not just tested for emptiness, so that a failure prints the
  // problems themselves.
  EXPECT_EQ(flagRecipeProblems(), std::vector<std::string>{});
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    const Sprite& flag = painter.sprite(lower(code));
    // The low byte of pixel() is the alpha, and 255 is fully opaque.
    EXPECT_FALSE(flag.placeholder);
    // The middle of a flag is never transparent.
    EXPECT_EQ(flag.pixel(flag.width / 2, flag.height / 2) & 0xff, 255u);
  }
  EXPECT_FALSE(painter.knows("IT")) << "flags are named by the code in lower case";
}

TEST(GameSprites, CardArtIsDeterministicAndDistinctPerFamily) {
  // Two painters, so that equal pixels show the painting repeats itself; a single one might hand
  // back a sprite it had kept.
  GamePainter a, b;
  // `fox` is a reference used after further sprite() calls on the same painter, so those calls
  // must not move or drop sprites painted earlier.
  const Sprite& fox = a.sprite("ember_fox_0");
  EXPECT_FALSE(fox.placeholder);
  EXPECT_EQ(fox.width, artWidth);
  EXPECT_EQ(fox.rgba, b.sprite("ember_fox_0").rgba);
  // "art:" names any artwork; another family gives another picture, and the levels of one
  // family differ too.
  EXPECT_EQ(a.sprite("art:ember_fox_0").rgba, fox.rgba);
  // Compares whole pixel buffers, so a single differing byte is enough for two pictures to count
  // as distinct.
  EXPECT_NE(a.sprite("frost_wolf_0").rgba, fox.rgba);
  EXPECT_NE(a.sprite("ember_fox_2").rgba, fox.rgba);
}

TEST(GameSprites, TellsArtworkNamesFromUnknownNames) {
  GamePainter painter;
  struct Case {
    const char* name;
    bool artwork;
  } cases[] = {
      {"ember_fox_0", true},  {"sky_whale_2", true},  {"ember_fox_3", false},
      {"Ember_Fox_1", false}, {"ember fox_1", false}, {"_1", false},
      {"emote9", false},      {"game_bg_1", true},  // a fixed name: painted as its sprite
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(painter.knows(c.name), c.artwork);
    // knows() and sprite() must agree: a name is painted as a placeholder exactly when it is not
    // known.
    EXPECT_EQ(painter.sprite(c.name).placeholder, !c.artwork);
  }
  EXPECT_EQ(painter.sprite("game_bg_1").width, 270) << "the background, not card art";
  // This name has capitals, a space and no level, so only the registration can make it known.
  painter.registerArtwork("Odd Name");
  EXPECT_TRUE(painter.knows("Odd Name"));
  EXPECT_EQ(painter.sprite("Odd Name").width, artWidth);
}

TEST(GameSprites, ArtworkNamesSplitIntoFamilyAndLevel) {
  struct Case {
    const char* name;
    const char* family;
    int level;
  } cases[] = {
      {"ember_fox_2", "ember_fox", 2},
      {"chicken_0", "chicken", 0},
      {"goblin", "goblin", 0},
      {"7", "7", 0},
      {"a-b-1", "a-b", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(artworkFamily(c.name), c.family);
    EXPECT_EQ(artworkLevel(c.name), c.level);
  }
}

}  // namespace
}  // namespace quorlin::assets
