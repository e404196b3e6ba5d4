// The request texts of every endpoint, built by plain concatenation from the base address,
// fixed fragments and values read from the profile store at the moment of the call. Signed
// texts take the request key and end with "&crypt="; typed values (mail addresses, recovery
// codes) are percent-encoded, everything else is inserted as stored. Builders never fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/http_client.h"

namespace quorlin::server::texts {

// Keys and device.
std::string deviceKey();  // crypt_key_dev.php?id=Id&id_d=Id_Dev
std::string openKey();    // crypt_key.php
std::string checkDevice();

// Plain reads.
std::string versionFile();
std::string warningFile();
std::string newsFile();
std::string login();
std::string updateDevice();
std::string sendMail(std::string_view lowerCasedMail);
std::string recover(std::string_view typedCode);
std::string registerMail(std::string_view lowerCasedMail);
std::string findEnemy(std::int32_t myId, std::int32_t myElo);
std::string findEnemyArena(std::int32_t myId, std::int32_t myElo, std::int32_t arenaId);
std::string worldList();
std::string achievements();
std::string shopRotation();
std::string tournament();
std::string ladder();
std::string ladderCountry();
std::string lastMatches();
std::string seasonTimer();

// Open-keyed.
std::string registration(const std::string& key, std::string_view deviceId, std::string_view name);
std::string tournamentJoin(const std::string& key);  // with the active deck

// updateGeneric.php, one builder per caller (parameters in that caller's order).
std::string stageSave(const std::string& key);        // collection, collectionFoil, gold, gem
std::string rewardVideoSave(const std::string& key);  // gold
std::string provisionalDefeat(const std::string& key, std::int32_t newElo, std::int32_t enemyId);
std::string pushRegistration(const std::string& key, std::string_view pushId);
struct FoundCards {
  bool pack = false, rare = false, epic = false, foil = false;
};
// tprize, collection, collectionFoil, gold, gem, starterOffer; then cardFoil, cardRare, cardEpic.
std::string arenaPrize(const std::string& key, std::int32_t tprize, FoundCards found);
std::string lobbyCardSave(
    const std::string& key);  // collection, collectionFoil, gold, gem, starterOffer
// collection, collectionFoil, gold, gem, dust, starterOffer; then cardB, cardRare, cardEpic,
// cardFoil.
std::string shopSave(const std::string& key, FoundCards found);
std::string dailySave(const std::string& key, std::int32_t nextDaily);  // gold, gem, daily
std::string wheelSave(const std::string& key);  // gold, gem, "&wheel=1&id_key="
std::string mineSave(const std::string& key);   // mine, collection, gold, gem
std::string deckSave(const std::string& key, int slot, std::string_view deck);
std::string evolveSave(const std::string& key);  // ... "&forge=1&evoMaxLevel=" MaxL
// collection, collectionFoil, gold, gem[, dust], "&dest=1" (the pit variant sends no dust).
std::string craftSave(const std::string& key, bool withDust);

// Ratings and results.
std::string arenaProvisionalDefeat(const std::string& key, std::int32_t arenaId,
                                   std::int32_t newElo, std::int32_t enemyId);
std::string eloWin(const std::string& key, std::int32_t myId, std::int32_t myElo,
                   std::int32_t enemyId, std::int32_t enemyElo, std::int32_t gold, bool wheelWin,
                   bool offline);
std::string eloDraw(const std::string& key, std::int32_t myId, std::int32_t myElo);  // bot only
std::string arenaWin(const std::string& key, std::int32_t myId, std::int32_t myElo,
                     std::int32_t arenaId, std::int32_t enemyId, std::int32_t enemyElo,
                     bool wheelWin, bool offline);
std::string arenaDraw(const std::string& key, std::int32_t myId, std::int32_t myElo,
                      std::int32_t arenaId);  // bot only
std::string worldStageSave(const std::string& key, std::int32_t world, std::int32_t stage);
std::string worldUnlock(const std::string& key, std::int32_t world);
std::string achievementRedeem(const std::string& key, std::int32_t achievement);

// Chests: the text opens with the key; the fields go in the POST form.
std::string chestCall(const std::string& key, std::string_view endpoint);  // "get_chest.php", ...
engine::FormFields getChestForm(std::int32_t slot, std::int32_t chestType);
engine::FormFields startChestForm(std::int32_t slot, std::int32_t hours);
engine::FormFields openChestForm(std::int32_t slot);

}  // namespace quorlin::server::texts
