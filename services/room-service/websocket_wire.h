// The bytes of the WebSocket protocol as the room service's front speaks it (server side,
// no extensions): the opening handshake, client frames (always masked) and the service's own
// unmasked frames. Pure functions over byte buffers; the front owns sockets and state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace roomservice::wire {

// Close codes the front sends.
enum CloseCode : std::uint16_t {
  kNormal = 1000,
  kProtocolError = 1002,
  kBadPayload = 1007,  // a text message that is not UTF-8
  kTooBig = 1009,
};

enum Opcode : std::uint8_t {
  kContinuation = 0,
  kText = 1,
  kBinary = 2,
  kClose = 8,
  kPing = 9,
  kPong = 10,
};

// The opening handshake's request is at most this long.
constexpr std::size_t kMaxHandshakeBytes = 8192;

struct Handshake {
  enum Result { needMore, accepted, refused } result = needMore;
  std::size_t consumed = 0;  // bytes of the request (later bytes are frames)
  std::string answer;        // the 101 answer, or the refusal to send before closing
};

// Reads the client's HTTP upgrade request from the start of `bytes`.
Handshake readHandshake(std::string_view bytes);

// Sec-WebSocket-Accept for a Sec-WebSocket-Key.
std::string acceptKey(std::string_view key);

struct Frame {
  bool fin = false;
  std::uint8_t opcode = 0;
  std::size_t headerBytes = 0;
  std::uint64_t payloadBytes = 0;
  std::uint8_t mask[4] = {};
};

enum class FrameRead { needMore, frame, protocolError };

// The header of the client frame at the start of `bytes`. Protocol errors: reserved bits or
// opcodes, an unmasked frame, a fragmented or long control frame, an impossible length.
FrameRead readFrameHeader(std::string_view bytes, Frame& frame);

// Unmasks a payload in place; `offset` is the payload's position of data[0].
void unmask(char* data, std::size_t size, const std::uint8_t mask[4], std::size_t offset = 0);

// Appends one unmasked, final frame holding `payload` (server to client).
void appendFrame(std::string& out, std::uint8_t opcode, std::string_view payload);
// A close frame with `code` (0: none).
void appendClose(std::string& out, std::uint16_t code);

// The close code of a received close frame's payload: 0 for none, -1 when it is malformed
// (one byte, a code no endpoint may send, or a reason that is not UTF-8).
int closeCodeOf(std::string_view payload);

bool validUtf8(std::string_view text);

}  // namespace roomservice::wire
