// The WebSocket bytes the front reads and writes, without sockets.
#include "services/room-service/websocket_wire.h"

#include <gtest/gtest.h>

namespace roomservice::wire {
namespace {

// Checks the WebSocket byte handling by passing hand-built strings straight to the functions,
// following a connection's order: handshake, frame headers, payload masking, then close codes and
// text validity. This helper builds a complete upgrade request whose version and extra headers can
// vary, and a second helper does the same for masked frame headers. Incomplete input must be told
// apart from wrong input, since the first asks for more bytes and the second ends in refusal.
std::string request(const std::string& extra, const std::string& version = "13") {
  return "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: keep-alive, "
         "Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: " +
         version + "\r\n" + extra + "\r\n";
}

TEST(WebSocketWire, HandshakeAcceptsAnUpgradeAndRefusesTheRest) {
  // The worked example of the WebSocket standard.
  EXPECT_EQ(acceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
  std::string good = request("");
  // The extra byte belongs to the next frame, so consumed must stop right after the blank line or
  // that byte would be lost.
  Handshake h = readHandshake(good + "\x81");  // a frame may follow at once
  ASSERT_EQ(h.result, Handshake::accepted);
  EXPECT_EQ(h.consumed, good.size());
  EXPECT_EQ(h.answer.rfind("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u);
  EXPECT_NE(h.answer.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"),
            std::string::npos);
  // Without its last byte the closing blank line is incomplete, which means waiting for more, not
  // refusing.
  EXPECT_EQ(readHandshake(good.substr(0, good.size() - 1)).result, Handshake::needMore);

  struct Case {
    std::string text, status;
  };
  // The last row never reaches a blank line, but its size passes kMaxHandshakeBytes, so it is
  // refused instead of waiting for more.
  const Case refused[] = {
      {"POST / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: upgrade\r\n"
       "Sec-WebSocket-Key: a\r\nSec-WebSocket-Version: 13\r\n\r\n",
       "400"},
      {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", "400"},  // plain HTTP
      {"GET / HTTP/1.0\r\nHost: x\r\nUpgrade: websocket\r\nConnection: upgrade\r\n"
       "Sec-WebSocket-Key: a\r\nSec-WebSocket-Version: 13\r\n\r\n",
       "400"},
      {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: upgrade\r\n"
       "Sec-WebSocket-Key: a\r\nSec-WebSocket-Version: 13\r\n\r\n",
       "400"},  // no Host
      {"GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: upgrade\r\n"
       "Sec-WebSocket-Version: 13\r\n\r\n",
       "400"},  // no key
      {request("", "8"), "426"},
      {"garbage\r\n\r\n", "400"},
      {"GET / HTTP/1.1\r\nHost: x\r\nX: " + std::string(kMaxHandshakeBytes, 'x'), "400"},
  };
  for (const auto& [text, status] : refused) {
    SCOPED_TRACE(text.substr(0, 60));
    Handshake r = readHandshake(text);
    ASSERT_EQ(r.result, Handshake::refused);
    // "HTTP/1.1 " takes nine characters, so the three status digits start at index 9.
    EXPECT_EQ(r.answer.substr(9, 3), status);
  }
}

// The four mask bytes always close the header; any extended length goes between them and the first
// two bytes. No payload follows.
std::string header(std::uint8_t b0, std::uint8_t b1, const std::string& length = "") {
  return std::string{char(b0), char(b1)} + length + std::string("\x01\x02\x03\x04", 4);
}

TEST(WebSocketWire, ClientFrameHeadersAreReadOrRefused) {
  Frame f;
  // 0x81 is the final-fragment bit plus opcode 1, and 0x85 is the mask bit plus length 5. The
  // header is 2 + 4 mask bytes = 6.
  ASSERT_EQ(readFrameHeader(header(0x81, 0x85), f), FrameRead::frame);
  EXPECT_TRUE(f.fin);
  EXPECT_EQ(f.opcode, kText);
  EXPECT_EQ(f.headerBytes, 6u);
  EXPECT_EQ(f.payloadBytes, 5u);
  // A length field of 126 announces two big-endian bytes: 01 00 is 256, and the header grows to 2
  // + 2 + 4 = 8. The explicit size keeps the zero byte, where a plain C string would end.
  ASSERT_EQ(readFrameHeader(header(0x02, 0xFE, std::string("\x01\x00", 2)), f), FrameRead::frame);
  EXPECT_FALSE(f.fin);
  EXPECT_EQ(f.payloadBytes, 256u);
  EXPECT_EQ(f.headerBytes, 8u);
  ASSERT_EQ(readFrameHeader(header(0x81, 0xFF, std::string("\0\0\0\0\0\x01\0\0", 8)), f),
            FrameRead::frame);
  EXPECT_EQ(f.payloadBytes, 65536u);
  EXPECT_EQ(readFrameHeader(header(0x81, 0x85).substr(0, 5), f), FrameRead::needMore);
  EXPECT_EQ(readFrameHeader("\x81", f), FrameRead::needMore);

  // The long close claims 128 bytes, above the 125 a control frame may carry. The length 16 would
  // fit the seven-bit field, and the last row sets the top bit of a 64-bit length.
  const std::string protocolErrors[] = {
      header(0xC1, 0x85),                              // a reserved bit
      header(0x83, 0x85),                              // a reserved opcode
      std::string("\x81\x05hello", 7),                 // not masked
      header(0x09, 0x80),                              // a fragmented ping
      header(0x88, 0xFE, std::string("\x00\x80", 2)),  // a long close
      header(0x81, 0xFE, std::string("\x00\x10", 2)),  // a short length written long
      header(0x81, 0xFF, std::string("\x80\0\0\0\0\0\0\0", 8)),
  };
  for (const auto& bytes : protocolErrors)
    EXPECT_EQ(readFrameHeader(bytes, f), FrameRead::protocolError);
}

TEST(WebSocketWire, FramesAndMasksRoundTrip) {
  // The sizes sit on both sides of each change in length encoding: 125 to 126 and 65535 to 65536.
  for (std::size_t size : {0u, 5u, 125u, 126u, 65535u, 65536u}) {
    std::string out;
    appendFrame(out, kText, std::string(size, 'q'));
    ASSERT_GE(out.size(), size + 2);
    EXPECT_EQ(std::uint8_t(out[0]), 0x81);
    // Written frames carry no mask, so the overhead is just 2, 2 + 2 or 2 + 8 bytes.
    EXPECT_EQ(out.size() - size, size < 126 ? 2u : size <= 0xFFFF ? 4u : 10u);
  }
  const std::uint8_t mask[4] = {0x11, 0x22, 0x33, 0x44};
  std::string text = "the placement of a card, masked as a client sends it";
  std::string masked = text;
  // Masking is an XOR, so the same function both masks and unmasks.
  unmask(masked.data(), masked.size(), mask);
  EXPECT_NE(masked, text);
  // Unmasking in two pieces gives the same as in one.
  unmask(masked.data(), 7, mask);
  // The last argument is how many bytes came before, so this piece resumes at mask byte 7 % 4 = 3
  // instead of restarting at 0.
  unmask(masked.data() + 7, masked.size() - 7, mask, 7);
  EXPECT_EQ(masked, text);
}

TEST(WebSocketWire, CloseCodesAndUtf8AreChecked) {
  // An empty close payload is legal and gives 0, distinct from the -1 for a malformed one.
  EXPECT_EQ(closeCodeOf(""), 0);
  EXPECT_EQ(closeCodeOf("\x03\xE8"), 1000);
  // The literal is split because a hex escape takes every hex digit after it, and the "b" of "bye"
  // would join \xA0.
  EXPECT_EQ(closeCodeOf("\x0F\xA0"
                        "bye"),
            4000);
  EXPECT_EQ(closeCodeOf("\x03"), -1);
  EXPECT_EQ(closeCodeOf("\x03\xED"), -1);  // 1005 is never sent
  // The code 1000 is valid here, but the reason after it is not UTF-8, which spoils the whole
  // payload.
  EXPECT_EQ(closeCodeOf("\x03\xE8\xFF"), -1);
  struct Case {
    std::string text;
    bool valid;
  };
  // The second row mixes two-, three- and four-byte sequences. The last one puts a lone
  // continuation byte after eight ASCII bytes, so a valid start must not hide a bad end.
  const Case cases[] = {
      {"plain ascii text that is longer than eight bytes", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x83\x8F", true},
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"abcdefgh\x80", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(validUtf8(text), valid) << text;
}

}  // namespace
}  // namespace roomservice::wire
