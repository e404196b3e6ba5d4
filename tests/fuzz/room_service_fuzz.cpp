// Fuzzes the room service's reading of client messages and lobby filters. The input's first
// line is parsed as a filter (and, when it parses, matched against a few rooms' properties);
// every further line is an action on a hub shared by three connections: a line starting
// with a digit 0-2 is a message from that connection (the rest of the line), "+" attaches
// that connection again, "-" drops it, "~" moves the clock by the following number of
// seconds and ticks. The hub starts each input with two players in a room, so that messages
// reach rooms, kept calls and re-entries. Everything the hub sends must be JSON objects
// with an "op", and a call the quick reading takes must read as the full reading reads it.
#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "services/room-service/plain_call.h"
#include "services/room-service/room_filter.h"
#include "services/room-service/room_hub.h"

namespace {

using namespace roomservice;

struct CheckingLink final : PeerLink {
  void deliver(const Message& m) override {
    auto j = nlohmann::json::parse(*m, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("op")) __builtin_trap();
  }
  void end() override { ended = true; }
  bool ended = false;
};

// The quick reading of calls (plain_call.h) relays the arguments as they stand: they must be
// what the full reading would write back.
void checkPlainCall(std::string_view text) {
  auto call = readPlainCall(text);
  if (!call) return;
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || j.value("op", "") != "call") __builtin_trap();
  if (!j["target"].is_string() || j["target"].get<std::string>() != call->target ||
      !j["name"].is_string() || j["name"].get<std::string>() != call->name)
    __builtin_trap();
  if ((j.contains("args") ? j["args"] : nlohmann::json::array()).dump() != call->args)
    __builtin_trap();
}

void fuzzFilter(std::string_view text) {
  std::string error;
  auto filter = RoomFilter::parse(text, &error);
  if (!filter) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return;
  }
  const roomproto::Properties rooms[] = {
      {},
      {{"C0", std::int64_t{1500}}, {"C1", std::int64_t{0}}},
      {{"C0", std::int64_t{-1}}, {"map", std::string("a'b")}, {"zones", std::string("3,7,1,9")}},
  };
  for (const auto& properties : rooms) filter->matches(properties);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto firstEnd = input.find('\n');
  fuzzFilter(input.substr(0, firstEnd));
  if (firstEnd == std::string_view::npos) return 0;

  std::int64_t now = 0;
  RoomSettings settings;
  settings.burstMessages = 1000;
  settings.maxMessageBytes = 512;
  RoomHub hub(settings, [&] { return now; });
  std::deque<CheckingLink> links;
  PeerId peers[3];
  for (auto& p : peers) p = hub.attach(links.emplace_back());
  for (int i = 0; i < 2; ++i) hub.receive(peers[i], R"({"op":"hello","version":"44"})");
  hub.receive(peers[0], R"({"op":"joinLobby","lobby":"gameLobby","type":"sql"})");
  hub.receive(peers[0], R"({"op":"createRoom","room":"1-1","maxPlayers":2,"playerTtl":20000,)"
                        R"("properties":{"C0":1500,"C1":0},"lobbyProperties":["C0","C1"]})");
  hub.receive(peers[1], R"({"op":"joinRoom","room":"1-1"})");

  std::string_view rest = input.substr(firstEnd + 1);
  while (!rest.empty()) {
    auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
    char c = line[0];
    std::string_view body = line.substr(1);
    if (c >= '0' && c <= '2') {
      checkPlainCall(body);
      hub.receive(peers[c - '0'], body);
    } else if (c == '+' && !body.empty() && body[0] >= '0' && body[0] <= '2') {
      hub.detach(peers[body[0] - '0']);
      peers[body[0] - '0'] = hub.attach(links.emplace_back());
    } else if (c == '-' && !body.empty() && body[0] >= '0' && body[0] <= '2') {
      hub.detach(peers[body[0] - '0']);
    } else if (c == '~') {
      std::int64_t seconds = 0;
      for (char d : body.substr(0, 4))
        if (d >= '0' && d <= '9') seconds = seconds * 10 + (d - '0');
      now += seconds * 1000;
      hub.tick();
    }
  }
  auto stats = hub.stats();
  if (stats.connections > links.size()) __builtin_trap();
  return 0;
}
