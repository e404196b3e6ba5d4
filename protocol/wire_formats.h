// The request formats of the game server under "/quorlin_php/": for each, its path, its kind,
// its fields in the order they are written and the answers it gives. The client builds its
// request texts from these rows (client/server/request_texts.cpp) and the server reads its
// requests by them (services/game-server/wire_fields.h), so a field's name, type and place
// are written once.
//
// A text is the base address + the path, then the query fields: the first after "?", the
// others as "&name=value", in row order, each only when the caller gives it a value. A keyed
// text follows with its key pair, opened by "&id_key=" or by the opening flags before it
// ("&draw=1&id_key="), then the trailing fields, and last "&crypt=" with the digest of all
// before it. A format with form fields opens with the key ("?id_key=K&key=D") and sends its
// fields as a POST form.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace protocol::wire {

enum class Kind {
  plain,        // no key
  keyed,        // a key issued for the account and its device (crypt_key_dev.php)
  openKeyed,    // an open key (crypt_key.php)
  deviceBound,  // keyed, after check_device.php confirmed the device
};

enum class Type {
  integer,  // decimal int32
  text,     // inserted as stored
  typed,    // text the player typed, percent-encoded
  flag,     // "name=1" when set
};

enum class Place {
  query,     // before the key pair
  opening,   // a flag opening the key pair
  trailing,  // after the key pair, covered by the digest
  form,      // a POST form field
};

struct Field {
  std::string_view name;
  Type type = Type::integer;
  Place place = Place::query;
};

struct Format {
  std::string_view path;  // "login.php"
  Kind kind;
  std::span<const Field> fields;
  // The fixed answers: the first is success ("" when the answer is a data text), the others
  // refusals.
  std::span<const std::string_view> answers;

  bool signedText() const { return kind != Kind::plain; }
  // The row of field `name`, or nullptr.
  constexpr const Field* field(std::string_view name) const {
    for (const Field& f : fields)
      if (f.name == name) return &f;
    return nullptr;
  }
};

