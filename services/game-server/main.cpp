// quorlin-server: the game server. Serves by default; the admin subcommands work on the same
// database and content folder. Settings come from a TOML file (config/quorlin-server.toml by
// default) with flags over it.
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "services/game-server/admin.h"
#include "services/game-server/admin_console/console.h"
#include "services/game-server/admin_settings.h"
#include "services/game-server/config.h"
#include "services/game-server/http_front.h"
#include "services/game-server/server_setup.h"
#include "services/game-server/sqlite_backup.h"
#include "services/game-server/upkeep.h"
#include "services/metrics/admin_listener.h"
#include "services/room-service/match_recorder.h"
#include "services/room-service/websocket_front.h"

namespace {

using namespace gameserver;

// Where the Debian package keeps the settings (docs/operating.md).
constexpr const char* kInstalledConfig = "/etc/quorlin/quorlin-server.toml";

// Blocks SIGINT and SIGTERM in the calling thread and every thread it starts later; the set.
sigset_t blockStopSignals() {
  // SIG_BLOCK adds to the mask, so a second call changes nothing. main() calls this before other
  // threads start, and serve() calls it again to get the set its waiter needs.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

// The room service's figures as series of the server's registry, set at each of its ticks;
// `node` holds the node's counters once the service runs, when it is one node of several.
using NodeFigures = std::shared_ptr<std::atomic<const roomservice::NodeStats*>>;
// Looks the series up once and returns a sink that only sets values. The sink keeps references
// into `registry`, which must therefore outlive the room service, and shares ownership of `node`.
roomservice::WebSocketFront::StatsSink roomFigures(metrics::Registry& registry, NodeFigures node) {
  auto& connections = registry.gauge("quorlin_room_connections",
                                     "Open connections of the room service (WebSocket)");
  auto& sessions = registry.gauge("quorlin_room_players",
                                  "Players the room service knows, connected or keeping a place");
  auto& rooms = registry.gauge("quorlin_rooms_open", "Rooms open in the room service");
  auto& messages = registry.counter("quorlin_room_messages_total",
                                    "Messages the room service received from its clients");
  auto& redisUp = registry.gauge("quorlin_room_redis_up",
                                 "1 while the room directory's Redis answers (room service nodes)");
  auto& outages = registry.counter("quorlin_room_redis_outages_total",
                                   "Times the room directory's Redis became unreachable");
  auto& nodes = registry.gauge("quorlin_room_nodes", "Other live room service nodes known");
  auto& remoteRooms = registry.gauge("quorlin_room_remote_rooms", "Rooms of other nodes listed");
  auto& forwarded = registry.counter("quorlin_room_forwarded_messages_total",
                                     "Client messages forwarded to rooms of other nodes");
  // The sink holds the registry's series themselves, not these local names.
  struct Series {
    // The initialiser below fills these members by position: six gauges, then three counters. Two
    // gauges swapped there would still compile and report under each other's names.
    metrics::Gauge &connections, &sessions, &rooms, &redisUp, &nodes, &remoteRooms;
    metrics::Counter &messages, &outages, &forwarded;
  };
  return [s = Series{connections, sessions, rooms, redisUp, nodes, remoteRooms, messages, outages,
                     forwarded},
          node](const roomservice::HubStats& stats) {
    s.connections.set(static_cast<double>(stats.connections));
    s.sessions.set(static_cast<double>(stats.sessions));
    s.rooms.set(static_cast<double>(stats.rooms));
    // Counters are set here, not added to, so the figures passed in have to be running totals.
    s.messages.set(stats.messages);
    // The pointer is null until serve() stores it after the service has started, and ticks before
    // that leave the node series untouched. It is loaded again at each tick, so no restart of the
    // sink is needed.
    if (const roomservice::NodeStats* n = node->load()) {
      s.redisUp.set(n->redisUp ? 1 : 0);
      s.outages.set(n->redisOutages);
      s.nodes.set(static_cast<double>(n->nodes.load()));
      s.remoteRooms.set(static_cast<double>(n->remoteRooms.load()));
      s.forwarded.set(n->forwardedMessages);
    }
  };
}

// The operators' listener: /metrics always, the console when a token is set.
std::unique_ptr<metrics::AdminListener> startAdmin(GameServer& server, const AdminSettings& admin,
                                                   std::string* error) {
  // Stays an empty handler when no token is set; the listener then starts with /metrics alone.
  metrics::AdminHandler console;
  if (admin.token.empty()) {
    spdlog::info("operator console off: no admin.token or admin.token_file set");
  } else {
    // The name before :: is looked up among namespaces and types only, so the local `console` does
    // not hide the namespace here.
    auto shared = std::make_shared<console::Console>(
        server, console::ConsoleOptions{admin.token, admin.sessionMinutes});
    // The captured pointer keeps the console alive as long as the handler, and copies of the
    // handler share the one console with its state.
    console = [shared](const metrics::AdminRequest& request) { return shared->handle(request); };
  }
  // `console` is moved from here, which is why the log line below asks admin.token whether the
  // console is on.
  auto listener = metrics::AdminListener::start(admin.listenAddress, admin.port, server.metrics(),
                                                std::move(console), error);
  // Logs the port from the listener, not from the settings, because port 0 there means any free
  // one. On failure the null pointer goes back to serve(), which logs `error`.
  if (listener)
    spdlog::info("admin listener on {}:{} (/metrics{})", admin.listenAddress, listener->port(),
                 admin.token.empty() ? "" : " and the operator console");
  return listener;
}

// Runs until a stop signal and returns the exit status: 1 when a listener or the room service
// cannot start, 0 after a stop. The locals are destroyed in reverse order, so their order of
// declaration is also the order of shutdown: the admin listener goes before the room service, that
// before the recorder, and the front last of these.
int serve(GameServer& server, const ServerConfig& config, const roomservice::RoomSettings& rooms,
          const AdminSettings& admin) {
  // A fresh server gets bot players, so that ranked play finds an enemy from the start (once,
  // of several processes starting together on one database).
  server.exclusively("bots", [&] {
    // -1 stands for "not known": if the read does not get to set it, the test for 0 fails and no
    // bots are added to a database that may have some.
    std::int32_t bots = -1;
    server.storage().read([&](StorageSession& s) { bots = s.countProfiles(true); });
    if (bots == 0 && config.initialBots > 0) {
      bool ok = false;
      // The fixed seed 1 is also the default of the seed-bots command. The returned text is logged
      // whatever `ok` says, and the server starts in either case.
      spdlog::info("{}", seedBots(server, config.initialBots, 1, ok));
    }
  });
  // The content files are read per request; a missing folder would answer every version
  // check with an empty text, so say so at once.
  std::error_code unreadable;
  // The overload with an error code does not throw, so an unreadable folder ends in the warning
  // too.
  if (!std::filesystem::exists(std::filesystem::path(config.contentDir) / "version_int.txt",
                               unreadable))
    spdlog::warn("no version_int.txt in the content folder {}", config.contentDir);
  int descriptors = raiseDescriptorLimit();
  // A result of 0 or less gives no warning, as there is no usable number to show. 1024 warns, 4096
  // does not.
  if (descriptors > 0 && descriptors < 4096)
    spdlog::warn("only {} open files allowed: raise the hard limit (ulimit -Hn) for more clients",
                 descriptors);
  HttpFront front(server, config);
  std::string error;
  // The port is taken before the room service, the admin listener and the waiter start, so a port
  // already in use ends the start early. Requests are served from front.run() below.
  if (!front.listen(&error)) {
    spdlog::error("{}", error);
    return 1;
  }
  // SIGINT and SIGTERM are taken by one thread that stops the front cleanly.
  sigset_t signals = blockStopSignals();
  // The room service runs on its own thread (started with the signals blocked, so they reach
  // the waiter below) and listener, and stops when serve() returns.
  // The room service hands the record of every online match to the game server's storage.
  roomservice::MatchRecorder recorder(
      [&server](const matchrecord::RoomRecord& record) { server.roomRecords().keep(record); },
      [] {
        // A steady clock only moves forward: neither a change of the system time nor
        // --clock-offset shifts these milliseconds.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
      },
      [&server] { return server.now(); });
  std::unique_ptr<roomservice::RoomServiceThread> roomService;  // stops before the recorder goes
  if (rooms.enabled) {
    // Breaks a circle: the sink has to be passed to start(), but the node's figures exist only
    // once start() has returned. Both sides share this atomic, empty at first.
    auto node = std::make_shared<std::atomic<const roomservice::NodeStats*>>(nullptr);
    roomService = roomservice::RoomServiceThread::start(rooms, &error, &recorder,
                                                        roomFigures(server.metrics(), node));
    if (!roomService) {
      spdlog::error("{}", error);
      return 1;
    }
    // From the next tick on the sink reads these figures. They belong to the room service, whose
    // ticks are also what calls the sink.
    node->store(roomService->nodeStats());
    spdlog::info("room service listening on {}:{}", rooms.listenAddress, roomService->port());
  }
  std::unique_ptr<metrics::AdminListener> adminListener;  // stops before the server goes
  // The listener is started inside the condition, so with admin.enabled false nothing starts and
  // no error arises. This is the last early return: once the waiter thread below exists, leaving
  // without joining it would terminate the process.
  if (admin.enabled && !(adminListener = startAdmin(server, admin, &error))) {
    spdlog::error("{}", error);
    return 1;
  }
  // Captures by reference are valid here because the thread is joined before `signals` and `front`
  // go out of scope.
  std::thread waiter([&] {
    int received = 0;
    // sigwait() takes a signal that is pending, which requires it to be blocked in every thread;
    // otherwise its default action could end the process first.
    sigwait(&signals, &received);
    spdlog::info("signal {}: stopping", received);
    front.stop();
  });
  // Season resets and the tournament schedule, checked now and every few seconds.
  UpkeepTimer upkeep(server, std::chrono::seconds(5));
  // The port is again the one actually bound, which matters when the settings ask for port 0.
  spdlog::info("quorlin-server listening on {}:{} for {}", config.listenAddress, front.port(),
               config.publicBase);
  // Blocks this thread until the waiter calls front.stop() or the front ends by itself.
  front.run();
  // If run() ended without a signal, the waiter still sits in sigwait() and join() would never
  // return; this wakes it. The signal is blocked in that thread, so it cannot kill the process. If
  // the waiter has already finished, the handle stays valid until the join.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return 0;
}

// A command's result goes to standard output with status 0, a failure to standard error with
// status 1, so scripts can tell them apart without reading the text.
int report(const std::string& text, bool ok) {
  (ok ? std::cout : std::cerr) << text << "\n";
  return ok ? 0 : 1;
}

}  // namespace

// Declares all flags and commands, parses them, then lays the flags over the settings file and
// validates the result. Backup and restore run next, without a server; the other commands get one,
// and with no command the process serves. Status 2 means unusable settings, 1 a failed command or
// start.
int main(int argc, char** argv) {
  CLI::App app{"quorlin-server: the Quorlin game server"};
  std::string configPath = "config/quorlin-server.toml";
  // The path is chosen in this order: --config, the environment variable, the file in the working
  // directory, the installed one. If neither file exists the first path stays, and loadConfig()
  // gets it. A variable that is set but empty still counts as set.
  if (const char* env = std::getenv("QUORLIN_SERVER_CONFIG"))
    configPath = env;
  else if (std::error_code ec; !std::filesystem::exists(configPath, ec) &&
                               std::filesystem::exists(kInstalledConfig, ec))
    configPath = kInstalledConfig;  // the package's settings, for admin commands run anywhere
  // Parsing overwrites configPath only when the flag is given, so the choice made above serves as
  // its default.
  app.add_option("-c,--config", configPath, "settings file (TOML)");
  // Optional values tell a flag that was not given from one given with a plain value: --room-port
  // 0 overrides the file, no --room-port leaves it alone.
  std::optional<std::string> listen, publicBase, secret, dataDir, database, storageUrl, content,
      cardList, stageList, smtp, outbox, level;
  std::optional<int> port, threads, roomPort;
  // These can only switch something off. Without the flag the settings file decides, and no flag
  // here turns on what the file disables.
  bool noRooms = false, noAdmin = false;
  std::optional<int> adminPort;
  std::optional<std::string> adminTokenFile;
  app.add_option("--listen", listen, "listen address");
  app.add_option("--port", port, "listen port");
  app.add_option("--threads", threads, "event loop threads");
  app.add_option("--public-base", publicBase, "scheme and host the clients sign with");
  app.add_option("--secret", secret, "shared 20-character request secret");
  app.add_option("--data-dir", dataDir, "data directory");
  app.add_option("--database", database, "database file (relative to the data directory)");
  app.add_option("--storage-url", storageUrl, "postgresql://... to use PostgreSQL (\"\": SQLite)");
  app.add_option("--content", content, "content folder (version_int.txt, warning.txt, news.txt)");
  app.add_option("--card-list", cardList, "card catalogue (CardList.xml)");
  app.add_option("--stage-list", stageList, "campaign stage list (StageList.txt)");
  app.add_option("--smtp-url", smtp, "SMTP server for recovery mails (else the outbox)");
  app.add_option("--outbox", outbox, "outbox folder for mails (relative to the data directory)");
  app.add_option("--log-level", level, "trace, debug, info, warn, error or off");
  app.add_option("--room-port", roomPort, "room service port (0: any free one)");
  app.add_flag("--no-rooms", noRooms, "run without the room service");
  std::vector<std::string> trustedProxies;
  app.add_option("--trusted-proxy", trustedProxies,
                 "a reverse proxy (address or network) whose X-Forwarded-For is taken; repeatable");
  app.add_option("--admin-port", adminPort, "admin listener port: /metrics, console (0: any)");
  app.add_option("--admin-token-file", adminTokenFile, "file holding the operator console's token");
  app.add_flag("--no-admin", noAdmin, "run without the admin listener");
  bool noRateLimits = false;
  app.add_flag("--no-rate-limits", noRateLimits,
               "serve without request rate limits (load tests from one address)");

  // The app owns its subcommands, and the pointer is kept because `*seed` is true after parsing
  // when the command was on the command line. The dispatch at the end tests each command this way.
  auto* seed = app.add_subcommand("seed-bots", "create bot players with decks");
  int botCount = 50;
  std::uint64_t botSeed = 1;
  seed->add_option("count", botCount, "how many")->capture_default_str();
  seed->add_option("--seed", botSeed, "random seed")->capture_default_str();
  auto* tournament = app.add_subcommand("start-tournament", "start a tournament now");
  int tournamentType = 0;
  tournament->add_option("type", tournamentType, "tournament type 0..6")->required();
  // Tournaments and seasons: each command works on the stored calendar, which a serving
  // server reads at its next request.
  auto* tournaments = app.add_subcommand("tournament", "schedule, list, show, close, pay");
  // Exactly one inner command is required. Without this rule a bare "tournament" would match none
  // of the tests at the end and fall through to serve().
  tournaments->require_subcommand(1);
  auto* tSchedule = tournaments->add_subcommand("schedule", "schedule a tournament");
  int scheduleType = 0;
  // Left empty when not given, which is passed on as it is; the texts are parsed only after the
  // server has been made.
  std::optional<std::string> scheduleStart, schedulePrizes;
  tSchedule->add_option("type", scheduleType, "tournament type 0..6")->required();
  tSchedule->add_option("--start", scheduleStart, "\"YYYY-MM-DD HH:MM:SS\" UTC (default: now)");
  tSchedule->add_option("--prizes", schedulePrizes, "seven prizes a,b,c,d,e,f,g");
  auto* tList = tournaments->add_subcommand("list", "list the tournaments, latest first");
  // One variable serves show, close and pay, as only one of them can be given at a time.
  std::int32_t tournamentId = 0;
  auto* tShow = tournaments->add_subcommand("show", "phases and standings of a tournament");
  tShow->add_option("id", tournamentId)->required();
  auto* tClose = tournaments->add_subcommand("close", "end a tournament's open phase now");
  tClose->add_option("id", tournamentId)->required();
  auto* tPay = tournaments->add_subcommand("pay", "pay every prize left uncollected");
  tPay->add_option("id", tournamentId)->required();
  auto* seasons = app.add_subcommand("season", "show, roll, set-end");
  seasons->require_subcommand(1);
  auto* sShow = seasons->add_subcommand("show", "the current season");
  auto* sRoll = seasons->add_subcommand("roll", "start the next season now (its reset applied)");
  auto* sEnd = seasons->add_subcommand("set-end", "move the current season's end");
  std::string seasonEndText;
  sEnd->add_option("time", seasonEndText, "\"YYYY-MM-DD HH:MM:SS\" UTC")->required();
  auto* news = app.add_subcommand("set-news", "set the news record");
  // The four values are positional and fill in this order, so a link can only be given after a
  // button label.
  std::string newsTitle, newsText, newsButton = "OFF", newsLink;
  news->add_option("title", newsTitle)->required();
  news->add_option("text", newsText)->required();
  news->add_option("button", newsButton, "button label, OFF for none")->capture_default_str();
  news->add_option("link", newsLink);
  auto* warning = app.add_subcommand("set-warning", "set the notice text (empty: none)");
  // Not required: the command without a text leaves this empty and thereby removes the notice.
  std::string warningText;
  warning->add_option("text", warningText);
  auto* version = app.add_subcommand("set-version", "set the lowest accepted client version");
  int versionNumber = 44;
  version->add_option("number", versionNumber)->required();
  auto* create = app.add_subcommand("create-player", "create a player account (for testers)");
  std::string createName;
  create->add_option("name", createName)->required();
  // Applies to admin commands as well as to serving, since both get their server from the same
  // makeServer() call. With 3600 the server's clock runs one hour ahead.
  std::int64_t clockOffset = 0;
  app.add_option("--clock-offset", clockOffset,
                 "seconds added to the server's clock (testers: chest timers, seasons)");
  auto* show = app.add_subcommand("show-player", "show one account");
  // Shared by every command that takes an account id.
  std::int32_t playerId = 0;
  show->add_option("id", playerId)->required();
  auto* audit = app.add_subcommand("audit", "show an account's device moves, mail and recovery");
  audit->add_option("id", playerId)->required();
  auto* revert =
      app.add_subcommand("revert-device", "move an account back to the device before its move");
  revert->add_option("id", playerId)->required();
  auto* chest = app.add_subcommand("grant-chest",
                                   "put a chest into an account's first free slot (for testers)");
  chest->add_option("id", playerId)->required();
  auto* rating = app.add_subcommand("set-rating", "set an account's rating (for testers)");
  rating->add_option("id", playerId)->required();
  std::int32_t ratingValue = 0;
  rating->add_option("rating", ratingValue)->required();
  auto* ledger = app.add_subcommand("ledger", "show an account's changes of currency and cards");
  ledger->add_option("id", playerId)->required();
  auto* grant = app.add_subcommand("grant", "give an account gold, gems or dust (negative: take)");
  grant->add_option("id", playerId)->required();
  // An amount not given stays 0 and so asks for no change of that currency.
  std::int32_t grantGold = 0, grantGems = 0, grantDust = 0;
  grant->add_option("--gold", grantGold);
  grant->add_option("--gems", grantGems);
  grant->add_option("--dust", grantDust);
  std::string grantReason;
  grant->add_option("--reason", grantReason, "why, kept as the ledger row's note");
  auto* setPlayerCommand = app.add_subcommand(
      "set-player", "set an account's balances, progress and counters (testers)");
  setPlayerCommand->add_option("id", playerId)->required();
  PlayerSettings playerSettings;
  // Sized before the options are added: each option keeps a reference to its element, and a later
  // resize could move the elements away from under it.
  playerSettings.values.resize(playerFields().size());
  // The flags come from the table of fields, so values[i] always belongs to playerFields()[i], and
  // a field added to the table gets its flag here without further code.
  for (std::size_t i = 0; i < playerFields().size(); ++i)
    setPlayerCommand->add_option("--" + std::string(playerFields()[i].flag),
                                 playerSettings.values[i], std::string(playerFields()[i].meaning));
  setPlayerCommand->add_flag("--wheel-due", playerSettings.wheelDue,
                             "the last wheel spin moves 8 hours 1 minute into the past");
  setPlayerCommand->add_flag("--daily-due", playerSettings.dailyDue,
                             "the last daily claim moves 24 hours 1 minute into the past");
  auto* exportRoom =
      app.add_subcommand("export-match", "write the record of a room's match (JSON)");
  std::string exportName, exportPath;
  exportRoom->add_option("room", exportName, "the room's name, as the match history gives it")
      ->required();
  exportRoom->add_option("--out", exportPath, "file to write (default match-ROOM.json)");
  auto* backup = app.add_subcommand(
      "backup", "copy the SQLite database to FILE while the server runs (online backup)");
  // The file to write for backup, the file to read for restore.
  std::string backupPath;
  backup->add_option("file", backupPath, "the copy to write (must not exist)")->required();
  auto* restore = app.add_subcommand(
      "restore", "replace the SQLite database with a backup (stop the server first)");
  // The existence check runs during parsing, so a mistyped name is turned down before any database
  // is touched.
  restore->add_option("file", backupPath, "a file written by backup")
      ->required()
      ->check(CLI::ExistingFile);
  // Returns from main() on --help and on parse errors, with the status CLI11 chooses. The bound
  // variables hold their defaults up to here and must not be read earlier.
  CLI11_PARSE(app, argc, argv);

  std::string error;
  auto config = loadConfig(configPath, &error);
  if (!config) {
    std::cerr << "quorlin-server: " << error << "\n";
    return 2;
  }
  // Generic in both parameters, because the fields are numbers as well as texts. A flag that was
  // not given leaves the value of the file.
  auto set = [](auto& field, const auto& flag) {
    if (flag) field = *flag;
  };
  set(config->listenAddress, listen), set(config->port, port), set(config->threads, threads);
  set(config->publicBase, publicBase), set(config->secret, secret), set(config->dataDir, dataDir);
  set(config->database, database), set(config->storageUrl, storageUrl);
  set(config->contentDir, content);
  set(config->cardList, cardList), set(config->stageList, stageList);
  set(config->smtpUrl, smtp), set(config->outboxDir, outbox);
  set(config->logLevel, level);
  if (noRateLimits) config->limits.enabled = false;
  // The addresses given as flags replace the file's list as a whole; they are not added to it.
  if (!trustedProxies.empty()) config->trustedProxies = trustedProxies;
  // Runs after the flags are laid over the file, so both sources go through the same checks. An
  // empty text means no problem.
  if (auto problem = validateConfig(*config); !problem.empty()) {
    std::cerr << "quorlin-server: " << problem << "\n";
    return 2;
  }
  // Room and admin settings are read from the same file and checked before any command runs, so an
  // error in them also stops a command such as "season show".
  auto rooms = roomservice::loadRoomSettings(configPath, &error);
  if (!rooms) {
    std::cerr << "quorlin-server: " << error << "\n";
    return 2;
  }
  set(rooms->port, roomPort);
  // Set before the validation, which thus sees the settings as they will be used.
  if (noRooms) rooms->enabled = false;
  if (auto problem = roomservice::validateRoomSettings(*rooms); !problem.empty()) {
    std::cerr << "quorlin-server: " << problem << "\n";
    return 2;
  }
  auto admin = loadAdminSettings(configPath, &error);
  if (!admin) {
    std::cerr << "quorlin-server: " << error << "\n";
    return 2;
  }
  set(admin->port, adminPort), set(admin->tokenFile, adminTokenFile);
  if (adminTokenFile) admin->token.clear();  // the flag's file replaces the settings' token
  if (noAdmin) admin->enabled = false;
  // Has to follow the flags above, so that it works with the token file given on the command line
  // and not with the token of the settings.
  if (auto problem = resolveAdminToken(*admin); !problem.empty()) {
    std::cerr << "quorlin-server: " << problem << "\n";
    return 2;
  }
  // Messages logged before this line are filtered by spdlog's default level, not by the configured
  // one.
  spdlog::set_level(spdlog::level::from_str(config->logLevel));
  // A serving process waits for its stop signals on one thread (serve()); they are blocked
  // before the storage and the front start theirs, else one of those would take the signal
  // and the process would die of it instead of stopping cleanly.
  if (app.get_subcommands().empty()) blockStopSignals();
  // Each command receives this by reference and reports failure through it; report() turns it into
  // the exit status.
  bool ok = true;
  // The command's text is computed before `ok` is read.
  auto finish = [&ok](const std::string& text) { return report(text, ok); };
  // Both work on the database file itself, before any server has opened it.
  std::string databasePath = resolvePath(config->dataDir, config->database);
  // With a storage URL set, the data is not in the file databasePath names, so both commands stop
  // here and leave that file alone.
  if ((*backup || *restore) && !config->storageUrl.empty())
    return report(
        "the data is in PostgreSQL (storage.url): back it up with pg_dump and restore "
        "it with pg_restore (docs/operating.md)",
        false);
  if (*backup) return finish(backupDatabase(databasePath, backupPath, ok));
  // Both calls take the source first and the target second, so the two paths change places between
  // backup and restore.
  if (*restore) return finish(restoreDatabase(backupPath, databasePath, ok));

  // An offset of 0 leaves the choice of clock to makeServer(); any other value passes a clock that
  // adds it to the system's seconds. The lambda holds its own copy of the offset.
  auto server =
      clockOffset == 0
          ? makeServer(*config, &error)
          : makeServer(*config, &error, [clockOffset] { return systemSeconds() + clockOffset; });
  if (!server) {
    std::cerr << "quorlin-server: " << error << "\n";
    return 1;
  }
  // The first command that matches returns, so a run carries out one command, and serve() is
  // reached only when none was given.
  if (*seed) return finish(seedBots(*server, botCount, botSeed, ok));
  if (*tournament) return finish(startTournamentNow(*server, tournamentType, ok));
  if (*tSchedule) {
    std::optional<std::int64_t> start;
    std::optional<std::array<int, 7>> prizes;
    // Parses only when the flag was given, so an empty `start` after this line means that no time
    // was asked for. Both texts are checked before anything is scheduled.
    if (scheduleStart && !(start = parseTime(*scheduleStart)))
      return report("--start must be \"YYYY-MM-DD HH:MM:SS\" (UTC)", false);
    if (schedulePrizes && !(prizes = parsePrizes(*schedulePrizes)))
      return report("--prizes must be seven whole numbers a,b,c,d,e,f,g", false);
    return finish(scheduleTournamentCommand(*server, scheduleType, start, prizes, ok));
  }
  if (*tList) return finish(listTournaments(*server, ok));
  if (*tShow) return finish(showTournament(*server, tournamentId, ok));
  if (*tClose) return finish(closeTournamentCommand(*server, tournamentId, ok));
  if (*tPay) return finish(payTournamentCommand(*server, tournamentId, ok));
  if (*sShow) return finish(showSeason(*server, ok));
  if (*sRoll) return finish(rollSeasonCommand(*server, ok));
  if (*sEnd) return finish(setSeasonEndCommand(*server, seasonEndText, ok));
  if (*news) return finish(setNews(*server, newsTitle, newsText, newsButton, newsLink, ok));
  // The notice and the lowest client version are files of the content folder. These are read per
  // request, so a serving process on the same folder picks the change up without a restart.
  if (*warning) return finish(writeContentFile(*server, "warning.txt", warningText, ok));
  if (*version)
    return finish(writeContentFile(*server, "version_int.txt", std::to_string(versionNumber), ok));
  if (*create) return finish(createPlayer(*server, createName, ok));
  if (*show) return finish(showPlayer(*server, playerId, ok));
  if (*chest) return finish(grantChest(*server, playerId, ok));
  if (*rating) return finish(setRating(*server, playerId, ratingValue, ok));
  if (*audit) return finish(showAudit(*server, playerId, ok));
  if (*revert) return finish(revertDevice(*server, playerId, ok));
  if (*ledger) return finish(showLedger(*server, playerId, ok));
  if (*grant)
    return finish(
        grantCurrency(*server, playerId, grantGold, grantGems, grantDust, ok, grantReason));
  if (*setPlayerCommand) return finish(setPlayer(*server, playerId, playerSettings, ok));
  if (*exportRoom) return finish(exportMatch(*server, exportName, exportPath, ok));
  return serve(*server, *config, *rooms, *admin);
}
