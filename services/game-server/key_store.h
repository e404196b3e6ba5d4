// One-time request keys. A key is 32 random hexadecimal digits, bound to the account and
// device it was issued for (account 0 and no device for open keys), valid for one request
// within its lifetime. A client whose key is refused takes its usual recovery path.
//
// KeyStore keeps them in memory, for a server that is the only process on its database: a
// restart invalidates the outstanding ones. When more than the limit are outstanding the
// oldest are dropped, open keys (bound to no account) first; open keys fill at most half of
// the limit. SharedKeys keeps them in the shared counters of a database or Redis several processes
// use (shared_state.h), so that a key issued by one is taken once by any. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "services/game-server/shared_state.h"

namespace gameserver {

struct KeyBinding {
  std::int32_t account = 0;  // 0 for an open key
  std::string device;        // "" for an open key
};

class RequestKeys {
 public:
  virtual ~RequestKeys() = default;
  // A new key, "" when it could not be stored.
  virtual std::string issue(KeyBinding binding, std::int64_t now) = 0;
  // Removes `key`; its binding when it was issued and has not expired.
  virtual std::optional<KeyBinding> take(std::string_view key, std::int64_t now) = 0;
  virtual std::size_t outstanding() const = 0;
};

// 32 random hexadecimal digits.
std::string newKeyText();

class KeyStore final : public RequestKeys {
 public:
  KeyStore(int lifetimeSeconds, std::size_t maxKeys);

  std::string issue(KeyBinding binding, std::int64_t now) override;
  std::optional<KeyBinding> take(std::string_view key, std::int64_t now) override;
  std::size_t outstanding() const override;

 private:
  using Order = std::multimap<std::int64_t, std::string>;  // expiry -> key, oldest first
  struct Entry {
    KeyBinding binding;
    Order::iterator place;
  };
  void dropExpired(std::int64_t now);
  void dropOldest(Order& order);

  int lifetime_;
  std::size_t maxKeys_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> keys_;
  Order open_, bound_;  // keys of each kind by expiry
};

class SharedKeys final : public RequestKeys {
 public:
  SharedKeys(SharedCounters& shared, int lifetimeSeconds)
      : shared_(shared), lifetime_(lifetimeSeconds) {}

  std::string issue(KeyBinding binding, std::int64_t now) override;
  std::optional<KeyBinding> take(std::string_view key, std::int64_t now) override;
  std::size_t outstanding() const override { return shared_.outstandingKeys(); }

 private:
  SharedCounters& shared_;
  int lifetime_;
};

}  // namespace gameserver
