#include "client/server/request_texts.h"

#include "client/profile/profile_keys.h"
#include "client/server/server_settings.h"
#include "protocol/signed_request.h"

namespace quorlin::server::texts {
namespace {

namespace keys = profile::keys;
using profile::read;

std::string id() { return std::to_string(read(keys::Id)); }

// The active deck string ("Deck0" or "Deck1" as "activeDeck" says).
std::string activeDeck() {
  return read(keys::activeDeck) == 1 ? read(keys::Deck1) : read(keys::Deck0);
}

// A signed text opening with `first` + `value`; the caller adds pairs, then sign() closes it.
class Signed {
 public:
  Signed(std::string_view first, std::string_view value)
      : request_(serverSettings().base(), first, value) {}
  Signed& add(std::string_view fragment, std::string_view value) {
    request_.add(fragment, value);
    return *this;
  }
  Signed& add(std::string_view fragment, std::int32_t value) {
    request_.add(fragment, value);
    return *this;
  }
  Signed& keyPair(const std::string& key, std::string_view opening = protocol::kKeyFragment) {
    request_.keyPair(key, serverSettings().secret(), opening);
    return *this;
  }
  Signed& flag(bool on, std::string_view text) {
    if (on) request_.flag(text);
    return *this;
  }
  std::string sign() const { return request_.signedText(serverSettings().secret()); }

