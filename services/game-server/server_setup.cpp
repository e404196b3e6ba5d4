#include "services/game-server/server_setup.h"

#include <filesystem>

namespace gameserver {

std::unique_ptr<GameServer> makeServer(const ServerConfig& config, std::string* error,
                                       Clock clock) {
  std::error_code ec;
  std::filesystem::create_directories(config.dataDir, ec);
  if (ec)
    return *error = "cannot create data directory " + config.dataDir + ": " + ec.message(), nullptr;
  auto catalogue = CardCatalogue::load(config.cardList, error);
  if (!catalogue) return nullptr;
  CountryTable countries;
  if (!config.ipCountryFile.empty()) {
    auto loaded = CountryTable::load(config.ipCountryFile, error);
    if (!loaded) return nullptr;
    countries = std::move(*loaded);
  }
  auto storage =
      openSqliteStorage(resolvePath(config.dataDir, config.database), error, config.threads);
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
