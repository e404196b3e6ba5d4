// Keys, device checks, content files, login, registration, device update and mail recovery.
#include <openssl/rand.h>
#include <spdlog/spdlog.h>

#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/game_server.h"
#include "services/game-server/profile_record.h"
#include "services/game-server/signed_write.h"
#include "services/game-server/validation.h"
#include "services/game-server/wire_fields.h"

namespace gameserver {
namespace {

namespace wire = protocol::wire;

// Recovery codes avoid letters and digits that read alike (0/O, 1/I).
std::string newRecoveryCode() {
  static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  unsigned char bytes[10];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random source");
  std::string code;
  for (unsigned char b : bytes) code.push_back(kAlphabet[b % kAlphabet.size()]);
  return code;
}

// A key the storage could not keep is refused like any other ("-1").
std::string orRefusal(std::string key) { return key.empty() ? "-1" : key; }

std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string keyForDevice(GameServer& server, Call& call) {
  WireFields fields(wire::kDeviceKey, call);
  auto id = fields.integer("id");
  const std::string* device = fields.text("id_d");
  if (!id || !device) return "-1";
  std::optional<Profile> profile;
  if (!server.storage().read([&](StorageSession& s) { profile = s.profile(*id); })) return "-1";
  // Keys only for a player's account bound to the asking device; bots are played by the server.
  if (!profile || profile->isBot || profile->device != *device || !isDeviceId(*device)) return "-1";
  return orRefusal(server.keys().issue(KeyBinding{*id, *device}, server.now()));
}

std::string openKey(GameServer& server, Call&) {
  return orRefusal(server.keys().issue(KeyBinding{}, server.now()));
}

std::string checkDevice(GameServer& server, Call& call) {
  WireFields fields(wire::kCheckDevice, call);
  auto id = fields.integer("id");
  if (!id) return "-1";
  std::optional<Profile> profile;
  if (!server.storage().read([&](StorageSession& s) { profile = s.profile(*id); }) || !profile)
    return "-1";
  return profile->device;
}

std::string versionFile(GameServer& server, Call&) { return server.contentFile("version_int.txt"); }
std::string warningFile(GameServer& server, Call&) { return server.contentFile("warning.txt"); }
std::string newsFile(GameServer& server, Call&) { return server.contentFile("news.txt"); }

std::string login(GameServer& server, Call& call) {
  WireFields fields(wire::kLogin, call);
  auto id = fields.integer("id");
  if (!id) return "-1";
  std::optional<Profile> profile;
  // A storage failure is not "-1": on "-1" the login screen forgets the account, while an
  // unreadable record only makes it try again.
  if (!server.storage().recentProfile(*id, profile)) return "Unable to Connect";
  // A bot is no one's account: logging in to one would let the device update take it over.
  if (!profile || profile->isBot) return "-1";
  return profileRecord(*profile, server.now());
}

std::string registerAccount(GameServer& server, Call& call) {
  WireFields fields(wire::kRegister, call);
  if (!signedFor(server, call, 0)) return "-3";
  const std::string* device = fields.text("id_device");
  const std::string* name = fields.text("name");
  if (!device || !name || !isDeviceId(*device) || !isPlayerName(*name)) return "-3";
  std::string answer = "-3";
  bool stored = server.storage().write([&](StorageSession& s) {
    if (s.accountByName(*name)) {
      answer = "userAlreadyInUse";
      return false;
    }
    Profile profile = server.newProfile(*device, *name);
    profile.country = server.countries().lookup(call.request.peer);
    std::int32_t id = s.insertProfile(profile);
    answer = std::to_string(id);
    return true;
  });
  if (stored) spdlog::info("account {} registered", answer);
  return stored || answer == "userAlreadyInUse" ? answer : "-3";
}

std::string updateDevice(GameServer& server, Call& call) {
  WireFields fields(wire::kUpdateDevice, call);
  auto id = fields.integer("id");
  const std::string* device = fields.text("id_device");
  if (!id || !device || !isDeviceId(*device)) return "-1";
  std::optional<Profile> moved;  // the account as it was, when the device changed
  bool ok = server.storage().write([&](StorageSession& s) {
    auto profile = s.profile(*id);
    if (!profile || profile->isBot) return false;
    if (profile->device != *device) {
      moved = profile;
      s.addAudit(AuditEntry{0, server.now(), *id, "device", call.request.peer, profile->device,
                            *device, profile->mail, profile->mail});
    }
    profile->device = *device;
    // The account follows its player: a device elsewhere moves it to that country's ranks.
    if (auto country = server.countries().lookup(call.request.peer); !country.empty())
      profile->country = country;
    s.updateProfile(*profile);
    return true;
  });
  if (!ok) return "-1";
  // The owner hears of the move, so that a stranger's takeover does not go unnoticed. Mail to
  // the outbox would reach nobody, so only a configured SMTP server sends it.
  if (moved && !moved->mail.empty() && !server.config().smtpUrl.empty()) {
    Mail notice{moved->mail, "Quorlin: your account moved to another device",
                "Your Quorlin account " + std::to_string(*id) + " (" + moved->name +
                    ") was moved to another device at " + formatTime(server.now()) +
                    " UTC.\r\nIf that was not you, ask the game's operator to move it back."};
    if (!server.mailer().send(notice))
      spdlog::warn("account {}: the notice of a device move could not be sent", *id);
  }
  return "OK";
}

std::string sendMail(GameServer& server, Call& call) {
  WireFields fields(wire::kSendMail, call);
  const std::string* typed = fields.text("mail");
  if (!typed) return "-1";
  std::string mail = asciiLower(*typed);
  if (!isMailAddress(mail)) return "-1";
  std::string code = newRecoveryCode();
  std::int64_t expires = server.now() + server.config().recoveryCodeMinutes * 60;
  std::optional<std::int32_t> account;
  bool stored = server.storage().write([&](StorageSession& s) {
    account = s.accountByMail(mail);
    if (!account) return false;
    s.putRecoveryCode(code, *account, expires);
    return true;
  });
  if (!stored) return "-1";
  Mail message{mail, "Quorlin account recovery",
               "Your recovery code is " + code + "\r\nType it on the login screen within " +
                   std::to_string(server.config().recoveryCodeMinutes) + " minutes."};
  if (!server.mailer().send(message)) {
    // A code nobody received must not stay usable.
    server.storage().write(
        [&](StorageSession& s) { return s.takeRecoveryCode(code, server.now()), true; });
    return "-1";
  }
  spdlog::info("recovery mail sent for account {}", *account);
  return "OK";
}

std::string recover(GameServer& server, Call& call) {
  WireFields fields(wire::kRecover, call);
  const std::string* typed = fields.text("id_sha");
  if (!typed || typed->empty() || typed->size() > 32) return "-1";
  std::string code = asciiUpper(*typed);
  std::optional<std::int32_t> account;
  server.storage().write([&](StorageSession& s) {
    account = s.takeRecoveryCode(code, server.now());
    if (account)
      if (auto p = s.profile(*account))
        s.addAudit(AuditEntry{0, server.now(), *account, "recovery", call.request.peer, p->device,
                              p->device, p->mail, p->mail});
    return true;  // the code is used up either way
  });
  if (!account) return "-1";
  spdlog::info("account {} recovered by mail", *account);
  return std::to_string(*account);
}

std::string registerMail(GameServer& server, Call& call) {
  WireFields fields(wire::kRegisterMail, call);
  auto id = fields.integer("id");
  const std::string* typed = fields.text("mail");
  if (!id || !typed) return "-1";
  std::string mail = asciiLower(*typed);
  if (!isMailAddress(mail)) return "-1";
  bool ok = server.storage().write([&](StorageSession& s) {
    auto profile = s.profile(*id);
    if (!profile || profile->isBot) return false;
    // One account per address, so that recovery finds exactly one.
    auto owner = s.accountByMail(mail);
    if (owner && *owner != *id) return false;
    if (profile->mail != mail)
      s.addAudit(AuditEntry{0, server.now(), *id, "mail", call.request.peer, profile->device,
                            profile->device, profile->mail, mail});
    profile->mail = mail;
    s.updateProfile(*profile);
    return true;
  });
  return ok ? "OK" : "-1";
}

}  // namespace

void addAccountRoutes(RouteTable& routes) {
  routes.insert({
      {wire::kDeviceKey.path, {keyForDevice, false}},
      {wire::kOpenKey.path, {openKey, false}},
      {wire::kCheckDevice.path, {checkDevice, false}},
      {wire::kVersionFile.path, {versionFile, false}},
      {wire::kWarningFile.path, {warningFile, false}},
      {wire::kNewsFile.path, {newsFile, false}},
      {wire::kLogin.path, {login, false}},
      {wire::kRegister.path, {registerAccount, true}},
      {wire::kUpdateDevice.path, {updateDevice, true}},
      {wire::kSendMail.path, {sendMail, true}},
      {wire::kRecover.path, {recover, true}},
      {wire::kRegisterMail.path, {registerMail, true}},
  });
}

}  // namespace gameserver
