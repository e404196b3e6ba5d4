/*
 * Holds integers and strings in one ordered map and saves them as a length-prefixed text file. The
 * constructor loads the file, setters only change the map and mark it dirty, and flush() or the
 * destructor writes it out. Protected setters also store an HMAC of key and value as an ordinary
 * string entry beside the value, so digests are saved, listed and counted like other entries.
 * setProtectionKeys() has to run before protected writes for them to get a digest; it also reports
 * the digests that no longer match.
 */
#include "engine/services/preference_store.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>

#include <array>
#include <charconv>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"

namespace engine {
namespace {

// File layout: a header line, one entry per key, and a trailer with the entry count so that a
// file cut short (by a disk error or a hand edit) is noticed. Keys and string values carry
// their byte length, so any bytes (new lines included) survive unchanged.
//   quorlin-preferences 1
//   i 4:Gold 1000
//   s 4:Name 5:Alice
//   end 2
constexpr std::string_view kHeader = "quorlin-preferences 1\n";
// The digest of "Gold" is stored under "Gold#hmac".
constexpr std::string_view kDigestSuffix = "#hmac";
// Part of the key derivation: changing this text changes the derived key, and every digest already
// stored would then be reported as stale.
constexpr std::string_view kDigestInfo = "quorlin preference digest";

// A cursor over the text: each successful call consumes what it matched. literal() and number()
// consume nothing on failure, which lets parse() try one tag after another; sized() may already
// have consumed the length, so the caller must give up when it fails.
class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(text) {}

  bool literal(std::string_view expected) {
    if (rest_.substr(0, expected.size()) != expected) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }
  template <class Int>
  bool number(Int& out) {
    // from_chars accepts no leading space or plus sign and reports a value too large for Int, so
    // an overflowing number fails instead of wrapping.
    auto [end, ec] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), out);
    if (ec != std::errc() || end == rest_.data()) return false;
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return true;
  }
  // "<length>:<bytes>"
  bool sized(std::string& out) {
    std::size_t length = 0;
    // Checked after the colon is consumed, against the bytes that remain; substr() would otherwise
    // quietly return a shorter string. From "4:Gold 1000" this takes "Gold" and leaves " 1000".
    if (!number(length) || !literal(":") || length > rest_.size()) return false;
    out.assign(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return true;
  }
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

using Values = std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>>;

// Expects an empty map, because the trailer count is compared with its size. On failure the map
// may hold the entries read so far, and load() clears them.
bool parse(std::string_view text, Values& values) {
  Reader in(text);
  if (!in.literal(kHeader)) return false;
  for (;;) {
    if (in.literal("end ")) {
      std::size_t count = 0;
      // Nothing may follow the trailer, and its count must match, so a file that lost whole
      // entries is refused as well.
      return in.number(count) && in.literal("\n") && in.atEnd() && count == values.size();
    }
    bool isInt = in.literal("i ");
    if (!isInt && !in.literal("s ")) return false;
    std::string key;
    if (!in.sized(key) || !in.literal(" ")) return false;
    bool inserted = false;
    if (isInt) {
      std::int32_t value = 0;
      if (!in.number(value)) return false;
      inserted = values.emplace(std::move(key), value).second;
    } else {
      std::string value;
      if (!in.sized(value)) return false;
      inserted = values.emplace(std::move(key), std::move(value)).second;
    }
    // emplace() does not insert a key that is already there, so a duplicate key makes the whole
    // file invalid.
    if (!inserted || !in.literal("\n")) return false;
  }
}

// Must write exactly what parse() reads. The map's order makes equal contents give equal bytes.
std::string serialize(const Values& values) {
  std::string out(kHeader);
  out.reserve(64 * values.size() + 32);
  auto appendSized = [&out](std::string_view bytes) {
    out += std::to_string(bytes.size());
    out += ':';
    out += bytes;
  };
  for (const auto& [key, value] : values) {
    out += std::holds_alternative<std::int32_t>(value) ? "i " : "s ";
    appendSized(key);
    out += ' ';
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      out += std::to_string(*number);
    } else {
      appendSized(std::get<std::string>(value));
    }
    out += '\n';
  }
  out += "end ";
  out += std::to_string(values.size());
  out += '\n';
  return out;
}

