/*
 * Turns a configuration into a GameServer by running the steps that can fail one after another,
 * stopping at the first failure with the reason in `error`. The order follows what the steps need:
 * the data directory is created before the SQLite path is resolved against it, and the card
 * catalogue is loaded before the stage list is checked against its ids. An empty setting selects
 * the simpler choice: no stage list check, an empty country table, SQLite instead of PostgreSQL,
 * the outbox instead of SMTP. The finished parts are then moved into the server.
 */
#include "services/game-server/server_setup.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "protocol/stage_list.h"

namespace gameserver {

namespace {

// The stage list keeps its rules and names as many worlds as the server lists.
bool checkStageList(const ServerConfig& config, const CardCatalogue& catalogue,
                    std::string* error) {
  if (config.stageList.empty()) return true;
  std::ifstream in(config.stageList, std::ios::binary);
  // The comma expression sets `error` first and then yields false; the refusals below use the same
  // form.
  if (!in) return *error = "cannot read the stage list " + config.stageList, false;
  std::ostringstream text;
  text << in.rdbuf();
  auto problems =
      protocol::stages::check(text.str(), [&](std::int32_t id) { return catalogue.isCard(id); });
  if (!problems.empty())
    return *error = config.stageList + ": " + problems.front() + " (" +
                    std::to_string(problems.size()) + " broken rules; quorlin-sim stages check)",
           false;
  // A list with 8 worlds under a `game.worlds` of 10 refuses the start, although it broke no rule
  // above.
  const int worlds = protocol::stages::worldCount(text.str());
  if (worlds != config.worlds)
    return *error = "game.worlds is " + std::to_string(config.worlds) + " but the stage list " +
                    config.stageList + " holds " + std::to_string(worlds) + " worlds",
           false;
  return true;
}

}  // namespace

std::unique_ptr<GameServer> makeServer(const ServerConfig& config, std::string* error,
                                       Clock clock) {
  std::error_code ec;
  std::filesystem::create_directories(config.dataDir, ec);
  if (ec)
    return *error = "cannot create data directory " + config.dataDir + ": " + ec.message(), nullptr;
  auto catalogue = CardCatalogue::load(config.cardList, error);
  if (!catalogue) return nullptr;
  if (!checkStageList(config, *catalogue, error)) return nullptr;
  CountryTable countries;
  if (!config.ipCountryFile.empty()) {
    auto loaded = CountryTable::load(config.ipCountryFile, error);
    if (!loaded) return nullptr;
    countries = std::move(*loaded);
  }
  auto storage =
      config.storageUrl.empty()
          ? openSqliteStorage(resolvePath(config.dataDir, config.database), error, config.threads)
          : openPostgresStorage(config.storageUrl, error, config.storageConnections);
  if (!storage) return nullptr;
  auto mailer =
      config.smtpUrl.empty()
          ? makeOutboxMailer(resolvePath(config.dataDir, config.outboxDir), config.mailFrom)
          : makeSmtpMailer(config.smtpUrl, config.mailFrom);
  auto server = std::make_unique<GameServer>(config, std::move(*catalogue), std::move(storage),
                                             std::move(mailer), std::move(clock));
  server->setCountries(std::move(countries));
  return server;
}

}  // namespace gameserver
