// Builds the text of a signed request: the base address, the endpoint's first fragment and
// value, further "&name=value" pairs in the caller's order, the key pair, flags, and last
// "&crypt=" with the digest of everything before it.
//
//   SignedRequest r(base, "/quorlin_php/updateGeneric.php?id=", "12");
//   r.add("&gold=", 500).keyPair(key, secret).flag("&offline=1");
//   std::string text = r.signedText(secret);
//
// Values are inserted exactly as given (callers percent-encode typed values themselves). The
// builder never fails; it only concatenates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace protocol {

// The fragment that opens the key pair unless a flag opens it ("&wheel=1&id_key=", ...).
inline constexpr std::string_view kKeyFragment = "&id_key=";

class SignedRequest {
 public:
  // `first` is the endpoint path with its first fragment ("...login.php?id="), `value` its value.
  SignedRequest(std::string_view base, std::string_view first, std::string_view value);
  SignedRequest(std::string_view base, std::string_view first, std::int32_t value);

  // The chest endpoints open with the key: base + path + "?id_key=" + K + "&key=" + digest.
  static SignedRequest openedWithKey(std::string_view base, std::string_view path,
                                     std::string_view key, std::string_view secret);

  SignedRequest& add(std::string_view fragment, std::string_view value);
  SignedRequest& add(std::string_view fragment, std::int32_t value);
  // opening + K + "&key=" + GeneratePass(K).
  SignedRequest& keyPair(std::string_view key, std::string_view secret,
                         std::string_view opening = kKeyFragment);
  // A flag pair after the key pair ("&offline=1", "&forge=1&evoMaxLevel=3"), covered by crypt.
  SignedRequest& flag(std::string_view text);

  // The text so far, unsigned.
  const std::string& text() const { return text_; }
  // The text + "&crypt=" + GeneratePass(text).
  std::string signedText(std::string_view secret) const;

 private:
  explicit SignedRequest(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace protocol
