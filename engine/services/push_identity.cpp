/*
 * Provides a user id and a push token, both random UUIDs, and passes them to a handler. The file
 * constructor reuses a stored pair only if both are well formed; otherwise it makes a new pair and
 * writes it. setHandler() calls the handler at once, before it returns, and does not keep it.
 */
#include "engine/services/push_identity.h"

#include <openssl/rand.h>

#include <array>
#include <random>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/services/atomic_file.h"

namespace engine {
namespace {

// A random version-4 UUID in its usual text form.
std::string randomUuid() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // The identifier is no secret; uniqueness is all it needs.
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  // Puts the version, 4, in the high half of byte 6: 0xAB becomes 0x4B.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  // Sets the top two bits to the variant 10, so 0xFF becomes 0xBF.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

// Checks length, dash positions and lower-case hex digits, the form randomUuid() writes; upper
// case is refused, and the version and variant are not looked at.
bool isUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = text[i];
    bool ok = dash ? c == '-' : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

PushIdentity::PushIdentity() { generate(); }

PushIdentity::PushIdentity(std::filesystem::path file) {
  FileRead read = readWholeFile(file);
  if (read.status == FileRead::Status::ok) {
    // "<userId>\n<pushToken>\n"
    std::vector<std::string> lines = text::split(read.text, '\n');
    // The empty third piece is what follows the final newline, so a file cut off before it is not
    // accepted.
    if (lines.size() == 3 && lines[2].empty() && isUuid(lines[0]) && isUuid(lines[1])) {
      userId_ = lines[0];
      pushToken_ = lines[1];
      return;
    }
  }
  if (read.status != FileRead::Status::missing) {
    std::filesystem::path aside = moveAside(file);
    log::warn("Push identity: {} is unreadable; moved to {}, making new identifiers", file.string(),
              aside.empty() ? "nowhere" : aside.string());
  }
  generate();
  // If the write fails, the new pair still serves this run but is not there for the next start.
  std::string error = writeFileAtomically(file, userId_ + "\n" + pushToken_ + "\n");
  if (!error.empty()) log::error("Push identity: cannot keep the identifiers: {}", error);
}

void PushIdentity::generate() {
  userId_ = randomUuid();
  pushToken_ = randomUuid();
}

void PushIdentity::setHandler(const Handler& handler) {
  // An empty std::function would throw when called; it is ignored and not counted as a delivery.
  if (!handler) return;
  ++deliveries_;
  handler(userId_, pushToken_);
}

}  // namespace engine