 private:
  protocol::SignedRequest request_;
};

Signed generic() { return Signed("updateGeneric.php?id=", id()); }

}  // namespace

std::string deviceKey() {
  return serverSettings().url("crypt_key_dev.php?id=") + id() + "&id_d=" + read(keys::Id_Dev);
}
std::string openKey() { return serverSettings().url("crypt_key.php"); }
std::string checkDevice() { return serverSettings().url("check_device.php?id=") + id(); }

std::string versionFile() { return serverSettings().url("version_int.txt"); }
std::string warningFile() { return serverSettings().url("warning.txt"); }
std::string newsFile() { return serverSettings().url("news.txt"); }
std::string login() { return serverSettings().url("login.php?id=") + id(); }
std::string updateDevice() {
  return serverSettings().url("updateDevice.php?id_device=") + read(keys::Id_Dev) + "&id=" + id();
}
std::string sendMail(std::string_view mail) {
  return serverSettings().url("send_mail.php?mail=") + engine::percentEncode(mail);
}
std::string recover(std::string_view code) {
  return serverSettings().url("recover.php?id_sha=") + engine::percentEncode(code);
}
std::string registerMail(std::string_view mail) {
  return serverSettings().url("register_mail.php?id=") + id() +
         "&mail=" + engine::percentEncode(mail);
}
std::string findEnemy(std::int32_t myId, std::int32_t myElo) {
  return serverSettings().url("findEnemy.php?id=") + std::to_string(myId) +
         "&elo=" + std::to_string(myElo);
}
std::string findEnemyArena(std::int32_t myId, std::int32_t myElo, std::int32_t arenaId) {
  return serverSettings().url("findEnemyArena.php?id=") + std::to_string(myId) +
         "&elo=" + std::to_string(myElo) + "&id_arena=" + std::to_string(arenaId);
}
std::string worldList() { return serverSettings().url("worldV3.php?id=") + id(); }
std::string achievements() { return serverSettings().url("achiev_V2.php?id=") + id(); }
std::string shopRotation() { return serverSettings().url("shop_rotation.php"); }
std::string tournament() { return serverSettings().url("tournament.php"); }
std::string ladder() { return serverSettings().url("ladder.php"); }
std::string ladderCountry() { return serverSettings().url("ladder_country.php"); }
std::string lastMatches() { return serverSettings().url("lastMatches.php?id=") + id(); }
std::string seasonTimer() { return serverSettings().url("season_timer.php"); }

std::string registration(const std::string& key, std::string_view deviceId, std::string_view name) {
  return Signed("register.php?id_device=", deviceId).add("&name=", name).keyPair(key).sign();
}
std::string tournamentJoin(const std::string& key) {
  return Signed("tournament_join.php?id=", id()).add("&deck=", activeDeck()).keyPair(key).sign();
}

std::string stageSave(const std::string& key) {
  return generic()
      .add("&collection=", read(keys::Collection))
      .add("&collectionFoil=", read(keys::CollectionFoil))
      .add("&gold=", read(keys::Gold))
      .add("&gem=", read(keys::Gem))
      .keyPair(key)
      .sign();
}
std::string rewardVideoSave(const std::string& key) {
  return generic().add("&gold=", read(keys::Gold)).keyPair(key).sign();
}
std::string provisionalDefeat(const std::string& key, std::int32_t newElo, std::int32_t enemyId) {
  return generic().add("&elo=", newElo).add("&id_enemy=", enemyId).keyPair(key).sign();
}
std::string pushRegistration(const std::string& key, std::string_view pushId) {
  return generic().add("&ID_OS=", pushId).keyPair(key).sign();
}
std::string arenaPrize(const std::string& key, std::int32_t tprize, FoundCards found) {
  return generic()
      .add("&tprize=", tprize)
      .add("&collection=", read(keys::Collection))
      .add("&collectionFoil=", read(keys::CollectionFoil))
      .add("&gold=", read(keys::Gold))
      .add("&gem=", read(keys::Gem))
      .add("&starterOffer=", read(keys::StarterPackB))
      .keyPair(key)
      .flag(found.foil, "&cardFoil=1")
      .flag(found.rare, "&cardRare=1")
      .flag(found.epic, "&cardEpic=1")
      .sign();
}
std::string lobbyCardSave(const std::string& key) {
  return generic()
      .add("&collection=", read(keys::Collection))
      .add("&collectionFoil=", read(keys::CollectionFoil))
      .add("&gold=", read(keys::Gold))
      .add("&gem=", read(keys::Gem))
      .add("&starterOffer=", read(keys::StarterPackB))
      .keyPair(key)
      .sign();
}
std::string shopSave(const std::string& key, FoundCards found) {
  return generic()
      .add("&collection=", read(keys::Collection))
      .add("&collectionFoil=", read(keys::CollectionFoil))
      .add("&gold=", read(keys::Gold))
      .add("&gem=", read(keys::Gem))
      .add("&dust=", read(keys::Dust))
      .add("&starterOffer=", read(keys::StarterPackB))
      .keyPair(key)
      .flag(found.pack, "&cardB=1")
      .flag(found.rare, "&cardRare=1")
      .flag(found.epic, "&cardEpic=1")
      .flag(found.foil, "&cardFoil=1")
      .sign();
}
std::string dailySave(const std::string& key, std::int32_t nextDaily) {
  return generic()
      .add("&gold=", read(keys::Gold))
      .add("&gem=", read(keys::Gem))
      .add("&daily=", nextDaily)
      .keyPair(key)
      .sign();
}
std::string wheelSave(const std::string& key) {
  return generic()
      .add("&gold=", read(keys::Gold))
      .add("&gem=", read(keys::Gem))
      .keyPair(key, "&wheel=1&id_key=")
      .sign();
}
std::string mineSave(const std::string& key) {
  return generic()
      .add("&mine=", read(keys::Mining))
      .add("&collection=", read(keys::Collection))
      .add("&gold=", read(keys::Gold))
      .add("&gem=", read(keys::Gem))
      .keyPair(key)
      .sign();
}
std::string deckSave(const std::string& key, int slot, std::string_view deck) {
  std::string fragment = "&deck" + std::to_string(slot) + "=";
  return generic().add(fragment, deck).keyPair(key).sign();
}
std::string evolveSave(const std::string& key) {
  return generic()
      .add("&collection=", read(keys::Collection))
      .add("&collectionFoil=", read(keys::CollectionFoil))
      .add("&gold=", read(keys::Gold))
      .add("&deck0=", read(keys::Deck0))
      .add("&deck1=", read(keys::Deck1))
      .keyPair(key)
      .flag(true, "&forge=1&evoMaxLevel=" + std::to_string(read(keys::MaxL)))
      .sign();
}
std::string craftSave(const std::string& key, bool withDust) {
  Signed s = generic();
  s.add("&collection=", read(keys::Collection))
      .add("&collectionFoil=", read(keys::CollectionFoil))
      .add("&gold=", read(keys::Gold))
      .add("&gem=", read(keys::Gem));
  if (withDust) s.add("&dust=", read(keys::Dust));
  return s.keyPair(key).flag(true, "&dest=1").sign();
}

std::string arenaProvisionalDefeat(const std::string& key, std::int32_t arenaId,
                                   std::int32_t newElo, std::int32_t enemyId) {
  return Signed("updateArenaPrev.php?id=", id())
      .add("&id_arena=", arenaId)
      .add("&elo=", newElo)
      .add("&id_enemy=", enemyId)
      .add("&deck=", activeDeck())
      .keyPair(key)
      .sign();
}
std::string eloWin(const std::string& key, std::int32_t myId, std::int32_t myElo,
                   std::int32_t enemyId, std::int32_t enemyElo, std::int32_t gold, bool wheelWin,
                   bool offline) {
  return Signed("updateElo.php?idw=", std::to_string(myId))
      .add("&elow=", myElo)
      .add("&idl=", enemyId)
      .add("&elol=", enemyElo)
      .add("&goldw=", gold)
      .add("&wheelwins=", wheelWin ? 1 : 0)
      .keyPair(key)
      .flag(offline, "&offline=1")
      .sign();
}
std::string eloDraw(const std::string& key, std::int32_t myId, std::int32_t myElo) {
  return Signed("updateElo.php?idw=", std::to_string(myId))
      .add("&elow=", myElo)
      .keyPair(key, "&draw=1&id_key=")
      .flag(true, "&offline=1")
      .sign();
}
std::string arenaWin(const std::string& key, std::int32_t myId, std::int32_t myElo,
                     std::int32_t arenaId, std::int32_t enemyId, std::int32_t enemyElo,
                     bool wheelWin, bool offline) {
  return Signed("updateEloArena.php?idw=", std::to_string(myId))
      .add("&elow=", myElo)
      .add("&id_arena=", arenaId)
      .add("&idl=", enemyId)
      .add("&elol=", enemyElo)
      .add("&wheelwins=", wheelWin ? 1 : 0)
      .add("&deck=", activeDeck())
      .keyPair(key)
      .flag(offline, "&offline=1")
      .sign();
}
std::string arenaDraw(const std::string& key, std::int32_t myId, std::int32_t myElo,
                      std::int32_t arenaId) {
  return Signed("updateEloArena.php?idw=", std::to_string(myId))
      .add("&elow=", myElo)
      .add("&id_arena=", arenaId)
      .add("&deck=", activeDeck())
      .keyPair(key, "&draw=1&id_key=")
      .flag(true, "&offline=1")
      .sign();
}
std::string worldStageSave(const std::string& key, std::int32_t world, std::int32_t stage) {
  return Signed("updateWorld.php?id=", id())
      .add("&world=", world)
      .add("&stage=", stage)
      .keyPair(key)
      .sign();
}
std::string worldUnlock(const std::string& key, std::int32_t world) {
  return Signed("updateWorld.php?id=", id())
      .add("&world=", world)
      .keyPair(key, "&unlocked=1&id_key=")
      .sign();
}
std::string achievementRedeem(const std::string& key, std::int32_t achievement) {
  return Signed("achiev_redeem_V2.php?id_user=", id())
      .add("&id_achiev=", achievement)
      .add("&gold=", read(keys::Gold))
      .add("&gem=", read(keys::Gem))
      .keyPair(key)
      .sign();
}

std::string chestCall(const std::string& key, std::string_view endpoint) {
  return Signed(endpoint, "?id_key=")
      .add(key, "")
      .add("&key=", serverSettings().GeneratePass(key))
      .sign();
}
engine::FormFields getChestForm(std::int32_t slot, std::int32_t chestType) {
  return {{"id_user", id()},
          {"id_chest", std::to_string(slot)},
          {"chest_type", std::to_string(chestType)}};
}
engine::FormFields startChestForm(std::int32_t slot, std::int32_t hours) {
  return {{"id_user", id()}, {"id_chest", std::to_string(slot)}, {"hours", std::to_string(hours)}};
}
engine::FormFields openChestForm(std::int32_t slot) {
  return {{"id_user", id()}, {"id_chest", std::to_string(slot)}};
}

}  // namespace quorlin::server::texts