// HKDF-SHA256 of the configured secret and salt (and any further keys, in the context
// info): the HMAC key of protected writes.
std::string deriveDigestKey(std::string_view secret, std::string_view salt,
                            std::span<const std::string> moreKeys = {}) {
  // Each further key carries its length, so no two lists of keys give the same info.
  std::string info(kDigestInfo);
  // Further keys "a" and "bc" append "\n1:a\n2:bc". With no further keys the info is the fixed
  // text alone, which is why two configured keys derive the same as the secret and salt overload.
  for (const std::string& key : moreKeys) {
    info += '\n';
    info += std::to_string(key.size());
    info += ':';
    info += key;
  }
  std::array<unsigned char, 32> key{};
  std::size_t length = key.size();
  // OpenSSL refuses a null pointer even for no bytes, and an empty view may hold one.
  auto bytes = [](std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data() ? text.data() : "");
  };
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
  // These OpenSSL calls report failure as zero or a negative number, hence the comparison with >
  // 0. The chain stops at the first failure, and the context is freed either way, since freeing
  // null is allowed.
  bool ok = ctx && EVP_PKEY_derive_init(ctx) > 0 &&
            EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()) > 0 &&
            EVP_PKEY_CTX_set1_hkdf_salt(ctx, bytes(salt), static_cast<int>(salt.size())) > 0 &&
            EVP_PKEY_CTX_set1_hkdf_key(ctx, bytes(secret), static_cast<int>(secret.size())) > 0 &&
            EVP_PKEY_CTX_add1_hkdf_info(ctx, bytes(info), static_cast<int>(info.size())) > 0 &&
            EVP_PKEY_derive(ctx, key.data(), &length) > 0;
  EVP_PKEY_CTX_free(ctx);
  if (!ok) {
    log::error("Preference store: cannot derive the digest key");
    // An empty result means "no key" to the rest of the store: digestOf() then makes no digest and
    // keysWithStaleDigest() finds nothing.
    return {};
  }
  return std::string(reinterpret_cast<const char*>(key.data()), length);
}

// Two lower-case digits per byte, high half first: 0x3F becomes "3f".
std::string hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

PreferenceStore::~PreferenceStore() {
  if (dirty_) flush();
}

void PreferenceStore::load() {
  FileRead read = readWholeFile(file_);
  if (read.status == FileRead::Status::missing) return;
  if (read.status == FileRead::Status::ok && parse(read.text, values_)) return;
  // A failed parse can leave some entries behind; they are dropped so the store starts from
  // defaults as a whole.
  values_.clear();
  std::filesystem::path aside = moveAside(file_);
  std::string reason = read.status == FileRead::Status::failed ? read.error : "not a store";
  if (aside.empty()) {
    log::error(
        "Preference store {} is unreadable ({}) and could not be moved aside; starting "
        "from defaults",
        file_.string(), reason);
  } else {
    log::warn("Preference store {} is unreadable ({}); moved to {}, starting from defaults",
              file_.string(), reason, aside.string());
  }
}

void PreferenceStore::setProtectionKeys(std::string secret, std::string salt) {
  // Replaces any earlier key material, so digests made with different keys show up as stale in the
  // report that follows.
  digestKeyMaterial_ = deriveDigestKey(secret, salt);
  reportStaleDigests();
}

void PreferenceStore::setProtectionKeys(const std::vector<std::string>& keys) {
  std::span<const std::string> all(keys);
  // With fewer than three keys the empty subspan(0, 0) is used, because subspan(2) on a shorter
  // span is undefined behaviour.
  digestKeyMaterial_ = deriveDigestKey(all.size() > 0 ? all[0] : std::string_view(),
                                       all.size() > 1 ? all[1] : std::string_view(),
                                       all.size() > 2 ? all.subspan(2) : all.subspan(0, 0));
  reportStaleDigests();
}

