/*
 * Checks request encoding, the two in-memory transports and the client that lets routines await
 * HTTP answers. Both transports hold a request until the next `poll`, so no callback runs inside
 * `send`; with a client provided to an app, running a frame does that polling. A routine that
 * awaits two requests in turn therefore needs two frames, which the timing and stopping tests rely
 * on.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include "engine/net/scripted_transport.h"

namespace engine {
namespace {

TEST(PercentEncode, KeepsUnreservedCharactersAndEscapesEveryOtherByte) {
  // Escaping works on bytes, not characters: "ë" is two bytes in UTF-8 and becomes %C3%AB. The row
  // with the zero byte passes its length, because a plain literal would end at that byte.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"player@mail.com", "player%40mail.com"},
      {"a b+c", "a%20b%2Bc"},
      {"&=?/#%", "%26%3D%3F%2F%23%25"},
      {"!*'();:$,[]", "%21%2A%27%28%29%3B%3A%24%2C%5B%5D"},
      {"Zoë", "Zo%C3%AB"},
      {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
      {"\r\n", "%0D%0A"},
  };
  for (const auto& [value, encoded] : cases) EXPECT_EQ(percentEncode(value), encoded) << value;
}

// These texts are what the scripted transport records, so a change of format here also changes
// what its tests must expect. The form is written with the same escaping as a request body.
TEST(RequestText, NamesGetsByUrlAndPostsByUrlAndForm) {
  EXPECT_EQ(requestText({HttpRequest::Method::get, "http://h/quorlin_php/news.txt", {}}),
            "http://h/quorlin_php/news.txt");
  EXPECT_EQ(
      requestText({HttpRequest::Method::post, "http://h/p?id_key=K", {{"a", "1"}, {"b", "x y"}}}),
      "POST http://h/p?id_key=K a=1&b=x%20y");
  EXPECT_EQ(formBody({}), "");
}

TEST(ScriptedTransport, RecordsEveryRequestTextAndAnswersFromItsTable) {
  ScriptedTransport transport;
  // Two entries share one URL. The first is limited to a single use, so the first request gets
  // "-1" and the next falls through to "KEY". The last entry matches any address that begins with
  // its text.
  transport.on("http://h/quorlin_php/crypt_key.php", "-1", 1)
      .on("http://h/quorlin_php/crypt_key.php", "KEY")
      .onPrefix("http://h/quorlin_php/login.php?id=", "Alice/0/...");
  std::vector<std::string> answers;
  auto keep = [&](std::string body) { answers.push_back(body); };
  transport.send({HttpRequest::Method::get, "http://h/quorlin_php/crypt_key.php", {}}, keep);
  transport.send({HttpRequest::Method::get, "http://h/quorlin_php/crypt_key.php", {}}, keep);
  transport.send({HttpRequest::Method::get, "http://h/quorlin_php/login.php?id=12", {}}, keep);
  // No entry matches this address, and the answer is an empty body, the same as for a failed
  // request.
  transport.send(
      {HttpRequest::Method::post, "http://h/quorlin_php/open_chest.php", {{"id_chest", "1"}}},
      keep);
  EXPECT_TRUE(answers.empty());  // answers wait for the next poll
  EXPECT_EQ(transport.inFlight(), 4u);
  transport.poll();

  EXPECT_EQ(answers, (std::vector<std::string>{"-1", "KEY", "Alice/0/...", ""}));
  // Texts are recorded in sending order, repeats included, and also for the request that had no
  // entry.
  EXPECT_EQ(transport.texts(), (std::vector<std::string>{
                                   "http://h/quorlin_php/crypt_key.php",
                                   "http://h/quorlin_php/crypt_key.php",
                                   "http://h/quorlin_php/login.php?id=12",
                                   "POST http://h/quorlin_php/open_chest.php id_chest=1",
                               }));
  EXPECT_EQ(transport.requests()[3].form, (FormFields{{"id_chest", "1"}}));
}

TEST(InProcessTransport, CallsTheHandlerOnTheNextPollAndNeverInsideSend) {
  std::vector<std::string> seen;
  // The handler notes each call in `seen`, so the test can tell when it ran and not just when the
  // answer was delivered.
  InProcessTransport transport([&](const HttpRequest& request) {
    seen.push_back(request.url);
    return "OK " + request.url;
  });
  std::vector<std::string> answers;
  transport.send({HttpRequest::Method::get, "first", {}}, [&](std::string body) {
    answers.push_back(body);
    transport.send({HttpRequest::Method::get, "chained", {}},
                   [&](std::string next) { answers.push_back(next); });
  });
  EXPECT_TRUE(seen.empty());
  // One poll handles only what was queued when it began. The request sent from the callback stays
  // behind, so a chain of requests cannot keep a single poll running without end.
  transport.poll();
  EXPECT_EQ(answers, std::vector<std::string>{"OK first"});
  EXPECT_EQ(transport.inFlight(), 1u);  // the chained request waits for the next poll
  transport.poll();
  EXPECT_EQ(answers, (std::vector<std::string>{"OK first", "OK chained"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "chained"}));
}

// The second request is sent only after the first answer has resumed the routine. `form` is a
// local of the coroutine frame and so lives on across the second wait.
Routine fetchTwice(std::vector<std::string>& answers) {
  std::string version = co_await http().get(std::string("http://h/quorlin_php/version_int.txt"));
  answers.push_back(version);
  FormFields form = {{"id_user", "12"}};
  std::string chest = co_await http().post(std::string("http://h/quorlin_php/get_chest.php"), form);
  answers.push_back(chest);
}

TEST(HttpClient, ARoutineAwaitsAnswersThatArriveInTheNetworkPhase) {
  App app(AppOptions{});
  auto& client = app.provide(std::make_unique<HttpClient>(
      std::make_unique<InProcessTransport>([](const HttpRequest& request) {
        return request.method == HttpRequest::Method::get ? std::string("44")
                                                          : "OK " + formBody(request.form);
      })));
  std::vector<std::string> answers;
  int owner = 0;
  // `start` runs the routine to its first `co_await`, so one request is already in flight before
  // any frame.
  app.routines().start(fetchTwice(answers), &owner);
  EXPECT_EQ(client.transport().inFlight(), 1u);
  EXPECT_TRUE(answers.empty());
  // This frame delivers "44" and resumes the routine, which sends its POST at once; that one is
  // answered in the following frame.
  app.runFrame();
  EXPECT_EQ(answers, std::vector<std::string>{"44"});
  app.runFrame();
  EXPECT_EQ(answers, (std::vector<std::string>{"44", "OK id_user=12"}));
}

// While a request is open, a jump moves by a single fixed step, so two answers take two steps.
// Once the routine has ended there is nothing to wait for and the jump returns false.
TEST(HttpClient, VirtualTimeDoesNotJumpPastARequestUnderWay) {
  App app(AppOptions{});
  app.provide(std::make_unique<HttpClient>(
      std::make_unique<InProcessTransport>([](const HttpRequest&) { return std::string("44"); })));
  std::vector<std::string> answers;
  int owner = 0;
  app.routines().start(fetchTwice(answers), &owner);
  // Both answers come one fixed frame after their request, not after a long jump.
  ASSERT_TRUE(app.jumpToNextWake());
  EXPECT_EQ(answers.size(), 1u);
  ASSERT_TRUE(app.jumpToNextWake());
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_NEAR(app.time(), 2 * app.options().fixedStep, 1e-9);
  EXPECT_FALSE(app.jumpToNextWake());
}

TEST(HttpClient, AnAnswerForAStoppedRoutineIsDropped) {
  App app(AppOptions{});
  ScriptedTransport* transport = nullptr;
  {
    auto scripted = std::make_unique<ScriptedTransport>();
    // The pointer is taken before ownership moves to the client, and from there to the app. The
    // object itself stays in place, so the pointer holds until `app` is destroyed.
    transport = scripted.get();
    transport->onPrefix("http://h/", "44");
    app.provide(std::make_unique<HttpClient>(std::move(scripted)));
  }
  std::vector<std::string> answers;
  int owner = 0;
  RoutineId id = app.routines().start(fetchTwice(answers), &owner);
  app.routines().stop(id);
  app.runFrame();
  app.runFrame();
  EXPECT_TRUE(answers.empty());
  // The first request went out inside `start`, before the stop, so its text is recorded. The
  // second is absent because the routine never got past its first wait.
  EXPECT_EQ(transport->texts().size(), 1u);
}

}  // namespace
}  // namespace engine
