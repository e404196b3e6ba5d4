/*
 * Runs the curl transport against a real HTTP server on the loopback address and checks what
 * reaches the server and what comes back. `send` only queues a request and its callback; answers
 * are delivered while the transport is polled, so the tests go through `fetch` or `pollUntilIdle`.
 * Every failure, whether a bad status, a timeout, an absent server or an unusable address, is
 * reported as an empty body through the same callback.
 */
#include "engine/net/curl_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "tests/engine/net/loopback_server.h"

namespace engine {
namespace {

using testing::CannedAnswer;
using testing::LoopbackServer;
using testing::ReceivedRequest;

// Polls as the frame loop would until every request has been answered (or 20 s passed: only
// a guard against a hang, generous so that a loaded machine never fails a test).
void pollUntilIdle(CurlTransport& transport) {
  // A steady clock does not move when the system time is set, so the guard keeps its length.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (transport.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    transport.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// An empty optional means the callback never ran, while an empty string means it ran and reported
// a failure. The tests compare with "" to insist on the second.
std::optional<std::string> fetch(CurlTransport& transport, HttpRequest request) {
  std::optional<std::string> answer;
  transport.send(std::move(request), [&](std::string body) { answer = std::move(body); });
  pollUntilIdle(transport);
  return answer;
}

HttpRequest get(std::string url) { return {HttpRequest::Method::get, std::move(url), {}}; }

// Runs on the server's connection threads, possibly several at once, so it works only on its
// argument and keeps no state.
CannedAnswer byPath(const ReceivedRequest& request) {
  const std::string& target = request.target;
  if (target.starts_with("/status/")) {
    // Skips the 8 characters of "/status/", so "/status/404" gives 404.
    int status = std::stoi(target.substr(8));
    return {status, "body of " + std::to_string(status), ""};
  }
  if (target == "/moved") return {302, "", "Location: /quorlin_php/news.txt\r\n"};
  // Status 0 tells the server to hold the connection open without answering.
  if (target == "/hang") return {0, "", ""};
  if (request.method == "POST") return {200, "got " + request.body, ""};
  return {200, "answer to " + target, ""};
}

class CurlTransportTest : public ::testing::Test {
 protected:
  // Declared before `transport` so that it is destroyed after it: the client's connections go
  // before the server stops and joins its threads.
  LoopbackServer server{byPath};
  CurlTransport transport;
};

TEST_F(CurlTransportTest, AGetAnswersWithTheBodyOfTheExactUrl) {
  // The "%2C" must arrive as it was written. Decoding it or escaping it again on the way would
  // change the target that the server echoes.
  auto answer = fetch(transport, get(server.base() + "/quorlin_php/login.php?id=12&x=a%2Cb"));
  EXPECT_EQ(answer, "answer to /quorlin_php/login.php?id=12&x=a%2Cb");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].method, "GET");
}

TEST_F(CurlTransportTest, OnlyA2xxStatusGivesItsBody) {
  // The server sends a body with the error statuses too, and the transport must drop it. 204
  // succeeds but by HTTP's rules has no body, so it is empty as well.
  const std::vector<std::pair<int, std::string>> cases = {
      {200, "body of 200"},
      {201, "body of 201"},
      {204, ""},
      {403, ""},
      {404, ""},
      {500, ""},
      {503, ""},
  };
  for (const auto& [status, expected] : cases) {
    EXPECT_EQ(fetch(transport, get(server.base() + "/status/" + std::to_string(status))), expected)
        << status;
  }
}

TEST_F(CurlTransportTest, APostSendsTheFormUrlEncoded) {
  // The URL's query stays in the URL and only the fields go into the body, in the order given. A
  // space becomes %20 and not "+", and "&" and "=" inside a value are escaped so that they cannot
  // split the field.
  HttpRequest request{HttpRequest::Method::post,
                      server.base() + "/quorlin_php/get_chest.php?id_key=K&key=D",
                      {{"id_user", "12"}, {"id_chest", "0"}, {"note", "a b&c=d"}}};
  auto answer = fetch(transport, request);
  EXPECT_EQ(answer, "got id_user=12&id_chest=0&note=a%20b%26c%3Dd");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].target, "/quorlin_php/get_chest.php?id_key=K&key=D");
  EXPECT_NE(server.received()[0].headers.find("application/x-www-form-urlencoded"),
            std::string::npos);
}

