/*
 * Issues random request keys that can be taken once and expire after a set lifetime. KeyStore
 * holds them in memory under one mutex, with each key both in a lookup map and in one of two lists
 * ordered by expiry, which must change together. SharedKeys keeps them in the shared counters
 * instead, with the same expiry rule.
 */
#include "services/game-server/key_store.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace gameserver {

KeyStore::KeyStore(int lifetimeSeconds, std::size_t maxKeys)
    : lifetime_(lifetimeSeconds), maxKeys_(maxKeys) {}

// 16 random bytes become 32 hex digits; without randomness it throws instead of returning a
// predictable key.
std::string newKeyText() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("no random source for request keys");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key.push_back(kDigits[b >> 4]);
    key.push_back(kDigits[b & 0x0F]);
  }
  return key;
}

std::string KeyStore::issue(KeyBinding binding, std::int64_t now) {
  std::string key = newKeyText();
  bool open = binding.account == 0;
  std::lock_guard lock(mutex_);
  dropExpired(now);
  // Open keys cost nothing to ask for: they may fill half of the store, and are dropped
  // first, so that a flood of them never takes a key a player holds.
  Order& order = open ? open_ : bound_;
  // With a maximum of 10, open keys stop at 5; the lower bound of 1 still lets one exist when the
  // maximum is 1.
  std::size_t cap = open ? std::max<std::size_t>(1, maxKeys_ / 2) : maxKeys_;
  while (order.size() >= cap) dropOldest(order);
  while (keys_.size() >= maxKeys_) dropOldest(open_.empty() ? bound_ : open_);
  // The position is stored with the entry so that take() can erase it without a search.
  auto place = order.emplace(now + lifetime_, key);
  keys_[key] = Entry{std::move(binding), place};
  return key;
}

// The order must not be empty. The map entry goes first, since its key text is read from the
// order.
void KeyStore::dropOldest(Order& order) {
  keys_.erase(order.begin()->second);
  order.erase(order.begin());
}

std::optional<KeyBinding> KeyStore::take(std::string_view key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = keys_.find(std::string(key));
  if (it == keys_.end()) return std::nullopt;
  // A key is removed even when it turns out to be expired. Issued at 100 with a lifetime of 60, it
  // works up to 159 and fails at 160.
  std::int64_t expires = it->second.place->first;
  KeyBinding binding = std::move(it->second.binding);
  (binding.account == 0 ? open_ : bound_).erase(it->second.place);
  keys_.erase(it);
  if (now >= expires) return std::nullopt;
  return binding;
}

// Expired keys still count until the next issue() drops them.
std::size_t KeyStore::outstanding() const {
  std::lock_guard lock(mutex_);
  return keys_.size();
}

void KeyStore::dropExpired(std::int64_t now) {
  for (Order* order : {&open_, &bound_})
    while (!order->empty() && order->begin()->first <= now) dropOldest(*order);
}

std::string SharedKeys::issue(KeyBinding binding, std::int64_t now) {
  std::string key = newKeyText();
  // An empty string means the key was not stored, so callers must check for it.
  if (!shared_.putKey(key, StoredKey{binding.account, binding.device, now + lifetime_})) return "";
  return key;
}

std::optional<KeyBinding> SharedKeys::take(std::string_view key, std::int64_t now) {
  auto stored = shared_.takeKey(key);
  if (!stored || now >= stored->expires) return std::nullopt;
  return KeyBinding{stored->account, std::move(stored->device)};
}

}  // namespace gameserver
