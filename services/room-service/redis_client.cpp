/*
 * Drives one hiredis asynchronous context from an Asio loop. The hooks given to hiredis turn its
 * wish to read or write into one-shot Asio waits, and a wait that ends well hands control back to
 * hiredis, which then runs the reply callbacks. connect() must come first, since command() and
 * subscribe() need a context; what they queue before the connection is established is sent once it
 * is. The connection's results are posted to the loop instead of being called from inside hiredis,
 * so the owner can connect again from them. context_ turns null when hiredis lets go of the
 * context, and the methods test it before use.
 */
#include "services/room-service/redis_client.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

namespace roomservice {

namespace asio = boost::asio;

// hiredis asks for read and write readiness through these hooks; Asio waits for it.
struct RedisConnection::Watch {
  Watch(asio::io_context& loop, int fd) : descriptor(loop, fd) {}
  asio::posix::stream_descriptor descriptor;
  redisAsyncContext* context = nullptr;
  bool wantRead = false, wantWrite = false, waitingRead = false, waitingWrite = false;

  // One wait at a time per direction; while hiredis still wants it, the wait is renewed.
  static void wait(const std::shared_ptr<Watch>& w, bool write) {
    bool& waiting = write ? w->waitingWrite : w->waitingRead;
    const bool& wanted = write ? w->wantWrite : w->wantRead;
    // Asking again while a wait is pending does nothing, so hiredis may call its hooks as often as
    // it likes without stacking up handlers.
    if (waiting || !w->context || !wanted) return;
    waiting = true;
    // The handler holds the Watch by shared_ptr: a cancelled wait still runs its handler later,
    // when the RedisConnection itself may be gone.
    w->descriptor.async_wait(write ? asio::posix::stream_descriptor::wait_write
                                   : asio::posix::stream_descriptor::wait_read,
                             [w, write](const boost::system::error_code& ec) {
                               (write ? w->waitingWrite : w->waitingRead) = false;
                               // hiredis may have withdrawn its wish, or freed the context, while
                               // the wait was pending; calling into it then would touch freed
                               // memory.
                               if (ec || !w->context || !(write ? w->wantWrite : w->wantRead))
                                 return;
                               write ? redisAsyncHandleWrite(w->context)
                                     : redisAsyncHandleRead(w->context);
                               // The handling above may have freed the context or already started
                               // a new wait through a hook; the checks at the top of wait() cover
                               // both.
                               wait(w, write);
                             });
  }
  static std::shared_ptr<Watch> of(void* data) {
    return static_cast<RedisConnection*>(data)->watch_;
  }
};

RedisConnection::RedisConnection(asio::io_context& loop, RedisAddress address)
    : loop_(loop), address_(std::move(address)) {}

RedisConnection::~RedisConnection() {
  // Set before the free, because redisAsyncFree runs the pending reply callbacks and the
  // disconnect callback on the spot, and these must not reach an owner that is being destroyed.
  destroying_ = true;
  if (context_) redisAsyncFree(context_);
}

void RedisConnection::connect(std::function<void()> connected,
                              std::function<void(std::string)> lost) {
  onConnected_ = std::move(connected);
  onLost_ = std::move(lost);
  // With a context already there, only the two callbacks are replaced; no second connection is
  // started.
  if (context_) return;
  redisAsyncContext* c = redisAsyncConnect(address_.host.c_str(), address_.port);
  if (!c || c->err) {
    std::string why = c ? c->errstr : "out of memory";
    if (c) redisAsyncFree(c);
    // Posted, so that a failure known at once still reaches `lost` after connect() has returned.
    asio::post(loop_, [this, why] { gone(why); });
    return;
  }
  context_ = c;
  c->data = this;
  watch_ = std::make_shared<Watch>(loop_, c->c.fd);
  watch_->context = c;
  c->ev.data = this;
  c->ev.addRead = [](void* d) {
    auto w = Watch::of(d);
    w->wantRead = true;
    Watch::wait(w, false);
  };
  c->ev.delRead = [](void* d) { Watch::of(d)->wantRead = false; };
  c->ev.addWrite = [](void* d) {
    auto w = Watch::of(d);
    w->wantWrite = true;
    Watch::wait(w, true);
  };
  c->ev.delWrite = [](void* d) { Watch::of(d)->wantWrite = false; };
  c->ev.cleanup = [](void* d) {
    // hiredis closes the descriptor itself, after this.
    auto* self = static_cast<RedisConnection*>(d);
    auto w = self->watch_;
    w->context = nullptr;
    w->wantRead = w->wantWrite = false;
    boost::system::error_code ignored;
    w->descriptor.cancel(ignored);
    // Asio gives up the descriptor without closing it; otherwise it would be closed twice, perhaps
    // hitting a number already reused for something else.
    w->descriptor.release();
    self->context_ = nullptr;
  };
  // This has to follow the hooks: registering the connect callback makes hiredis ask for
  // writability, which is how it notices that the connection is made.
  redisAsyncSetConnectCallback(c, &RedisConnection::onConnect);
  redisAsyncSetDisconnectCallback(c, &RedisConnection::onDisconnect);
  // Queued before the owner can send anything, so AUTH and then SELECT reach Redis ahead of the
  // owner's commands. Database 2 gives "SELECT 2"; 0 is where Redis starts, so nothing is sent for
  // it.
  if (!address_.password.empty()) command({"AUTH", address_.password});
  if (address_.database != 0) command({"SELECT", std::to_string(address_.database)});
}

void RedisConnection::onConnect(const redisAsyncContext* c, int status) {
  auto* self = static_cast<RedisConnection*>(c->data);
  if (self->destroying_) return;
  // hiredis calls the disconnect callback only for a connection that was once made, so a failed
  // attempt has to report its loss from here.
  if (status != REDIS_OK) {
    // hiredis frees the context after this.
    std::string why = c->errstr;
    asio::post(self->loop_, [self, why] { self->gone(why); });
    return;
  }
  self->connected_ = true;
  asio::post(self->loop_, [self] {
    // connected_ is tested again because close() or a loss may have come between the post and this
    // call.
    if (self->connected_ && self->onConnected_) self->onConnected_();
  });
}

void RedisConnection::onDisconnect(const redisAsyncContext* c, int status) {
  auto* self = static_cast<RedisConnection*>(c->data);
  // close() posts its own loss, so the one hiredis signals while closing is left out.
  if (self->destroying_ || self->closing_) return;
  std::string why = status == REDIS_OK ? "closed" : c->errstr;
  asio::post(self->loop_, [self, why] { self->gone(why); });
}

void RedisConnection::gone(std::string why) {
  if (destroying_) return;
  connected_ = false;
  if (onLost_) onLost_(why);
}

namespace {

// What a command's callback is handed through hiredis.
struct Pending {
  RedisConnection::Reply reply;
  // Points at the connection's destroying_, which is still valid when the destructor's
  // redisAsyncFree runs the callbacks.
  const bool* destroying;
};

void runReply(redisAsyncContext*, void* reply, void* data) {
  // Takes ownership back: hiredis calls this once per command, with a null reply when the context
  // is freed first, so the Pending is freed in either case.
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  if (*pending->destroying || !pending->reply) return;
  pending->reply(static_cast<const redisReply*>(reply));
}

}  // namespace

void RedisConnection::command(const std::vector<std::string>& args, Reply reply) {
  if (!context_) {
    if (reply) asio::post(loop_, [reply] { reply(nullptr); });
    return;
  }
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const auto& a : args) argv.push_back(a.data()), lengths.push_back(a.size());
  auto* pending = new Pending{std::move(reply), &destroying_};
  if (redisAsyncCommandArgv(context_, runReply, pending, static_cast<int>(argv.size()), argv.data(),
                            lengths.data()) != REDIS_OK) {
    // A refused command never gets its callback from hiredis, so the Pending is freed here and the
    // caller hears nullptr by a post, not inside command().
    Reply r = std::move(pending->reply);
    delete pending;
    if (r) asio::post(loop_, [r] { r(nullptr); });
  }
}

