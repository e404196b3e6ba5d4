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
  auto storage =
      openSqliteStorage(resolvePath(config.dataDir, config.database), error, config.threads);
  if (!storage) return nullptr;
  auto mailer =
      config.smtpUrl.empty()
          ? makeOutboxMailer(resolvePath(config.dataDir, config.outboxDir), config.mailFrom)
          : makeSmtpMailer(config.smtpUrl, config.mailFrom);
  return std::make_unique<GameServer>(config, std::move(*catalogue), std::move(storage),
                                      std::move(mailer), std::move(clock));
}

}  // namespace gameserver
