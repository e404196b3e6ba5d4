// One-time request keys. A key is 32 random hexadecimal digits, bound to the account and
// device it was issued for (account 0 and no device for open keys), valid for one request
// within its lifetime. Keys live in memory only: a restart invalidates the outstanding ones,
// and a client whose key is refused takes its usual recovery path. When more than the limit
// are outstanding the oldest are dropped, open keys (bound to no account) first; open keys
// fill at most half of the limit. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gameserver {

struct KeyBinding {
  std::int32_t account = 0;  // 0 for an open key
  std::string device;        // "" for an open key
};

class KeyStore {
 public:
  KeyStore(int lifetimeSeconds, std::size_t maxKeys);

  std::string issue(KeyBinding binding, std::int64_t now);
  // Removes `key`; its binding when it was issued here and has not expired.
  std::optional<KeyBinding> take(std::string_view key, std::int64_t now);
  std::size_t outstanding() const;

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

}  // namespace gameserver
