// Every request text, byte for byte, against texts assembled by hand from the protocol's
// fragments, with profile values read when the text is built.
#include "client/server/request_texts.h"

#include <gtest/gtest.h>

#include "client/profile/profile_keys.h"
#include "client/server/server_settings.h"
#include "engine/services/preference_store.h"
#include "protocol/digest.h"

namespace quorlin::server {
namespace {

constexpr const char* kSecret = "Q7uH2yVx0WxV9wQo7RoE";
const std::string B = "http://game.test/quorlin_php/";

// The expected digests use the client's own digest function with the secret given to the settings
// below. These tests therefore pin down which text is digested and where the result goes, not how
// the digest is computed.
std::string pass(const std::string& text) { return Utils::GeneratePass(text, kSecret); }
// Closes a hand-built text with its crypt digest.
std::string crypt(const std::string& text) { return text + "&crypt=" + pass(text); }
// Stands in for a key handed out by the server. K is defined before KP because objects of one
// source file are initialised in order and KP digests K while it is being built.
const std::string K = "0123456789abcdef0123456789abcdef";
// The part the keyed texts share: the key itself and a digest of the key alone. It does not depend
// on the rest of the request, unlike the crypt digest that closes the text.
const std::string KP = "&id_key=" + K + "&key=" + pass(K);

// Fills the store with one account whose values are easy to tell apart in a text. The builders
// take account number, cards and currencies from the store and just the key and the event's own
// numbers as arguments, so most expected strings below can be traced to a line here.
class RequestTexts : public ::testing::Test {
 protected:
  RequestTexts() {
    app.provide(std::make_unique<engine::PreferenceStore>());
    // Host and secret come from this service, so a text built later follows whichever settings are
    // provided at that moment.
    app.provide(std::make_unique<ServerSettings>(B, kSecret));
    auto& p = engine::prefs();
    p.setInt("Id", 12);
    p.setString("Id_Dev", "abcdefghij12345");
    p.setString("Collection", "2,0,1");
    p.setString("CollectionFoil", "0,1");
    p.setInt("Gold", 500);
    p.setInt("Gem", 7);
    p.setInt("Dust", 30);
    p.setInt("StarterPackB", 1);
    p.setInt("Mining", 15);
    p.setString("Deck0", "0,3");
    p.setString("Deck1", "6,9");
    // Selects the second deck: the tournament and arena texts below carry deck=6,9, which is
    // Deck1, and not 0,3.
    p.setInt("activeDeck", 1);
    p.setInt("MaxL", 2);
  }
  engine::App app{engine::AppOptions{}};
};

// Texts without key or digest. Input typed by the player is percent-encoded: in the mail address
// "+" becomes %2B and "@" becomes %40 while the dots stay, and the space in a recovery code
// becomes %20. A negative rating goes in with its sign, as elo=-5.
TEST_F(RequestTexts, PlainTexts) {
  struct Case {
    std::string built, expected;
  };
  const std::vector<Case> cases = {
      {texts::deviceKey(), B + "crypt_key_dev.php?id=12&id_d=abcdefghij12345"},
      {texts::openKey(), B + "crypt_key.php"},
      {texts::checkDevice(), B + "check_device.php?id=12"},
      {texts::versionFile(), B + "version_int.txt"},
      {texts::warningFile(), B + "warning.txt"},
      {texts::newsFile(), B + "news.txt"},
      {texts::login(), B + "login.php?id=12"},
      {texts::updateDevice(), B + "updateDevice.php?id_device=abcdefghij12345&id=12"},
      {texts::sendMail("a.b+c@x.io"), B + "send_mail.php?mail=a.b%2Bc%40x.io"},
      {texts::recover("AB 12"), B + "recover.php?id_sha=AB%2012"},
      {texts::registerMail("me@x.io"), B + "register_mail.php?id=12&mail=me%40x.io"},
      {texts::findEnemy(12, -5), B + "findEnemy.php?id=12&elo=-5"},
      {texts::findEnemyArena(12, 1000, 3), B + "findEnemyArena.php?id=12&elo=1000&id_arena=3"},
      {texts::worldList(), B + "worldV3.php?id=12"},
      {texts::achievements(), B + "achiev_V2.php?id=12"},
      {texts::shopRotation(), B + "shop_rotation.php"},
      {texts::tournament(), B + "tournament.php"},
      {texts::ladder(), B + "ladder.php"},
      {texts::ladderCountry(), B + "ladder_country.php"},
      {texts::lastMatches(), B + "lastMatches.php?id=12"},
      {texts::seasonTimer(), B + "season_timer.php"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

// Each expected text is put together by hand and closed by crypt(), which digests everything in
// front of "&crypt=", host included. A parameter that moves, appears or disappears therefore
// changes the digest too, so the order in these strings is part of what is checked and cannot be
// tidied alone.
TEST_F(RequestTexts, SignedTexts) {
  // The address and account shared by the saves that go to the general update page.
  const std::string G = B + "updateGeneric.php?id=12";
  struct Case {
    std::string built, expected;
  };
  // Flags follow the key pair, in a fixed order: the arena prize gives "&cardFoil=1&cardRare=1",
  // and a shop save without flags ends at the key pair. A name goes in as raw UTF-8 bytes, not
  // percent-encoded. For eloWin the numbers 12, 500, 44, 90, 45 become idw, elow, idl, elol and
  // goldw; the first bool sets wheelwins to 1 or 0, while the second adds "&offline=1" or nothing.
  // Draws carry the offline flag without being asked, and craftSave's bool decides whether dust is
  // sent. A chest call has the key as its first parameter.
  const std::vector<Case> cases = {
      {texts::registration(K, "zyxwvutsrq54321", "Jos\xC3\xA9"),
       crypt(B + "register.php?id_device=zyxwvutsrq54321&name=Jos\xC3\xA9" + KP)},
      {texts::tournamentJoin(K), crypt(B + "tournament_join.php?id=12&deck=6,9" + KP)},
      {texts::stageSave(K), crypt(G + "&collection=2,0,1&collectionFoil=0,1&gold=500&gem=7" + KP)},
      {texts::rewardVideoSave(K), crypt(G + "&gold=500" + KP)},
      {texts::provisionalDefeat(K, 990, 44), crypt(G + "&elo=990&id_enemy=44" + KP)},
      {texts::pushRegistration(K, "p-1"), crypt(G + "&ID_OS=p-1" + KP)},
      {texts::arenaPrize(K, 9999, {.rare = true, .foil = true}),
       crypt(G + "&tprize=9999&collection=2,0,1&collectionFoil=0,1&gold=500&gem=7&starterOffer=1" +
             KP + "&cardFoil=1&cardRare=1")},
      {texts::lobbyCardSave(K),
       crypt(G + "&collection=2,0,1&collectionFoil=0,1&gold=500&gem=7&starterOffer=1" + KP)},
      {texts::shopSave(K, {.pack = true, .epic = true}),
       crypt(G + "&collection=2,0,1&collectionFoil=0,1&gold=500&gem=7&dust=30&starterOffer=1" + KP +
             "&cardB=1&cardEpic=1")},
      {texts::shopSave(K, {}),
       crypt(G + "&collection=2,0,1&collectionFoil=0,1&gold=500&gem=7&dust=30&starterOffer=1" +
             KP)},
      {texts::dailySave(K, 0), crypt(G + "&gold=500&gem=7&daily=0" + KP)},
      {texts::wheelSave(K), crypt(G + "&gold=500&gem=7&wheel=1&id_key=" + K + "&key=" + pass(K))},
      {texts::mineSave(K), crypt(G + "&mine=15&collection=2,0,1&gold=500&gem=7" + KP)},
      {texts::deckSave(K, 1, "6,9"), crypt(G + "&deck1=6,9" + KP)},
      {texts::evolveSave(K),
       crypt(G + "&collection=2,0,1&collectionFoil=0,1&gold=500&deck0=0,3&deck1=6,9" + KP +
             "&forge=1&evoMaxLevel=2")},
      {texts::craftSave(K, true),
       crypt(G + "&collection=2,0,1&collectionFoil=0,1&gold=500&gem=7&dust=30" + KP + "&dest=1")},
      {texts::craftSave(K, false),
       crypt(G + "&collection=2,0,1&collectionFoil=0,1&gold=500&gem=7" + KP + "&dest=1")},
      {texts::arenaProvisionalDefeat(K, 3, 997, 44),
       crypt(B + "updateArenaPrev.php?id=12&id_arena=3&elo=997&id_enemy=44&deck=6,9" + KP)},
      {texts::eloWin(K, 12, 500, 44, 90, 45, true, false),
       crypt(B + "updateElo.php?idw=12&elow=500&idl=44&elol=90&goldw=45&wheelwins=1" + KP)},
      {texts::eloWin(K, 12, 500, 44, 90, 45, false, true),
       crypt(B + "updateElo.php?idw=12&elow=500&idl=44&elol=90&goldw=45&wheelwins=0" + KP +
             "&offline=1")},
      {texts::eloDraw(K, 12, 480), crypt(B + "updateElo.php?idw=12&elow=480&draw=1&id_key=" + K +
                                         "&key=" + pass(K) + "&offline=1")},
      {texts::arenaWin(K, 12, 1005, 3, 44, 1000, false, true),
       crypt(
           B +
           "updateEloArena.php?idw=12&elow=1005&id_arena=3&idl=44&elol=1000&wheelwins=0&deck=6,9" +
           KP + "&offline=1")},
      {texts::arenaDraw(K, 12, 1000, 3),
       crypt(B + "updateEloArena.php?idw=12&elow=1000&id_arena=3&deck=6,9&draw=1&id_key=" + K +
             "&key=" + pass(K) + "&offline=1")},
      {texts::worldStageSave(K, 2, 3), crypt(B + "updateWorld.php?id=12&world=2&stage=3" + KP)},
      {texts::worldUnlock(K, 4),
       crypt(B + "updateWorld.php?id=12&world=4&unlocked=1&id_key=" + K + "&key=" + pass(K))},
      {texts::achievementRedeem(K, 5),
       crypt(B + "achiev_redeem_V2.php?id_user=12&id_achiev=5&gold=500&gem=7" + KP)},
      {texts::chestCall(K, "get_chest.php"),
       crypt(B + "get_chest.php?id_key=" + K + "&key=" + pass(K))},
  };
  // Whole strings are compared, so a failure prints both texts and the first difference can be
  // read off.
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST_F(RequestTexts, ChestFormsCarryTheAccount) {
  // The arguments are slot and type; the account number is read from the store. Form values are
  // text, so 2 becomes "2", and the order of the pairs is compared as well.
  EXPECT_EQ(texts::getChestForm(2, 1),
            (engine::FormFields{{"id_user", "12"}, {"id_chest", "2"}, {"chest_type", "1"}}));
  EXPECT_EQ(texts::startChestForm(0, 24),
            (engine::FormFields{{"id_user", "12"}, {"id_chest", "0"}, {"hours", "24"}}));
  EXPECT_EQ(texts::openChestForm(3), (engine::FormFields{{"id_user", "12"}, {"id_chest", "3"}}));
}

// Two versions of one win differ in the offline flag alone. The digest over the key stays the same
// in both because it covers nothing but the key, while the closing digest changes.
TEST_F(RequestTexts, FlagsChangeCryptNotKeyAndTheHostIsSigned) {
  auto online = texts::eloWin(K, 12, 500, 44, 90, 45, false, false);
  auto offline = texts::eloWin(K, 12, 500, 44, 90, 45, false, true);
  // The digest is the last 32 characters of the text, so comparing the tails compares the digests
  // and leaves the visible flag out of it.
  EXPECT_NE(online.substr(online.size() - 32), offline.substr(offline.size() - 32));
  EXPECT_NE(online.find("&key=" + pass(K)), std::string::npos);
  EXPECT_NE(offline.find("&key=" + pass(K)), std::string::npos);
  // Providing the settings again replaces the earlier ones. Secret and arguments stay the same, so
  // a different tail can come from nothing but the host.
  app.provide(std::make_unique<ServerSettings>("http://elsewhere.test/quorlin_php/", kSecret));
  auto moved = texts::eloWin(K, 12, 500, 44, 90, 45, false, false);
  EXPECT_NE(moved.substr(moved.size() - 32), online.substr(online.size() - 32));
}

}  // namespace
}  // namespace quorlin::server
