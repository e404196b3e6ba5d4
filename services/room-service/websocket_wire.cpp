/*
 * Turns received bytes into handshake answers and frame headers, and payloads into outgoing
 * frames, with no state kept between calls. A connection's bytes go first to readHandshake, whose
 * `consumed` tells where the frames begin; readFrameHeader then reads each header, and unmask
 * restores the payload behind it. closeCodeOf and validUtf8 judge plain bytes, so they have to run
 * after unmasking. A result of needMore uses up nothing: the caller keeps its bytes and calls
 * again with more behind them. Outgoing frames are appended to the caller's string, so several can
 * gather in one buffer.
 */
#include "services/room-service/websocket_wire.h"

#include <openssl/evp.h>

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/version.hpp>
#include <cstring>

namespace roomservice::wire {

namespace http = boost::beast::http;

namespace {

// `headers` must be whole lines, each ending in \r\n, because the blank line that ends the head is
// added straight after them.
std::string answer(std::string_view status, std::string_view headers, std::string_view body) {
  std::string text = "HTTP/1.1 ";
  text += status;
  text += "\r\nServer: " BOOST_BEAST_VERSION_STRING "\r\n";
  text += headers;
  // A 101 without a body gets neither header, since the connection stays open and carries frames
  // next. Any other status states its length, even 0, and announces the close.
  if (!body.empty() || status.substr(0, 3) != "101") {
    text += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
  }
  text += "\r\n";
  text += body;
  return text;
}

Handshake refuse(std::size_t consumed, std::string_view why) {
  return {Handshake::refused, consumed, answer("400 Bad Request", "", why)};
}

}  // namespace

// SHA-1 over the key followed by the protocol's fixed GUID, then base64: the 20 digest bytes
// become 28 characters.
std::string acceptKey(std::string_view key) {
  static constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  std::string joined(key);
  joined += kGuid;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestBytes = 0;
  EVP_Digest(joined.data(), joined.size(), digest, &digestBytes, EVP_sha1(), nullptr);
  // Base64 writes 4 characters for every 3 bytes begun, plus a terminating NUL that the returned
  // length leaves out.
  unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
  int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(digestBytes));
  return {reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n)};
}

Handshake readHandshake(std::string_view bytes) {
  auto end = bytes.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    // Without this bound a client that never sends the blank line would make the caller buffer
    // without end.
    if (bytes.size() >= kMaxHandshakeBytes) return refuse(bytes.size(), "request too long");
    return {};
  }
  // The 4 is the blank line itself. Only these bytes reach the parser, so frames sent right behind
  // the request are not mistaken for a body.
  const std::size_t consumed = end + 4;
  if (consumed > kMaxHandshakeBytes) return refuse(consumed, "request too long");
  http::request_parser<http::empty_body> parser;
  parser.eager(true);
  boost::system::error_code ec;
  parser.put(boost::asio::buffer(bytes.data(), consumed), ec);
  if (ec || !parser.is_header_done()) return refuse(consumed, "bad request");
  const auto& req = parser.get();
  if (req.version() != 11) return refuse(consumed, "bad HTTP version");
  if (req.method() != http::verb::get) return refuse(consumed, "bad method");
  if (!req.count(http::field::host)) return refuse(consumed, "no Host");
  // Looks for one token in a comma-separated header, ignoring case: "keep-alive, Upgrade" contains
  // "upgrade". A missing header counts as not having it.
  auto has = [&](http::field field, const char* token) {
    auto it = req.find(field);
    return it != req.end() && http::token_list{it->value()}.exists(token);
  };
  if (!has(http::field::connection, "upgrade")) return refuse(consumed, "no Connection: upgrade");
  if (!has(http::field::upgrade, "websocket")) return refuse(consumed, "no Upgrade: websocket");
  auto key = req.find(http::field::sec_websocket_key);
  // A key of 16 bytes is 24 characters in base64. Only the length is checked here; the key is not
  // decoded.
  if (key == req.end() || key->value().empty() || key->value().size() > 24)
    return refuse(consumed, "bad Sec-WebSocket-Key");
  auto version = req.find(http::field::sec_websocket_version);
  if (version == req.end()) return refuse(consumed, "no Sec-WebSocket-Version");
  if (version->value() != "13")
    return {Handshake::refused, consumed,
            answer("426 Upgrade Required", "Sec-WebSocket-Version: 13\r\n", "bad version")};
  std::string headers = "Upgrade: websocket\r\nConnection: upgrade\r\nSec-WebSocket-Accept: ";
  headers += acceptKey({key->value().data(), key->value().size()});
  headers += "\r\n";
  return {Handshake::accepted, consumed, answer("101 Switching Protocols", headers, "")};
}

