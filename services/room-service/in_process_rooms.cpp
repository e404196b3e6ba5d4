/*
 * Connects clients to a RoomHub through two queues per connection, moved by poll(). A PipeLink,
 * held by the client, owns its pipe; the rooms and the transport keep weak pointers, so a dropped
 * link takes its pipe with it. Sending and delivering just append to a queue: hub calls and client
 * events for them happen in poll(), texts first, then the hub's tick, then deliveries. A pipe's
 * `peer` is non-zero while the hub knows it, and whoever ends that first sets it to 0.
 */
#include "services/room-service/in_process_rooms.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace roomservice {

// One connection: the hub's PeerLink at one end, the client's RoomLink events at the other.
struct InProcessPipe final : PeerLink {
  explicit InProcessPipe(engine::RoomLinkEvents e) : events(std::move(e)) {}

  void deliver(const Message& message) override { toClient.push_back(message); }
  void end() override {
    peer = 0;
    endedByHub = true;
  }

  engine::RoomLinkEvents events;
  // Compared by address in poll() to tell whose events may run; it is not dereferenced.
  const InProcessTransport* owner = nullptr;
  PeerId peer = 0;
  bool opened = false, endedByHub = false, closed = false;
  std::string severed;  // set: the connection broke with this error
  std::deque<std::string> toHub;
  std::deque<Message> toClient;
};

namespace {

class PipeLink final : public engine::RoomLink {
 public:
  PipeLink(std::shared_ptr<InProcessRooms::Pipe> pipe, RoomHub& hub)
      : pipe_(std::move(pipe)), hub_(hub) {}
  // Detaches from the hub before the pipe can be freed, since the hub was given a reference to it
  // in attach().
  ~PipeLink() override { close(); }
  void send(std::string text) override {
    if (!pipe_->closed) pipe_->toHub.push_back(std::move(text));
  }
  void close() override {
    if (pipe_->closed) return;
    pipe_->closed = true;  // an event may be running now: none fires again
    if (pipe_->peer) hub_.detach(std::exchange(pipe_->peer, 0));
  }

 private:
  std::shared_ptr<InProcessRooms::Pipe> pipe_;
  RoomHub& hub_;
};

}  // namespace

std::unique_ptr<engine::RoomLink> InProcessTransport::connect(const std::string&,
                                                              engine::RoomLinkEvents events) {
  auto pipe = std::make_shared<InProcessRooms::Pipe>(std::move(events));
  // The pipe is still created: its first poll finds `severed` set and reports the failure through
  // the closed event, without attaching to the hub.
  if (!reachable_) pipe->severed = "network unreachable";
  pipe->owner = this;
  rooms_.pipes_.push_back(pipe);
  mine_.push_back(pipe);
  return std::make_unique<PipeLink>(std::move(pipe), rooms_.hub_);
}

void InProcessTransport::poll() { rooms_.poll(this); }

bool InProcessTransport::busy() const { return rooms_.busy(); }

void InProcessTransport::sever() {
  for (auto& weak : mine_)
    if (auto pipe = weak.lock()) rooms_.sever(*pipe);
}

// Rounds to whole milliseconds (1.25 s gives 1250), so a product just under a whole number does
// not lose one. `app` is captured by reference and must outlive the hub's use of its clock.
InProcessRooms::InProcessRooms(RoomSettings settings, engine::App& app)
    : hub_(settings,
           [&app] { return static_cast<std::int64_t>(std::llround(app.time() * 1000)); }) {}

InProcessRooms::~InProcessRooms() = default;

std::unique_ptr<InProcessTransport> InProcessRooms::transport() {
  return std::make_unique<InProcessTransport>(*this);
}

void InProcessRooms::sever(Pipe& pipe) {
  if (pipe.closed) return;
  if (pipe.peer) hub_.detach(std::exchange(pipe.peer, 0));
  pipe.severed = "connection lost";
  // Messages not yet delivered are lost with the connection; the client hears of the break at its
  // next poll.
  pipe.toClient.clear();
}

void InProcessRooms::severAll() {
  for (auto& weak : pipes_)
    if (auto pipe = weak.lock()) sever(*pipe);
}

// Moves every pipe one step: opens new ones, hands the client's messages to the hub, then
// the hub's to the clients, then reports ends. Events may close pipes or open new ones.
void InProcessRooms::poll(const InProcessTransport* owner) {
  pipes_.erase(
      std::remove_if(pipes_.begin(), pipes_.end(), [](const auto& w) { return w.expired(); }),
      pipes_.end());
  // A copy, because an event may call connect(), which appends to pipes_ and would invalidate the
  // iteration. Pipes added that way wait for the next poll.
  auto pipes = pipes_;
  auto mine = [owner](const Pipe& pipe) { return !owner || pipe.owner == owner; };
  for (auto& weak : pipes) {
    auto pipe = weak.lock();
    if (!pipe || pipe->closed) continue;
    if (!mine(*pipe)) {
      // Another client's pipe: only what it sent moves on; its events wait for its own poll.
      while (pipe->opened && !pipe->toHub.empty() && pipe->peer) {
        std::string text = std::move(pipe->toHub.front());
        pipe->toHub.pop_front();
        hub_.receive(pipe->peer, text);
      }
      continue;
    }
    if (!pipe->severed.empty()) {
      pipe->closed = true;
      auto events = std::move(pipe->events);
      if (events.closed) events.closed(pipe->severed);
      continue;
    }
    if (!pipe->opened) {
      pipe->opened = true;
      pipe->peer = hub_.attach(*pipe);
      if (pipe->events.opened) pipe->events.opened();
      // Opening takes this poll's whole turn: text queued by now reaches the hub at the next one.
      continue;
    }
    // `peer` is tested again each round because receive() can make the hub end this very
    // connection.
    while (!pipe->toHub.empty() && pipe->peer) {
      std::string text = std::move(pipe->toHub.front());
      pipe->toHub.pop_front();
      hub_.receive(pipe->peer, text);
    }
  }
  // Runs after the incoming texts and before the deliveries, so what the tick queues reaches
  // clients in this same poll.
  hub_.tick();
  for (auto& weak : pipes) {
    auto pipe = weak.lock();
    if (pipe && !mine(*pipe)) continue;
    while (pipe && !pipe->closed && !pipe->toClient.empty()) {
      Message m = std::move(pipe->toClient.front());
      pipe->toClient.pop_front();
      if (pipe->events.message) pipe->events.message(*m);
    }
    // Checked after the queue is drained, so the hub's last messages arrive before the close.
    if (pipe && !pipe->closed && pipe->endedByHub) {
      pipe->closed = true;
      auto events = std::move(pipe->events);
      if (events.closed) events.closed("");
    }
  }
}

// An ended or severed pipe counts as busy until its closed event has fired. Pipes of all clients
// count, not just the caller's.
bool InProcessRooms::busy() const {
  return std::any_of(pipes_.begin(), pipes_.end(), [](const auto& weak) {
    auto pipe = weak.lock();
    return pipe && !pipe->closed &&
           (!pipe->opened || !pipe->toHub.empty() || !pipe->toClient.empty() || pipe->endedByHub ||
            !pipe->severed.empty());
  });
}

}  // namespace roomservice
