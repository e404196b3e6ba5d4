/*
 * Builds the texts and form bodies of the client's requests to the game server. A request function
 * picks a wire format, puts named values into a Text and ends the chain with plain(), sign() or
 * form(), which hand the collected values to the protocol's wire functions. Values come from the
 * caller or from the preference store at the moment of the call, so a change must be stored before
 * the text that reports it is built. Signed texts take a key, which a keyed request passes to its
 * build callback. Nothing is sent or stored here.
 */
#include "client/server/request_texts.h"

#include <vector>

#include "client/profile/profile_keys.h"
#include "client/server/server_settings.h"
#include "protocol/wire_formats.h"
#include "protocol/wire_text.h"

namespace quorlin::server::texts {
namespace {

namespace keys = profile::keys;
namespace wire = protocol::wire;
using profile::read;

// Without an account on the device the stored number is 0 or less, and it goes out as it is.
std::string id() { return std::to_string(read(keys::Id)); }

// The active deck string ("Deck0" or "Deck1" as "activeDeck" says).
std::string activeDeck() {
  // Any value but 1 picks Deck0, including the default 0 of a fresh install.
  return read(keys::activeDeck) == 1 ? read(keys::Deck1) : read(keys::Deck0);
}

// The values of one request of `format`; the format's row puts them in order.
class Text {
 public:
  // Keeps a reference, so the format must outlive the Text; the wire constants passed here do.
  explicit Text(const wire::Format& format) : format_(format) {}
  Text& set(std::string_view name, std::string_view value) {
    const wire::Field* field = format_.field(name);
    // Typed values are percent-encoded, so an "&" in one becomes "%26" and can't begin another
    // parameter. Other values, and names the format doesn't know, are passed on as they are.
    bool typed = field && field->type == wire::Type::typed;
    values_.push_back({name, typed ? engine::percentEncode(value) : std::string(value)});
    return *this;
  }
  Text& set(std::string_view name, std::int32_t value) {
    // The temporary string lives until set() returns, and set() copies its text.
    return set(name, std::string_view(std::to_string(value)));
  }
  Text& flag(std::string_view name, bool on = true) {
    // A flag that is off is left out altogether, not sent as "0".
    if (on) values_.push_back({name, "1"});
    return *this;
  }
  std::string plain() const { return wire::plainText(format_, values_, serverSettings().base()); }
  // Unlike plain(), also needs the request's key and the secret from the server settings.
  std::string sign(const std::string& key) const {
    return wire::signedText(format_, values_, serverSettings().base(), key,
                            serverSettings().secret());
  }
  // Takes no base address or key: for the chest calls the signed address comes from chestCall and
  // the values from here.
  engine::FormFields form() const { return wire::formFields(format_, values_); }