// Recomputes the digest of each value that has a digest entry beside it. Values written plainly
// have none and are skipped, as is a digest entry unless something is stored under its own digest
// key.
std::vector<std::string> PreferenceStore::keysWithStaleDigest() const {
  std::vector<std::string> stale;
  if (digestKeyMaterial_.empty()) return stale;
  for (const auto& [key, value] : values_) {
    auto digest = values_.find(digestKey(key));
    if (digest == values_.end()) continue;
    const auto* stored = std::get_if<std::string>(&digest->second);
    const auto* number = std::get_if<std::int32_t>(&value);
    // Integers are compared through their decimal text, the same form setIntProtected() signs; the
    // two must stay alike or every protected integer would look stale.
    const std::string text = number ? std::to_string(*number) : std::get<std::string>(value);
    // A digest entry that holds an integer cannot match and counts as stale.
    if (!stored || *stored != digestOf(key, text)) stale.push_back(key);
  }
  return stale;
}

void PreferenceStore::reportStaleDigests() const {
  const std::vector<std::string> stale = keysWithStaleDigest();
  if (stale.empty()) return;
  std::string names;
  for (const std::string& key : stale) names += (names.empty() ? "" : ", ") + key;
  log::info(
      "Preference store: {} protected value(s) no longer match their digest and are kept as "
      "stored (reads do not verify): {}",
      stale.size(), names);
}

std::int32_t PreferenceStore::getInt(std::string_view key, std::int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // The stored type must match: a string such as "12" is not converted and gives the fallback, and
  // getString() treats integers the same way.
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : fallback;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

bool PreferenceStore::hasKey(std::string_view key) const { return values_.contains(key); }

bool PreferenceStore::isInt(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<std::int32_t>(it->second);
}

std::vector<std::string> PreferenceStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& entry : values_) out.push_back(entry.first);
  return out;
}

void PreferenceStore::setInt(std::string_view key, std::int32_t value) {
  // Replaces the type along with the value, so a key that held a string holds an integer from now
  // on.
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  dirty_ = true;
}

void PreferenceStore::setIntProtected(std::string_view key, std::int32_t value) {
  // The value is stored whether or not a digest can be made. Without key material, a digest left
  // by an earlier protected write stays as it was.
  setInt(key, value);
  std::string digest = digestOf(key, std::to_string(value));
  if (!digest.empty()) setString(digestKey(key), digest);
}

void PreferenceStore::setStringProtected(std::string_view key, std::string_view value) {
  setString(key, value);
  std::string digest = digestOf(key, value);
  if (!digest.empty()) setString(digestKey(key), digest);
}

std::string PreferenceStore::digestKey(std::string_view key) {
  std::string out(key);
  out += kDigestSuffix;
  return out;
}

std::string PreferenceStore::digestOf(std::string_view key, std::string_view value) const {
  if (digestKeyMaterial_.empty()) {
    log::warn(
        "Preference store: protected write of {} before the keys were handed over; "
        "stored without a digest",
        key);
    return {};
  }
  // The key name is part of the message, so a digest cannot vouch for a value moved to
  // another key.
  std::string message(key);
  // The zero byte marks where the key ends: without it, key "ab" with value "c" and key "a" with
  // value "bc" would give the same message.
  message += '\0';
  message += value;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), digestKeyMaterial_.data(), static_cast<int>(digestKeyMaterial_.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
  // SHA-256 gives 32 bytes, so the stored text is 64 characters long.
  return hex(digest, length);
}

bool PreferenceStore::flush() {
  if (file_.empty()) {
    // Without a file there is nothing to write, so the changes count as flushed.
    dirty_ = false;
    return true;
  }
  if (!dirty_) return true;
  std::string error = writeFileAtomically(file_, serialize(values_));
  if (!error.empty()) {
    log::error("Preference store: flush failed, values kept in memory: {}", error);
    return false;
  }
  // Cleared only after a successful write; after a failure the store stays dirty, and the next
  // flush() or the destructor tries again.
  dirty_ = false;
  return true;
}

void PreferenceStore::deleteAll() {
  values_.clear();
  // Marks the store dirty so that the next flush replaces the old file contents. The digest key
  // material is kept, so protected writes go on working.
  dirty_ = true;
}

}  // namespace engine
