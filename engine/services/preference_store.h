// The preference store: the player's persistent key-value values (int32 and strings).
//
// Plain writes store a value. Protected writes store the value exactly like a plain write
// and, beside it, a keyed digest (HMAC-SHA256) of the value under a second key derived from
// the first; the digest keys are handed over once at start-up with setProtectionKeys().
// Reads never verify: every read returns the stored value, whichever way it was written,
// and a later plain write leaves the old digest behind. When the keys are handed over, the
// values whose digest no longer matches (a plain write after a protected one, or a value
// changed outside the game) are named in one log line and kept as stored.
//
// Values live in memory; flush() writes them to the backing file (when there is one)
// through a temporary file, fsync and rename, so a crash never leaves a broken file. A file
// that cannot be read at open is moved aside (".broken" suffix) and the store starts empty.
// The destructor flushes changes that were not flushed yet (the application ending).
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/app.h"

namespace engine {

class PreferenceStore : public Service {
 public:
  // A store with no backing file (tests, --headless without a data directory).
  PreferenceStore();
  // A store kept in `file`, read now if it exists.
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore() override;

  // The digest key material of protected writes; set once when the application starts. A
  // protected write made before that stores its value without a digest (and logs).
  void setProtectionKeys(std::string secret, std::string salt);
  // The same from the configured list of keys, as the start-up screen holds them: the first
  // is the secret, the second the salt (missing ones are empty texts) and every further key
  // is mixed into the derivation too, so no configured key is left unused. Two keys derive
  // exactly what setProtectionKeys(secret, salt) derives.
  void setProtectionKeys(const std::vector<std::string>& keys);

  std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
  std::string getString(std::string_view key, std::string_view fallback = "") const;
  bool hasKey(std::string_view key) const;
  // True when `key` holds an integer (false for strings and missing keys).
  bool isInt(std::string_view key) const;
  // Every stored key (digests included), in byte order.
  std::vector<std::string> keys() const;

  void setInt(std::string_view key, std::int32_t value);
  void setString(std::string_view key, std::string_view value);
  void setIntProtected(std::string_view key, std::int32_t value);
  void setStringProtected(std::string_view key, std::string_view value);

  // The keys whose stored digest does not vouch for their value now, in byte order; empty
  // before the keys are handed over. Reads still return those values as stored.
  std::vector<std::string> keysWithStaleDigest() const;

  // The key under which a protected write keeps the digest of `key`.
  static std::string digestKey(std::string_view key);

  // Writes every value to the backing file. Returns false (and logs) when it could not;
  // the values in memory are kept either way.
  bool flush();
  // Deletes every key (values and digests); the next flush writes an empty store.
  void deleteAll();

  const std::filesystem::path& file() const { return file_; }
  std::size_t size() const { return values_.size(); }

 private:
  using Value = std::variant<std::int32_t, std::string>;
  void load();
  // One log line naming keysWithStaleDigest(), when there are any.
  void reportStaleDigests() const;
  std::string digestOf(std::string_view key, std::string_view value) const;

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  std::string digestKeyMaterial_;
  bool dirty_ = false;
};

// The current App's preference store.
inline PreferenceStore& prefs() { return app().get<PreferenceStore>(); }

}  // namespace engine