 private:
  const wire::Format& format_;
  std::vector<wire::Value> values_;
};

// set() returns a reference to the temporary Text; the move carries its values into the returned
// object instead of copying them.
Text generic() { return std::move(Text(wire::kUpdateGeneric).set("id", id())); }

}  // namespace

std::string deviceKey() {
  // The device identifier is named "id_d" here but "id_device" in updateDevice and registration;
  // names must match the format in use.
  return Text(wire::kDeviceKey).set("id", id()).set("id_d", read(keys::Id_Dev)).plain();
}
std::string openKey() { return Text(wire::kOpenKey).plain(); }
std::string checkDevice() { return Text(wire::kCheckDevice).set("id", id()).plain(); }

std::string versionFile() { return Text(wire::kVersionFile).plain(); }
std::string warningFile() { return Text(wire::kWarningFile).plain(); }
std::string newsFile() { return Text(wire::kNewsFile).plain(); }
std::string login() { return Text(wire::kLogin).set("id", id()).plain(); }
std::string updateDevice() {
  return Text(wire::kUpdateDevice).set("id_device", read(keys::Id_Dev)).set("id", id()).plain();
}
std::string sendMail(std::string_view mail) {
  // No account number is included, so this works on a device without an account, unlike
  // registerMail.
  return Text(wire::kSendMail).set("mail", mail).plain();
}
std::string recover(std::string_view code) {
  return Text(wire::kRecover).set("id_sha", code).plain();
}
std::string registerMail(std::string_view mail) {
  return Text(wire::kRegisterMail).set("id", id()).set("mail", mail).plain();
}
// The number and rating are the caller's, not read from the profile, so they must be current when
// passed in.
std::string findEnemy(std::int32_t myId, std::int32_t myElo) {
  return Text(wire::kFindEnemy).set("id", myId).set("elo", myElo).plain();
}
std::string findEnemyArena(std::int32_t myId, std::int32_t myElo, std::int32_t arenaId) {
  return Text(wire::kFindEnemyArena)
      .set("id", myId)
      .set("elo", myElo)
      .set("id_arena", arenaId)
      .plain();
}
std::string worldList() { return Text(wire::kWorldList).set("id", id()).plain(); }
std::string achievements() { return Text(wire::kAchievements).set("id", id()).plain(); }
std::string shopRotation() { return Text(wire::kShopRotation).plain(); }
std::string tournament() { return Text(wire::kTournament).plain(); }
std::string ladder() { return Text(wire::kLadder).plain(); }
std::string ladderCountry() { return Text(wire::kLadderCountry).plain(); }
std::string lastMatches() { return Text(wire::kLastMatches).set("id", id()).plain(); }
std::string seasonTimer() { return Text(wire::kSeasonTimer).plain(); }

std::string registration(const std::string& key, std::string_view deviceId, std::string_view name) {
  // Reads nothing from the profile: there need be no account number yet, and the device identifier
  // and name come as arguments.
  return Text(wire::kRegister).set("id_device", deviceId).set("name", name).sign(key);
}
std::string tournamentJoin(const std::string& key) {
  // Sends the content of the active deck, not its slot number.
  return Text(wire::kTournamentJoin).set("id", id()).set("deck", activeDeck()).sign(key);
}

std::string stageSave(const std::string& key) {
  // Sends stored totals, not differences. After winning 20 gold on top of 100, Gold must already
  // hold 120 when this runs, or the old total goes out.
  return generic()
      .set("collection", read(keys::Collection))
      .set("collectionFoil", read(keys::CollectionFoil))
      .set("gold", read(keys::Gold))
      .set("gem", read(keys::Gem))
      .sign(key);
}
std::string rewardVideoSave(const std::string& key) {
  return generic().set("gold", read(keys::Gold)).sign(key);
}
std::string provisionalDefeat(const std::string& key, std::int32_t newElo, std::int32_t enemyId) {
  // The new rating is the caller's value; the stored Elo is not read and may still hold the old
  // one.
  return generic().set("elo", newElo).set("id_enemy", enemyId).sign(key);
}
std::string pushRegistration(const std::string& key, std::string_view pushId) {
  // The identifier is an argument because ID_Pingwell is written after the server accepts it;
  // reading the key here would send the previous one.
  return generic().set("ID_OS", pushId).sign(key);
}
std::string arenaPrize(const std::string& key, std::int32_t tprize, FoundCards found) {
  // Has its own format, so the account number is set here instead of through generic(). Of the
  // found cards, `pack` is not reported.
  return Text(wire::kArenaPrize)
      .set("id", id())
      .set("tprize", tprize)
      .set("collection", read(keys::Collection))
      .set("collectionFoil", read(keys::CollectionFoil))
      .set("gold", read(keys::Gold))
      .set("gem", read(keys::Gem))
      .set("starterOffer", read(keys::StarterPackB))
      .flag("cardFoil", found.foil)
      .flag("cardRare", found.rare)
      .flag("cardEpic", found.epic)
      .sign(key);
}
std::string lobbyCardSave(const std::string& key) {
  return generic()
      .set("collection", read(keys::Collection))
      .set("collectionFoil", read(keys::CollectionFoil))
      .set("gold", read(keys::Gold))
      .set("gem", read(keys::Gem))
      .set("starterOffer", read(keys::StarterPackB))
      .sign(key);
}
std::string shopSave(const std::string& key, FoundCards found) {
  // A pack with a rare card and nothing better adds cardB=1 and cardRare=1; cardEpic and cardFoil
  // are absent.
  return generic()
      .set("collection", read(keys::Collection))
      .set("collectionFoil", read(keys::CollectionFoil))
      .set("gold", read(keys::Gold))
      .set("gem", read(keys::Gem))
      .set("dust", read(keys::Dust))
      .set("starterOffer", read(keys::StarterPackB))
      .flag("cardB", found.pack)
      .flag("cardRare", found.rare)
      .flag("cardEpic", found.epic)
      .flag("cardFoil", found.foil)
      .sign(key);
}
std::string dailySave(const std::string& key, std::int32_t nextDaily) {
  // The next daily prize comes from the caller, while gold and gems must already include the prize
  // being saved.
  return generic()
      .set("gold", read(keys::Gold))
      .set("gem", read(keys::Gem))
      .set("daily", nextDaily)
      .sign(key);
}
std::string wheelSave(const std::string& key) {
  return generic()
      .set("gold", read(keys::Gold))
      .set("gem", read(keys::Gem))
      .flag("wheel")
      .sign(key);
}
std::string mineSave(const std::string& key) {
  // Sends the plain collection without the foil one.
  return generic()
      .set("mine", read(keys::Mining))
      .set("collection", read(keys::Collection))
      .set("gold", read(keys::Gold))
      .set("gem", read(keys::Gem))
      .sign(key);
}
std::string deckSave(const std::string& key, int slot, std::string_view deck) {
  // Any slot but 1 goes to deck0. The deck text is the caller's, so this doesn't depend on the
  // deck having been stored first.
  return generic().set(slot == 1 ? "deck1" : "deck0", deck).sign(key);
}
std::string evolveSave(const std::string& key) {
  // Sends both decks, whichever is active, and leaves gems out.
  return generic()
      .set("collection", read(keys::Collection))
      .set("collectionFoil", read(keys::CollectionFoil))
      .set("gold", read(keys::Gold))
      .set("deck0", read(keys::Deck0))
      .set("deck1", read(keys::Deck1))
      .flag("forge")
      .set("evoMaxLevel", read(keys::MaxL))
      .sign(key);
}
std::string craftSave(const std::string& key, bool withDust) {
  Text text = generic();
  text.set("collection", read(keys::Collection))
      .set("collectionFoil", read(keys::CollectionFoil))
      .set("gold", read(keys::Gold))
      .set("gem", read(keys::Gem));
  // Without `withDust` the request says nothing about dust, even when the stored amount is not 0.
  if (withDust) text.set("dust", read(keys::Dust));
  return text.flag("dest").sign(key);
}

std::string arenaProvisionalDefeat(const std::string& key, std::int32_t arenaId,
                                   std::int32_t newElo, std::int32_t enemyId) {
  // The account and deck come from the profile, but the arena, rating and opponent come from the
  // caller.
  return Text(wire::kUpdateArenaPrev)
      .set("id", id())
      .set("id_arena", arenaId)
      .set("elo", newElo)
      .set("id_enemy", enemyId)
      .set("deck", activeDeck())
      .sign(key);
}
std::string eloWin(const std::string& key, std::int32_t myId, std::int32_t myElo,
                   std::int32_t enemyId, std::int32_t enemyElo, std::int32_t gold, bool wheelWin,
                   bool offline) {
  // The player fills the idw and elow pair and the opponent idl and elol. A lost wheel chance is
  // sent as wheelwins=0, whereas a false `offline` leaves its field out.
  return Text(wire::kUpdateElo)
      .set("idw", myId)
      .set("elow", myElo)
      .set("idl", enemyId)
      .set("elol", enemyElo)
      .set("goldw", gold)
      .set("wheelwins", wheelWin ? 1 : 0)
      .flag("offline", offline)
      .sign(key);
}
std::string eloDraw(const std::string& key, std::int32_t myId, std::int32_t myElo) {
  // Uses the format of eloWin, told apart by the draw flag. The player takes the idw and elow
  // fields, no opponent or gold is given, and offline is always set.
  return Text(wire::kUpdateElo)
      .set("idw", myId)
      .set("elow", myElo)
      .flag("draw")
      .flag("offline")
      .sign(key);
}
std::string arenaWin(const std::string& key, std::int32_t myId, std::int32_t myElo,
                     std::int32_t arenaId, std::int32_t enemyId, std::int32_t enemyElo,
                     bool wheelWin, bool offline) {
  // Follows eloWin, with the arena and the active deck added and no gold.
  return Text(wire::kUpdateEloArena)
      .set("idw", myId)
      .set("elow", myElo)
      .set("id_arena", arenaId)
      .set("idl", enemyId)
      .set("elol", enemyElo)
      .set("wheelwins", wheelWin ? 1 : 0)
      .set("deck", activeDeck())
      .flag("offline", offline)
      .sign(key);
}
std::string arenaDraw(const std::string& key, std::int32_t myId, std::int32_t myElo,
                      std::int32_t arenaId) {
  return Text(wire::kUpdateEloArena)
      .set("idw", myId)
      .set("elow", myElo)
      .set("id_arena", arenaId)
      .set("deck", activeDeck())
      .flag("draw")
      .flag("offline")
      .sign(key);
}
std::string worldStageSave(const std::string& key, std::int32_t world, std::int32_t stage) {
  // Shares its format with worldUnlock: a stage number here, the unlocked flag there.
  return Text(wire::kUpdateWorld).set("id", id()).set("world", world).set("stage", stage).sign(key);
}
std::string worldUnlock(const std::string& key, std::int32_t world) {
  return Text(wire::kUpdateWorld).set("id", id()).set("world", world).flag("unlocked").sign(key);
}
std::string achievementRedeem(const std::string& key, std::int32_t achievement) {
  // The account number goes under "id_user" here, as in the chest forms, not "id".
  return Text(wire::kRedeemAchievement)
      .set("id_user", id())
      .set("id_achiev", achievement)
      .set("gold", read(keys::Gold))
      .set("gem", read(keys::Gem))
      .sign(key);
}

namespace {

const wire::Format& chestFormat(std::string_view endpoint) {
  // Returns a reference to one of the wire constants, so the Text built on it stays valid. An
  // unknown endpoint is a programming error and throws.
  for (const wire::Format* format : {&wire::kGetChest, &wire::kStartChest, &wire::kOpenChest})
    if (format->path == endpoint) return *format;
  throw std::logic_error(std::string(endpoint) + " is no chest endpoint");
}

}  // namespace

std::string chestCall(const std::string& key, std::string_view endpoint) {
  // No values are set here; they travel in the form built below for the same endpoint, so the
  // caller must pair the two.
  return Text(chestFormat(endpoint)).sign(key);
}
engine::FormFields getChestForm(std::int32_t slot, std::int32_t chestType) {
  return Text(wire::kGetChest)
      .set("id_user", id())
      .set("id_chest", slot)
      .set("chest_type", chestType)
      .form();
}
engine::FormFields startChestForm(std::int32_t slot, std::int32_t hours) {
  return Text(wire::kStartChest)
      .set("id_user", id())
      .set("id_chest", slot)
      .set("hours", hours)
      .form();
}
engine::FormFields openChestForm(std::int32_t slot) {
  // Sends the slot alone, without the chest's kind or hours.
  return Text(wire::kOpenChest).set("id_user", id()).set("id_chest", slot).form();
}

}  // namespace quorlin::server::texts
