// What a new account starts with, the same on the server (registration) and the client (the
// first deck, the collection tests and tools assume): 2 copies of card 0, one each of cards
// 3, 6, ..., 42, and those 15 cards as "Deck0".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace protocol::starter {

// Entries of a new account's "Collection" (ids 0..419).
inline constexpr std::int32_t kCollectionSize = 420;
inline constexpr std::string_view kDeck = "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42";

// Copies of base card `id` a new account owns.
constexpr std::int32_t copies(std::int32_t id) {
  return id == 0 ? 2 : (id % 3 == 0 && id > 0 && id <= 42) ? 1 : 0;
}

// The "Collection" string of a new account over its first `entries` cards.
inline std::string collection(std::int32_t entries = kCollectionSize) {
  std::string text;
  for (std::int32_t id = 0; id < entries; ++id) {
    if (id > 0) text += ',';
    text += std::to_string(copies(id));
  }
  return text;
}

}  // namespace protocol::starter
