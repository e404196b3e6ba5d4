#include "protocol/digest.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <cstdint>

namespace Utils {
namespace {

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes the sequence of `length` bytes at `at`; -1 when it is malformed (bad continuation,
// overlong form, surrogate or beyond U+10FFFF).
std::int32_t decode(std::string_view text, std::size_t at, int length) {
  if (at + length > text.size()) return -1;
  auto lead = static_cast<unsigned char>(text[at]);
  std::int32_t cp = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  for (int i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (next & 0x3F);
  }
  if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000)) return -1;
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
  return cp;
}

std::string hex(const unsigned char* bytes, std::size_t size, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0F]);
  }
  return out;
}

std::string md5(std::string_view bytes, bool upper) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr);
  return hex(digest.data(), size, upper);
}

}  // namespace

std::string AsciiForm(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++at;
      continue;
    }
    int length = sequenceLength(lead);
    std::int32_t cp = length == 0 ? -1 : decode(text, at, length);
    if (cp < 0) {
      out.push_back('?');
      ++at;
      continue;
    }
    // A code point outside the basic plane is a surrogate pair: two UTF-16 units.
    out.append(cp >= 0x10000 ? "??" : "?");
    at += length;
  }
  return out;
}

std::string CreateMD5(std::string_view input) { return md5(AsciiForm(input), true); }

std::string GeneratePass(std::string_view text, std::string_view secret) {
  std::string salted(text);
  salted += secret;
  std::string h1 = md5(AsciiForm(salted), false);
  return md5(h1 + h1, false);
}

}  // namespace Utils