namespace detail {
using enum Type;
using enum Place;

inline constexpr std::string_view kData[] = {"", "-1"};
inline constexpr std::string_view kDataOrError[] = {"", "ERROR"};
inline constexpr std::string_view kText[] = {""};
inline constexpr std::string_view kOk[] = {"OK", "-1"};
inline constexpr std::string_view kChestOk[] = {"OK", "-3"};
inline constexpr std::string_view kRegistered[] = {"", "userAlreadyInUse", "-3"};
inline constexpr std::string_view kRedeemed[] = {"OK", "-1", "-2", "-3", "-4"};

inline constexpr Field kId[] = {{"id"}};
inline constexpr Field kDeviceKey[] = {{"id"}, {"id_d", text}};
inline constexpr Field kUpdateDevice[] = {{"id_device", text}, {"id"}};
inline constexpr Field kSendMail[] = {{"mail", typed}};
inline constexpr Field kRecover[] = {{"id_sha", typed}};
inline constexpr Field kRegisterMail[] = {{"id"}, {"mail", typed}};
inline constexpr Field kFindEnemy[] = {{"id"}, {"elo"}};
inline constexpr Field kFindEnemyArena[] = {{"id"}, {"elo"}, {"id_arena"}};
inline constexpr Field kRegister[] = {{"id_device", text}, {"name", text}};
inline constexpr Field kTournamentJoin[] = {{"id"}, {"deck", text}};
// Every caller sends a few of these, in this order.
inline constexpr Field kUpdateGeneric[] = {{"id"},
                                           {"tprize"},
                                           {"mine"},
                                           {"collection", text},
                                           {"collectionFoil", text},
                                           {"gold"},
                                           {"gem"},
                                           {"dust"},
                                           {"starterOffer"},
                                           {"daily"},
                                           {"deck0", text},
                                           {"deck1", text},
                                           {"elo"},
                                           {"id_enemy"},
                                           {"ID_OS", text},
                                           {"wheel", flag, opening},
                                           {"cardB", flag, trailing},
                                           {"cardRare", flag, trailing},
                                           {"cardEpic", flag, trailing},
                                           {"cardFoil", flag, trailing},
                                           {"forge", flag, trailing},
                                           {"evoMaxLevel", integer, trailing},
                                           {"dest", flag, trailing}};
// The arena prize's save names its found cards foil first.
inline constexpr Field kArenaPrize[] = {{"id"},
                                        {"tprize"},
                                        {"collection", text},
                                        {"collectionFoil", text},
                                        {"gold"},
                                        {"gem"},
                                        {"starterOffer"},
                                        {"cardFoil", flag, trailing},
                                        {"cardRare", flag, trailing},
                                        {"cardEpic", flag, trailing}};
inline constexpr Field kArenaPrev[] = {{"id"}, {"id_arena"}, {"elo"}, {"id_enemy"}, {"deck", text}};
inline constexpr Field kUpdateElo[] = {{"idw"},
                                       {"elow"},
                                       {"idl"},
                                       {"elol"},
                                       {"goldw"},
                                       {"wheelwins"},
                                       {"draw", flag, opening},
                                       {"offline", flag, trailing}};
inline constexpr Field kUpdateEloArena[] = {{"idw"},
                                            {"elow"},
                                            {"id_arena"},
                                            {"idl"},
                                            {"elol"},
                                            {"wheelwins"},
                                            {"deck", text},
                                            {"draw", flag, opening},
                                            {"offline", flag, trailing}};
inline constexpr Field kUpdateWorld[] = {{"id"}, {"world"}, {"stage"}, {"unlocked", flag, opening}};
inline constexpr Field kRedeem[] = {{"id_user"}, {"id_achiev"}, {"gold"}, {"gem"}};
inline constexpr Field kGetChest[] = {
    {"id_user", integer, form}, {"id_chest", integer, form}, {"chest_type", integer, form}};
inline constexpr Field kStartChest[] = {
    {"id_user", integer, form}, {"id_chest", integer, form}, {"hours", integer, form}};
inline constexpr Field kOpenChest[] = {{"id_user", integer, form}, {"id_chest", integer, form}};

}  // namespace detail

// Keys and device.
inline constexpr Format kDeviceKey{"crypt_key_dev.php", Kind::plain, detail::kDeviceKey,
                                   detail::kData};
inline constexpr Format kOpenKey{"crypt_key.php", Kind::plain, {}, detail::kText};
inline constexpr Format kCheckDevice{"check_device.php", Kind::plain, detail::kId, detail::kData};
// Content files.
inline constexpr Format kVersionFile{"version_int.txt", Kind::plain, {}, detail::kText};
inline constexpr Format kWarningFile{"warning.txt", Kind::plain, {}, detail::kText};
inline constexpr Format kNewsFile{"news.txt", Kind::plain, {}, detail::kText};
// Accounts.
inline constexpr Format kLogin{"login.php", Kind::plain, detail::kId, detail::kData};
inline constexpr Format kRegister{"register.php", Kind::openKeyed, detail::kRegister,
                                  detail::kRegistered};
inline constexpr Format kUpdateDevice{"updateDevice.php", Kind::plain, detail::kUpdateDevice,
                                      detail::kOk};
inline constexpr Format kSendMail{"send_mail.php", Kind::plain, detail::kSendMail, detail::kOk};
inline constexpr Format kRecover{"recover.php", Kind::plain, detail::kRecover, detail::kData};
inline constexpr Format kRegisterMail{"register_mail.php", Kind::plain, detail::kRegisterMail,
                                      detail::kOk};
// Profile saves.
inline constexpr Format kUpdateGeneric{"updateGeneric.php", Kind::keyed, detail::kUpdateGeneric,
                                       detail::kOk};