void RedisConnection::subscribe(const std::string& channel,
                                std::function<void(std::string)> message) {
  onMessage_ = std::move(message);
  if (!context_) return;
  const char* argv[] = {"SUBSCRIBE", channel.data()};
  // Lengths are passed with the arguments, so they need no terminating zero; 9 is the length of
  // "SUBSCRIBE".
  std::size_t lengths[] = {9, channel.size()};
  // One callback for the subscription's whole life: it is not freed per message.
  redisAsyncCommandArgv(
      context_,
      [](redisAsyncContext* c, void* r, void*) {
        auto* self = static_cast<RedisConnection*>(c->data);
        const auto* reply = static_cast<const redisReply*>(r);
        // A published message comes as three elements: kind, channel and payload. The confirmation
        // of SUBSCRIBE also has three, but its kind is "subscribe", so the test below drops it.
        if (self->destroying_ || !reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 3)
          return;
        const redisReply* kind = reply->element[0];
        const redisReply* payload = reply->element[2];
        if (kind->type != REDIS_REPLY_STRING || std::string(kind->str, kind->len) != "message" ||
            payload->type != REDIS_REPLY_STRING)
          return;
        if (self->onMessage_) self->onMessage_(std::string(payload->str, payload->len));
      },
      nullptr, 2, argv, lengths);
}

void RedisConnection::close() {
  if (!context_) return;
  connected_ = false;
  // Pending callbacks hear nullptr; the loss is reported once, here.
  closing_ = true;
  redisAsyncFree(context_);
  closing_ = false;
  context_ = nullptr;
  asio::post(loop_, [this] { gone("closed by the service"); });
}

}  // namespace roomservice