// `frame` is filled in along the way, so it holds a whole header only when FrameRead::frame is
// returned. The payload need not have arrived by then.
FrameRead readFrameHeader(std::string_view bytes, Frame& frame) {
  if (bytes.size() < 2) return FrameRead::needMore;
  const auto b0 = static_cast<std::uint8_t>(bytes[0]), b1 = static_cast<std::uint8_t>(bytes[1]);
  frame.fin = b0 & 0x80;
  frame.opcode = b0 & 0x0F;
  if (b0 & 0x70) return FrameRead::protocolError;  // no extension was agreed
  const bool control = frame.opcode >= 8;
  if (frame.opcode > kBinary && frame.opcode != kClose && frame.opcode != kPing &&
      frame.opcode != kPong)
    return FrameRead::protocolError;
  if (!(b1 & 0x80)) return FrameRead::protocolError;  // clients always mask
  // Seven bits hold lengths up to 125; 126 means that two length bytes follow and 127 that eight
  // do, high byte first.
  std::uint64_t length = b1 & 0x7F;
  std::size_t at = 2;
  if (length == 126) {
    if (bytes.size() < 4) return FrameRead::needMore;
    length = (std::uint64_t(std::uint8_t(bytes[2])) << 8) | std::uint8_t(bytes[3]);
    // A length must use its shortest form: 126 followed by 0x00 0x7D spells 125 and is refused.
    // The eight-byte form is held to the same rule below, and its top bit must be clear.
    if (length < 126) return FrameRead::protocolError;
    at = 4;
  } else if (length == 127) {
    if (bytes.size() < 10) return FrameRead::needMore;
    length = 0;
    for (int i = 0; i < 8; ++i) length = (length << 8) | std::uint8_t(bytes[2 + i]);
    if (length <= 0xFFFF || (length >> 63)) return FrameRead::protocolError;
    at = 10;
  }
  if (control && (!frame.fin || length > 125)) return FrameRead::protocolError;
  // The mask ends the header, which is therefore 6, 8 or 14 bytes long.
  if (bytes.size() < at + 4) return FrameRead::needMore;
  std::memcpy(frame.mask, bytes.data() + at, 4);
  frame.headerBytes = at + 4;
  frame.payloadBytes = length;
  return FrameRead::frame;
}

void unmask(char* data, std::size_t size, const std::uint8_t mask[4], std::size_t offset) {
  std::size_t i = 0;
  // Eight bytes at a time with the mask rotated to where the payload starts.
  std::uint8_t rotated[8];
  // With offset 5 the first byte is XORed with mask[1], so `rotated` starts there. Eight is a
  // multiple of the mask's four bytes, so the same wide value fits every chunk.
  for (int k = 0; k < 8; ++k) rotated[k] = mask[(offset + k) & 3];
  std::uint64_t wide;
  std::memcpy(&wide, rotated, 8);
  for (; i + 8 <= size; i += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, data + i, 8);
    chunk ^= wide;
    std::memcpy(data + i, &chunk, 8);
  }
  // The last 0 to 7 bytes; `i` carries on from the wide loop, which keeps the mask in step.
  for (; i < size; ++i) data[i] = static_cast<char>(data[i] ^ mask[(offset + i) & 3]);
}

void appendFrame(std::string& out, std::uint8_t opcode, std::string_view payload) {
  // 0x80 is the final-frame bit. The mask bit in the second byte stays clear in all three length
  // forms.
  char header[10] = {static_cast<char>(0x80 | opcode)};
  std::size_t size = 2;
  if (payload.size() < 126) {
    header[1] = static_cast<char>(payload.size());
  } else if (payload.size() <= 0xFFFF) {
    header[1] = 126;
    // High byte first: a payload of 300 bytes is written as 126, 0x01, 0x2C.
    header[2] = static_cast<char>(payload.size() >> 8);
    header[3] = static_cast<char>(payload.size());
    size = 4;
  } else {
    header[1] = 127;
    for (int i = 0; i < 8; ++i)
      header[2 + i] = static_cast<char>(std::uint64_t(payload.size()) >> (56 - 8 * i));
    size = 10;
  }
  out.append(header, size);
  out.append(payload.data(), payload.size());
}

void appendClose(std::string& out, std::uint16_t code) {
  // Code 1000 goes out as 0x03 0xE8.
  const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
  appendFrame(out, kClose, code ? std::string_view(payload, 2) : std::string_view());
}

int closeCodeOf(std::string_view payload) {
  if (payload.empty()) return 0;
  if (payload.size() == 1) return -1;
  const int code = (std::uint8_t(payload[0]) << 8) | std::uint8_t(payload[1]);
  // Refuses 1004 to 1006 and 1012 to 2999 along with everything outside 1000 to 4999.
  const bool valid = (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1011) ||
                     (code >= 3000 && code <= 4999);
  if (!valid || !validUtf8(payload.substr(2))) return -1;
  return code;
}

// Needs the whole text at once: a piece cut in the middle of a character is refused, so fragments
// have to be joined first.
bool validUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    // Plain ASCII eight bytes at a time: the common case of a JSON message.
    if (end - p >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      // A set top bit in any of the eight bytes sends the loop to the bytewise path for one
      // character, after which the wide check is tried again.
      if (!(chunk & 0x8080808080808080ull)) {
        p += 8;
        continue;
      }
    }
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t n;
    std::uint32_t cp;
    // The lead byte gives `n`, the continuation bytes to follow. 0xC0 and 0xC1 could only begin
    // overlong forms, and 0xF5 and up lie past the last code point.
    if (c >= 0xC2 && c <= 0xDF)
      n = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
      n = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
      n = 3, cp = c & 0x07;
    else
      return false;
    // The character needs n + 1 bytes; this check keeps p[k] below from reading past the end.
    if (static_cast<std::size_t>(end - p) <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
      // sign.
      cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    p += n + 1;
  }
  return true;
}

}  // namespace roomservice::wire
