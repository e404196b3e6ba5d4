/*
 * Assembles a request's text by appending to one string, so the order of the calls is the order of
 * the pairs. The signature is worked out last over everything appended so far, which makes that
 * order part of what is signed.
 */
#include "protocol/signed_request.h"

#include "protocol/digest.h"

namespace protocol {

SignedRequest::SignedRequest(std::string_view base, std::string_view first,
                             std::string_view value) {
  text_.reserve(256);
  text_.append(base).append(first).append(value);
}

SignedRequest::SignedRequest(std::string_view base, std::string_view first, std::int32_t value)
    : SignedRequest(base, first, std::to_string(value)) {}

SignedRequest SignedRequest::openedWithKey(std::string_view base, std::string_view path,
                                           std::string_view key, std::string_view secret) {
  std::string text;
  text.append(base).append(path).append("?id_key=").append(key).append("&key=");
  text.append(Utils::GeneratePass(key, secret));
  return SignedRequest(std::move(text));
}

SignedRequest& SignedRequest::add(std::string_view fragment, std::string_view value) {
  text_.append(fragment).append(value);
  return *this;
}

SignedRequest& SignedRequest::add(std::string_view fragment, std::int32_t value) {
  return add(fragment, std::to_string(value));
}

SignedRequest& SignedRequest::keyPair(std::string_view key, std::string_view secret,
                                      std::string_view opening) {
  // This digest covers the key alone, not the text before it.
  text_.append(opening).append(key).append("&key=").append(Utils::GeneratePass(key, secret));
  return *this;
}

SignedRequest& SignedRequest::flag(std::string_view text) {
  text_.append(text);
  return *this;
}

// Leaves text_ unchanged, so the builder can be extended and signed again; pairs added later are
// missing from a text returned earlier.
std::string SignedRequest::signedText(std::string_view secret) const {
  return text_ + "&crypt=" + Utils::GeneratePass(text_, secret);
}

}  // namespace protocol