// The deck, evolving, destroying and creating saves and the push registration send the same
// fields device-bound.
inline constexpr Format kDeviceBoundSave{"updateGeneric.php", Kind::deviceBound,
                                         detail::kUpdateGeneric, detail::kOk};
inline constexpr Format kArenaPrize{"updateGeneric.php", Kind::keyed, detail::kArenaPrize,
                                    detail::kOk};
// Enemies and match reports.
inline constexpr Format kFindEnemy{"findEnemy.php", Kind::plain, detail::kFindEnemy,
                                   detail::kDataOrError};
inline constexpr Format kFindEnemyArena{"findEnemyArena.php", Kind::plain, detail::kFindEnemyArena,
                                        detail::kDataOrError};
inline constexpr Format kUpdateArenaPrev{"updateArenaPrev.php", Kind::keyed, detail::kArenaPrev,
                                         detail::kOk};
inline constexpr Format kUpdateElo{"updateElo.php", Kind::keyed, detail::kUpdateElo, detail::kOk};
inline constexpr Format kUpdateEloArena{"updateEloArena.php", Kind::keyed, detail::kUpdateEloArena,
                                        detail::kOk};
// Campaign.
inline constexpr Format kWorldList{"worldV3.php", Kind::plain, detail::kId, detail::kData};
inline constexpr Format kUpdateWorld{"updateWorld.php", Kind::keyed, detail::kUpdateWorld,
                                     detail::kOk};
// Chests.
inline constexpr Format kGetChest{"get_chest.php", Kind::keyed, detail::kGetChest,
                                  detail::kChestOk};
inline constexpr Format kStartChest{"start_chest.php", Kind::keyed, detail::kStartChest,
                                    detail::kChestOk};
inline constexpr Format kOpenChest{"open_chest.php", Kind::keyed, detail::kOpenChest,
                                   detail::kChestOk};
// Achievements.
inline constexpr Format kAchievements{"achiev_V2.php", Kind::plain, detail::kId, detail::kData};
inline constexpr Format kRedeemAchievement{"achiev_redeem_V2.php", Kind::keyed, detail::kRedeem,
                                           detail::kRedeemed};
// Shop, tournaments, ladders, seasons.
inline constexpr Format kShopRotation{"shop_rotation.php", Kind::plain, {}, detail::kText};
inline constexpr Format kTournament{"tournament.php", Kind::plain, {}, detail::kText};
inline constexpr Format kTournamentJoin{"tournament_join.php", Kind::openKeyed,
                                        detail::kTournamentJoin, detail::kOk};
inline constexpr Format kLadder{"ladder.php", Kind::plain, {}, detail::kData};
inline constexpr Format kLadderCountry{"ladder_country.php", Kind::plain, {}, detail::kData};
inline constexpr Format kLastMatches{"lastMatches.php", Kind::plain, detail::kId, detail::kData};
inline constexpr Format kSeasonTimer{"season_timer.php", Kind::plain, {}, detail::kText};

// Every row (the server routes each path).
inline constexpr std::array<const Format*, 34> kAllFormats = {
    &kDeviceKey,     &kOpenKey,         &kCheckDevice,
    &kVersionFile,   &kWarningFile,     &kNewsFile,
    &kLogin,         &kRegister,        &kUpdateDevice,
    &kSendMail,      &kRecover,         &kRegisterMail,
    &kUpdateGeneric, &kDeviceBoundSave, &kArenaPrize,
    &kFindEnemy,     &kFindEnemyArena,  &kUpdateArenaPrev,
    &kUpdateElo,     &kUpdateEloArena,  &kWorldList,
    &kUpdateWorld,   &kGetChest,        &kStartChest,
    &kOpenChest,     &kAchievements,    &kRedeemAchievement,
    &kShopRotation,  &kTournament,      &kTournamentJoin,
    &kLadder,        &kLadderCountry,   &kLastMatches,
    &kSeasonTimer};

}  // namespace protocol::wire