TEST_F(CurlTransportTest, RedirectsAreFollowed) {
  // The 302 itself has no body, so this text can only come from a second request to the address in
  // its Location header.
  EXPECT_EQ(fetch(transport, get(server.base() + "/moved")), "answer to /quorlin_php/news.txt");
}

TEST_F(CurlTransportTest, ManyRequestsRunAtOnceAndAnswersMaySendTheNextOne) {
  std::vector<std::string> answers;
  for (int i = 0; i < 5; ++i) {
    transport.send(get(server.base() + "/n" + std::to_string(i)),
                   [&](std::string body) { answers.push_back(body); });
  }
  // This callback calls `send` while `poll` is still delivering, so the transport must accept new
  // requests at that point. The chained request counts as in flight, which keeps `pollUntilIdle`
  // going until it is answered.
  transport.send(get(server.base() + "/first"), [&](std::string body) {
    answers.push_back(body);
    transport.send(get(server.base() + "/second"),
                   [&](std::string next) { answers.push_back(next); });
  });
  pollUntilIdle(transport);
  // Each connection is served on its own thread, so the five plain answers may come in any
  // order, before or after the chained pair; only "/second" after "/first" is certain.
  std::vector<std::string> expected = {"answer to /first", "answer to /second"};
  for (int i = 0; i < 5; ++i) expected.push_back("answer to /n" + std::to_string(i));
  EXPECT_THAT(answers, ::testing::UnorderedElementsAreArray(expected));
  auto first = std::find(answers.begin(), answers.end(), "answer to /first");
  auto second = std::find(answers.begin(), answers.end(), "answer to /second");
  EXPECT_LT(first, second);
}

TEST_F(CurlTransportTest, NothingIsAnsweredInsideSend) {
  bool answered = false;
  transport.send(get(server.base() + "/x"), [&](std::string) { answered = true; });
  EXPECT_FALSE(answered);
  EXPECT_EQ(transport.inFlight(), 1u);
  pollUntilIdle(transport);
  EXPECT_TRUE(answered);
}

TEST_F(CurlTransportTest, ATimeoutGivesAnEmptyAnswer) {
  // The route never answers, so only this transport's own time limit can end the request. The
  // 3-second bound lies far below the 20-second guard, so running into the guard would fail the
  // test.
  CurlTransport quick(CurlTransportOptions{1000, 300});
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch(quick, get(server.base() + "/hang")), "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST_F(CurlTransportTest, DestroyingTheTransportDropsItsRequestsSilently) {
  bool answered = false;
  {
    // The inner scope ends the transport with its request still open after one poll. `answered` is
    // declared outside it, so a callback run during destruction would still be seen.
    CurlTransport doomed;
    doomed.send(get(server.base() + "/hang"), [&](std::string) { answered = true; });
    doomed.poll();
  }
  EXPECT_FALSE(answered);
}

TEST(CurlTransport, NoServerGivesAnEmptyAnswerAndLogsNoQuery) {
  int port;
  {
    // The temporary server lives only for this statement: it supplies a port that was free a
    // moment ago and then closes it, so connecting there finds no listener.
    port = LoopbackServer([](const ReceivedRequest&) { return CannedAnswer{}; }).port();
  }
  CurlTransport transport;
  log::LogCapture capture;
  auto url = "http://127.0.0.1:" + std::to_string(port) + "/quorlin_php/login.php?id=12&key=SECRET";
  EXPECT_EQ(fetch(transport, get(url)), "");
  // The log line keeps the path, which helps to find the failing call, but must leave out the
  // query, since that carries the key.
  EXPECT_TRUE(capture.contains("/quorlin_php/login.php failed"));
  EXPECT_FALSE(capture.contains("SECRET"));
}

TEST(CurlTransport, AnAddressCurlCannotUseGivesAnEmptyAnswer) {
  CurlTransport transport;
  // An empty text, a malformed one, and well-formed addresses with schemes other than HTTP. Each
  // must still get its callback, or the caller would wait forever.
  for (const char* url : {"", "not a url", "ftp://127.0.0.1/file", "file:///etc/passwd"}) {
    EXPECT_EQ(fetch(transport, get(url)), "") << url;
  }
}

}  // namespace
}  // namespace engine
