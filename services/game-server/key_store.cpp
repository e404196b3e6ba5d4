#include "services/game-server/key_store.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace gameserver {

KeyStore::KeyStore(int lifetimeSeconds, std::size_t maxKeys)
    : lifetime_(lifetimeSeconds), maxKeys_(maxKeys) {}

std::string KeyStore::issue(KeyBinding binding, std::int64_t now) {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("no random source for request keys");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key.push_back(kDigits[b >> 4]);
    key.push_back(kDigits[b & 0x0F]);
  }
  std::lock_guard lock(mutex_);
  dropExpired(now);
  while (keys_.size() >= maxKeys_ && !order_.empty()) {
    keys_.erase(order_.begin()->second);
    order_.erase(order_.begin());
  }
  auto place = order_.emplace(now + lifetime_, key);
  keys_[key] = Entry{std::move(binding), place};
  return key;
}

std::optional<KeyBinding> KeyStore::take(std::string_view key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = keys_.find(std::string(key));
  if (it == keys_.end()) return std::nullopt;
  std::int64_t expires = it->second.place->first;
  KeyBinding binding = std::move(it->second.binding);
  order_.erase(it->second.place);
  keys_.erase(it);
  if (now >= expires) return std::nullopt;
  return binding;
}

std::size_t KeyStore::outstanding() const {
  std::lock_guard lock(mutex_);
  return keys_.size();
}

void KeyStore::dropExpired(std::int64_t now) {
  while (!order_.empty() && order_.begin()->first <= now) {
    keys_.erase(order_.begin()->second);
    order_.erase(order_.begin());
  }
}

}  // namespace gameserver
