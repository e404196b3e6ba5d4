// Fuzzes the game server's request handler with hostile requests. Input: the method on the
// first line ("GET", "POST" or anything; "url GET" goes through the in-process transport's
// handleUrl with the body's fields as a form), the target on the second, the body after it. To
// reach past the key checks the harness fills in what a client would compute:
//   "{KEY}"   -> a fresh open key, "&key=" and its digest;
//   "{DKEY}"  -> the same for a key bound to the account registered at start-up (id 1);
//   a target ending in "&crypt=" gets the digest of the base address + target appended.
// The server lives for the whole process in a temporary data directory; after every request
// it must still answer, and every stored account must still hold only values the
// server accepts at its door (a name, a device, collections and decks that parse, no negative
// currency, chest slots in range): a request that gets one past the checks corrupts the store.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "protocol/digest.h"
#include "services/game-server/game_server.h"
#include "services/game-server/in_process.h"
#include "services/game-server/server_setup.h"
#include "services/game-server/validation.h"

namespace {

constexpr const char* kSecret = "Q7rL2mXv9KpT4wZs8NbC";
constexpr const char* kBase = "http://game.test";

// Every accepted save waits for its commit to reach the disk; in memory that costs nothing and
// the fuzzer keeps its pace.
std::filesystem::path dataRoot() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

struct Fixture {
  std::filesystem::path dir;
  std::int64_t now = 1767225600 + 100 * 86400;
  std::unique_ptr<gameserver::GameServer> server;
  std::string device;

  Fixture() {
    // Refusals are logged per request; at this rate the log would be all the fuzzer does.
    spdlog::set_level(spdlog::level::off);
    dir = dataRoot() / ("quorlin-fuzz-server-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "content");
    std::ofstream xml(dir / "CardList.xml");
    xml << "<?xml version=\"1.0\"?>\n<!DOCTYPE CardList [<!ATTLIST Card id ID #REQUIRED>]>\n"
        << "<CardList>\n";
    for (int id = 0; id < 651; ++id) {
      int family = id / 3;
      int rarity = family < 15 ? 0 : family % 3;
      xml << "<Card id=\"" << id << "\"><Name>Card" << family << "</Name><Image>art</Image><Rarity>"
          << rarity << "</Rarity><Level>" << id % 3
          << "</Level><Life>0</Life><Stats><T>1</T><R>1</R><B>1</B><L>1</L></Stats><Skills/>"
             "</Card>\n";
    }
    xml << "</CardList>\n";
    xml.close();
    std::ofstream(dir / "content" / "version_int.txt") << "44";
    std::ofstream(dir / "content" / "news.txt") << "Title#Text#OFF#";
    gameserver::ServerConfig config;
    config.secret = kSecret;
    config.publicBase = kBase;
    config.dataDir = (dir / "data").string();
    config.contentDir = (dir / "content").string();
    config.cardList = (dir / "CardList.xml").string();
    config.initialBots = 5;
    config.limits.enabled = false;  // the fuzzer sends far more than any player
    std::string error;
    server = gameserver::makeServer(config, &error, [this] { return now; });
    if (!server) std::abort();
    server->upkeep();
    device = "dev100000000001";
    std::string target = "/quorlin_php/register.php?id_device=" + device + "&name=Fuzz" +
                         keyPair(get("/quorlin_php/crypt_key.php"));
    // An empty answer means the registration did not go through: nothing deep gets reached.
    if (get(sign(target)).empty()) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(
          dataRoot() / ("quorlin-fuzz-server-" + std::to_string(::getpid())), ec);
    });
  }

  std::string get(const std::string& target) {
    return server->handle(gameserver::Request{"GET", target, "", "127.0.0.1"}).body;
  }
  static std::string keyPair(const std::string& key) {
    return "&id_key=" + key + "&key=" + Utils::GeneratePass(key, kSecret);
  }
  static std::string sign(const std::string& target) {
    return target + "&crypt=" + Utils::GeneratePass(std::string(kBase) + target, kSecret);
  }
  std::string accountKey() { return get("/quorlin_php/crypt_key_dev.php?id=1&id_d=" + device); }
};

std::vector<std::string> splitAt(const std::string& text, char by) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::size_t start = 0;
  for (auto at = text.find(by); at != std::string::npos; at = text.find(by, start)) {
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  out.push_back(text.substr(start));
  return out;
}

