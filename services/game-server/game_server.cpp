#include "services/game-server/game_server.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "protocol/digest.h"
#include "services/game-server/validation.h"

namespace gameserver {
namespace {

constexpr std::string_view kBasePath = "/quorlin_php/";
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kWeek = 7 * kDay;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

std::int64_t systemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string formatTime(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

GameServer::GameServer(ServerConfig config, CardCatalogue catalogue,
                       std::unique_ptr<Storage> storage, std::unique_ptr<Mailer> mailer,
                       Clock clock)
    : config_(std::move(config)),
      catalogue_(std::move(catalogue)),
      storage_(std::move(storage)),
      mailer_(std::move(mailer)),
      clock_(std::move(clock)),
      keys_(config_.keyLifetimeSeconds, config_.maxOutstandingKeys) {
  routes_ = {
      {"crypt_key_dev.php", {&GameServer::keyForDevice, false}},
      {"crypt_key.php", {&GameServer::openKey, false}},
      {"check_device.php", {&GameServer::checkDevice, false}},
      {"version_int.txt", {&GameServer::versionFile, false}},
      {"warning.txt", {&GameServer::warningFile, false}},
      {"news.txt", {&GameServer::newsFile, false}},
      {"login.php", {&GameServer::login, false}},
      {"register.php", {&GameServer::registerAccount, true}},
      {"updateDevice.php", {&GameServer::updateDevice, true}},
      {"send_mail.php", {&GameServer::sendMail, true}},
      {"recover.php", {&GameServer::recover, true}},
      {"register_mail.php", {&GameServer::registerMail, true}},
      {"updateGeneric.php", {&GameServer::updateGeneric, true}},
      {"findEnemy.php", {&GameServer::findEnemy, false}},
      {"findEnemyArena.php", {&GameServer::findEnemyArena, false}},
      {"updateArenaPrev.php", {&GameServer::updateArenaPrev, true}},
      {"updateElo.php", {&GameServer::updateElo, true}},
      {"updateEloArena.php", {&GameServer::updateEloArena, true}},
      {"worldV3.php", {&GameServer::worldList, false}},
      {"updateWorld.php", {&GameServer::updateWorld, true}},
      {"get_chest.php", {&GameServer::getChest, true}},
      {"start_chest.php", {&GameServer::startChest, true}},
      {"open_chest.php", {&GameServer::openChest, true}},
      {"achiev_V2.php", {&GameServer::achievements, false}},
      {"achiev_redeem_V2.php", {&GameServer::redeemAchievement, true}},
      {"shop_rotation.php", {&GameServer::shopRotation, false}},
      {"tournament.php", {&GameServer::tournamentRecord, true}},
      {"tournament_join.php", {&GameServer::tournamentJoin, true}},
      {"ladder.php", {&GameServer::ladder, false}},
      {"ladder_country.php", {&GameServer::ladderCountry, false}},
      {"lastMatches.php", {&GameServer::lastMatches, false}},
      {"season_timer.php", {&GameServer::seasonTimer, false}},
  };
}

Answer GameServer::handle(const Request& request) {
  std::string_view target = request.target;
  auto question = target.find('?');
  std::string_view path = target.substr(0, question);
  if (path.substr(0, kBasePath.size()) != kBasePath) return Answer{404, ""};
  std::string_view endpoint = path.substr(kBasePath.size());
  auto route = routes_.find(endpoint);
  if (route == routes_.end()) return Answer{404, ""};
  try {
    maintainSeasons();
    std::string_view query = question == std::string_view::npos ? "" : target.substr(question + 1);
    Call call{request, route->first, Params::parse(query),
              request.method == "POST" ? Params::parse(request.body) : Params{}};
    return Answer{200, (this->*route->second.handler)(call)};
  } catch (const std::exception& e) {
    // Only the endpoint is named: the target may carry a key and digests.
    spdlog::error("{}: {}", endpoint, e.what());
    return Answer{500, ""};
  }
}

bool GameServer::mayWaitForDisk(std::string_view target) const {
  std::string_view path = target.substr(0, target.find('?'));
  if (path.substr(0, kBasePath.size()) != kBasePath) return false;
  auto route = routes_.find(path.substr(kBasePath.size()));
  return route != routes_.end() && route->second.writes;
}

std::optional<std::int32_t> GameServer::intParam(const Params& params, std::string_view name) {
  const std::string* text = params.find(name);
  if (!text || params.count(name) != 1) return std::nullopt;
  return parseInt32(*text);
}

bool GameServer::flagParam(const Params& params, std::string_view name) {
  const std::string* text = params.find(name);
  return text && *text == "1";
}

std::optional<KeyBinding> GameServer::checkSigned(Call& call) {
  auto refuse = [&](const char* why) -> std::optional<KeyBinding> {
    spdlog::warn("{}: signed request refused: {}", call.endpoint, why);
    return std::nullopt;
  };
  const std::string* key = call.params.find("id_key");
  const std::string* keyDigest = call.params.find("key");
  if (!key || !keyDigest || call.params.count("id_key") != 1 || call.params.count("key") != 1 ||
      call.params.count("crypt") != 1)
    return refuse("key pair or crypt missing or repeated");
  // The key goes first, whatever follows: a tampered request burns its key.
  auto binding = isKeyText(*key) ? keys_.take(*key, now()) : std::nullopt;
  if (!binding) return refuse("unknown, used or expired key");
  std::string text = decodeNonAscii(call.request.target);
  auto at = text.rfind("&crypt=");
  if (at == std::string::npos) return refuse("crypt is not last");
  std::string_view crypt = std::string_view(text).substr(at + 7);
  if (!isKeyText(crypt)) return refuse("crypt is not last");
  if (Utils::GeneratePass(*key, config_.secret) != *keyDigest) return refuse("wrong key digest");
  std::string signedText = config_.publicBase + text.substr(0, at);
  if (Utils::GeneratePass(signedText, config_.secret) != crypt) return refuse("wrong crypt digest");
  return binding;
}

std::optional<KeyBinding> GameServer::signedFor(Call& call, std::int32_t account) {
  auto binding = checkSigned(call);
  if (!binding) return std::nullopt;
  if (binding->account != account) {
    spdlog::warn("{}: key issued for another account", call.endpoint);
    return std::nullopt;
  }
  return binding;
}

std::string GameServer::contentFile(std::string_view name) const {
  std::ifstream in(std::filesystem::path(config_.contentDir) / std::string(name), std::ios::binary);
  if (!in) return "";
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Profile GameServer::newProfile(std::string device, std::string name) const {
  Profile p;
  p.device = std::move(device);
  p.name = std::move(name);
  int entries = std::min(420, catalogue_.size());
  for (int i = 0; i < entries; ++i) {
    int copies = i == 0 ? 2 : (i % 3 == 0 && i <= 42) ? 1 : 0;
    if (i > 0) p.collection += ",";
    p.collection += std::to_string(copies);
  }
  p.deck0 = "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42";
  p.gold = 1000;
  p.created = now();
  p.lastMatch = p.created;
  // Minutes since the last claim and spin beyond the lobby's limits (1440 and 480): the daily
  // prize and the wheel are available from the first visit.
  p.lastDaily = p.created - (24 * 60 + 1) * 60;
  p.lastWheel = p.created - (8 * 60 + 1) * 60;
  return p;
}

std::optional<Tournament> GameServer::currentTournament(StorageSession& session) {
  std::int64_t at = now();
  auto latest = session.latestTournament();
  if (latest && at < latest->start + kWeek) return latest;
  Tournament next;
  next.prizes = config_.tournamentPrizes;
  if (latest) {
    // The schedule continues from the last tournament, types in turn.
    next.start = latest->start + floorDiv(at - latest->start, kWeek) * kWeek;
    next.type = (latest->type + 1) % 7;
  } else {
    std::int64_t k = floorDiv(at - config_.tournamentEpoch, kWeek);
    next.start = config_.tournamentEpoch + k * kWeek;
    next.type = static_cast<int>(((k % 7) + 7) % 7);
  }
  next.id = session.insertTournament(next);
  spdlog::info("tournament {} of type {} starts {}", next.id, next.type, formatTime(next.start));
  return next;
}

std::optional<std::int32_t> GameServer::startTournament(int type) {
  std::optional<std::int32_t> id;
  storage_->write([&](StorageSession& session) {
    Tournament t;
    t.type = type;
    t.start = now();
    t.prizes = config_.tournamentPrizes;
    id = session.insertTournament(t);
    return true;
  });
  return id;
}

int GameServer::seasonNumber(std::int64_t at) const {
  std::int64_t length = config_.seasonDays * kDay;
  return static_cast<int>(
      std::max<std::int64_t>(1, 1 + floorDiv(at - config_.seasonEpoch, length)));
}

std::int64_t GameServer::seasonEnd(std::int64_t at) const {
  return config_.seasonEpoch +
         static_cast<std::int64_t>(seasonNumber(at)) * config_.seasonDays * kDay;
}

void GameServer::maintainSeasons() {
  int current = seasonNumber(now());
  if (current <= appliedSeason_) return;
  std::lock_guard lock(seasonMutex_);
  if (current <= appliedSeason_) return;
  bool ok = storage_->write([&](StorageSession& session) {
    auto stored = session.meta("season");
    // A fresh database starts in the current season without a reset.
    int applied = stored ? parseInt32(*stored).value_or(current) : current;
    for (int season = applied; season < current && season < applied + 12; ++season)
      session.lowerRatingsAbove(config_.seasonResetCap);
    if (applied < current)
      spdlog::info("season {} began: ratings above {} lowered", current, config_.seasonResetCap);
    session.putMeta("season", std::to_string(current));
    return true;
  });
  if (ok) appliedSeason_ = current;
}

}  // namespace gameserver