void replaceFirst(std::string& text, std::string_view marker, const std::string& with) {
  auto at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), with);
}

void checkProfile(const gameserver::Profile& p, const gameserver::CardCatalogue& catalogue) {
  using namespace gameserver;
  int cards = static_cast<int>(catalogue.size());
  bool sound = isPlayerName(p.name) && isDeviceId(p.device) &&
               parseCollection(p.collection, cards) && parseCollection(p.collectionFoil, cards) &&
               parseDeck(p.deck0, catalogue) && parseDeck(p.deck1, catalogue) && p.gold >= 0 &&
               p.gem >= 0 && p.dust >= 0 && (p.mail.empty() || isMailAddress(p.mail));
  for (const ChestSlot& slot : p.chests)
    sound = sound && slot.status >= 0 && slot.status <= 2 && slot.type >= 0 && slot.type <= 3;
  if (!sound) {
    std::fprintf(stderr, "account %d holds a value the server refuses at its door\n", p.id);
    std::abort();
  }
}

void checkStore(gameserver::GameServer& server) {
  bool ok = server.storage().read([&](gameserver::StorageSession& s) {
    // The start-up account (the one signed requests reach) and the newest: checking every
    // account would grow slower with each registration the fuzzer makes.
    std::int32_t newest = s.countProfiles(false) + s.countProfiles(true);
    for (std::int32_t id : {1, newest - 1, newest})
      if (auto p = s.profile(id)) checkProfile(*p, server.catalogue());
  });
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto firstEnd = input.find('\n');
  if (firstEnd == std::string_view::npos) return 0;
  auto secondEnd = input.find('\n', firstEnd + 1);
  gameserver::Request request;
  request.method = std::string(input.substr(0, firstEnd));
  request.target = std::string(input.substr(firstEnd + 1, secondEnd == std::string_view::npos
                                                              ? std::string_view::npos
                                                              : secondEnd - firstEnd - 1));
  if (secondEnd != std::string_view::npos) request.body = std::string(input.substr(secondEnd + 1));
  request.peer = "10.0.0.1";

  if (request.target.find("{KEY}") != std::string::npos) {
    std::string key = fixture.get("/quorlin_php/crypt_key.php");
    replaceFirst(request.target, "{KEY}", key + "&key=" + Utils::GeneratePass(key, kSecret));
  }
  if (request.target.find("{DKEY}") != std::string::npos) {
    std::string key = fixture.accountKey();
    replaceFirst(request.target, "{DKEY}", key + "&key=" + Utils::GeneratePass(key, kSecret));
  }
  constexpr std::string_view kCrypt = "&crypt=";
  if (request.target.size() >= kCrypt.size() &&
      request.target.compare(request.target.size() - kCrypt.size(), kCrypt.size(), kCrypt) == 0) {
    std::string unsigned_ = request.target.substr(0, request.target.size() - kCrypt.size());
    request.target = Fixture::sign(unsigned_);
  }

  gameserver::Answer answer;
  constexpr std::string_view kUrl = "url ";
  if (request.method.compare(0, kUrl.size(), kUrl) == 0) {
    // Through the in-process transport: a whole URL, the body's "a=1&b=2" as form fields.
    std::vector<std::pair<std::string, std::string>> form;
    for (const std::string& piece : splitAt(request.body, '&')) {
      auto eq = piece.find('=');
      form.emplace_back(piece.substr(0, eq), eq == std::string::npos ? "" : piece.substr(eq + 1));
    }
    answer = gameserver::handleUrl(*fixture.server, request.method.substr(kUrl.size()),
                                   kBase + request.target, form);
  } else {
    answer = fixture.server->handle(request);
  }
  (void)fixture.server->mayWaitForDisk(request.target);
  if (answer.status < 100 || answer.status > 599) std::abort();
  fixture.now += 7;

  // The server keeps working after any request.
  // (A read that keeps nothing: a key issued per input would make every input look like a
  // leak candidate and LeakSanitizer would scan the heap each time.)
  if (fixture.get("/quorlin_php/check_device.php?id=1").empty()) std::abort();
  checkStore(*fixture.server);
  return 0;
}
