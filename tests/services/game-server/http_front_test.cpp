// The socket front: answers over loopback, keeps connections alive, cuts off oversized
// requests and clients that send too slowly.
#include <gtest/gtest.h>

#include <utility>  // before Boost 1.74 asio, which uses std::exchange without it

#include <boost/asio.hpp>
#include <thread>

#include "services/game-server/http_front.h"
#include "tests/services/game-server/loopback_client.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

namespace asio = boost::asio;

// Runs the HTTP front on a background thread and talks to it through real loopback sockets. SetUp
// builds it with small limits and a short read deadline, binds the port and then starts the
// thread; TearDown stops the front and joins the thread. Tests use either the loopback client or
// raw bytes, the latter when they need special headers, several requests at once or an incomplete
// one. A derived fixture changes the trusted proxies, which decide whose forwarding header counts.
class Front : public ::testing::Test {
 protected:
  void SetUp() override {
    config = t.config();
    // Port 0 lets the system pick a free port, so the tests ask front->port() for the real one.
    config.port = 0;
    config.threads = 2;
    // The slow client test measures this one second.
    config.readTimeoutSeconds = 1;
    config.requestLimitBytes = 4096;
    // Read here and not in the constructor, so a derived fixture has already filled the list.
    config.trustedProxies = trusted;
    front = std::make_unique<HttpFront>(t.server(), config);
    std::string error;
    // Listening before the thread starts means that the port is known and bound when a test
    // connects.
    ASSERT_TRUE(front->listen(&error)) << error;
    runner = std::thread([this] { front->run(); });
  }
  void TearDown() override {
    // Stop comes first, since the join waits for run() to return.
    front->stop();
    runner.join();
  }
  // Sends raw bytes and returns what the server sent back until it closed (or 3 s passed).
  std::string raw(const std::string& bytes, int pauseMs = 0) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), front->port()});
    asio::write(s, asio::buffer(bytes));
    if (pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    std::string got;
    char buf[4096];
    boost::system::error_code ec;
    // Reads until the first error, which includes the server closing the connection. A complete
    // request should therefore carry "Connection: close", or the answer is held up until the
    // server gives up waiting.
    for (;;) {
      std::size_t n = s.read_some(asio::buffer(buf), ec);
      if (ec) break;
      got.append(buf, n);
    }
    return got;
  }
  // Registers a player through a request that claims to be forwarded for `forwardedFor`, with
  // 127/8 in New Zealand and 203.0.113/24 in Australia; the new account's country.
  std::string countryOfForwardedRegistration(const std::string& forwardedFor) {
    std::string error;
    t.server().setCountries(*CountryTable::parse(
        "127.0.0.0,127.255.255.255,nz\n203.0.113.0,203.0.113.255,au\n", "t", &error));
    std::string key = loopbackRequest(front->port(), "GET", "/quorlin_php/crypt_key.php")->body;
    std::string target =
        t.sign("/quorlin_php/register.php?id_device=abcdefghij12345&name=Kiwi", key);
    // Written by hand to add the forwarding header. The peer address of the socket remains
    // 127.0.0.1.
    std::string answer =
        raw("GET " + target + " HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: " + forwardedFor +
            "\r\nConnection: close\r\n\r\n");
    auto body = answer.find("\r\n\r\n");
    // This text matches no country code, so the caller's comparison fails and prints it.
    if (body == std::string::npos) return "no answer";
    // The body starts after the four bytes of the blank line and holds the new account's id.
    return t.profile(std::stoi(answer.substr(body + 4))).country;
  }
  std::vector<std::string> trusted;  // server.trusted_proxies of the front
  TestServer t;
  ServerConfig config;
  // Declared after the test server it works on, so it is destroyed before it.
  std::unique_ptr<HttpFront> front;
  std::thread runner;
};

TEST_F(Front, AnswersTextOverLoopback) {
  auto answer = loopbackRequest(front->port(), "GET", "/quorlin_php/version_int.txt");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "44");
  EXPECT_EQ(loopbackRequest(front->port(), "GET", "/other")->status, 404);
}

TEST_F(Front, ANewAccountTakesTheCountryOfItsAddress) {
  std::string error;
  // The table says "nz" in lower case, and the account gets "NZ".
  t.server().setCountries(*CountryTable::parse("127.0.0.0,127.255.255.255,nz\n", "t", &error));
  std::string key = loopbackRequest(front->port(), "GET", "/quorlin_php/crypt_key.php")->body;
  auto answer =
      loopbackRequest(front->port(), "GET",
                      t.sign("/quorlin_php/register.php?id_device=abcdefghij12345&name=Kiwi", key));
  ASSERT_TRUE(answer);
  EXPECT_EQ(t.profile(std::stoi(answer->body)).country, "NZ");
}

TEST_F(Front, AForwardedForHeaderFromAnUntrustedPeerIsIgnored) {
  // The header names an Australian address, but the trusted list is empty, so the loopback peer
  // decides.
  EXPECT_EQ(countryOfForwardedRegistration("203.0.113.7"), "NZ");
}

// nginx on the same machine: its requests carry the client's address.
class BehindProxy : public Front {
 protected:
  // Runs before SetUp, which copies the list into the configuration.
  BehindProxy() { trusted = {"127.0.0.1"}; }
};

TEST_F(BehindProxy, TheClientAddressComesFromTheTrustedProxy) {
  // The last entry counts. The first one is in no range of the table and would leave the country
  // empty.
  EXPECT_EQ(countryOfForwardedRegistration("198.51.100.1, 203.0.113.7"), "AU");
}

TEST_F(BehindProxy, ItsConnectionsAreNotHeldToTheLimitOfOneAddress) {
  // SetUp has already started a front with the normal limit. It must be stopped and its thread
  // joined before either object is replaced.
  front->stop();
  runner.join();
  config.connectionsPerAddress = 1;
  front = std::make_unique<HttpFront>(t.server(), config);
  std::string error;
  ASSERT_TRUE(front->listen(&error)) << error;
  runner = std::thread([this] { front->run(); });
  asio::io_context io;
  // This idle connection takes up the single place allowed per address, yet the next request from
  // the same address must be answered.
  asio::ip::tcp::socket held(io);
  held.connect({asio::ip::make_address("127.0.0.1"), front->port()});
  auto answer = loopbackRequest(front->port(), "GET", "/quorlin_php/version_int.txt");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "44");
}

TEST_F(Front, KeepsTheConnectionAlive) {
  // Both requests go out in one write. Only the second asks to close, so finding both bodies shows
  // that the first answer left the connection open.
  std::string two =
      "GET /quorlin_php/version_int.txt HTTP/1.1\r\nHost: x\r\n\r\n"
      "GET /quorlin_php/news.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  std::string got = raw(two);
  EXPECT_NE(got.find("\r\n\r\n44"), std::string::npos);
  EXPECT_NE(got.find("Title#Text#OFF#"), std::string::npos);
}

TEST_F(Front, OversizedRequestIsRefused) {
  // The body of 10000 bytes exceeds the limit of 4096.
  std::string big =
      "POST /quorlin_php/get_chest.php HTTP/1.1\r\nHost: x\r\nContent-Length: 10000\r\n\r\n" +
      std::string(10000, 'a');
  EXPECT_NE(raw(big).find("413"), std::string::npos);
  // Here the request line alone is too long, with no body involved.
  std::string longTarget =
      "GET /quorlin_php/login.php?id=" + std::string(8000, '1') + " HTTP/1.1\r\nHost: x\r\n\r\n";
  EXPECT_NE(raw(longTarget).find("413"), std::string::npos);
}

TEST_F(Front, SlowClientIsCutOff) {
  auto start = std::chrono::steady_clock::now();
  // Half a request, then silence: the server closes without answering after its deadline.
  std::string got = raw("GET /quorlin_php/version_int.txt HTTP/1.1\r\nHo");
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(got, "");
  EXPECT_LT(waited, std::chrono::seconds(3));
  // The lower bound shows that the server waited for its deadline of one second, with 100 ms of
  // tolerance, instead of dropping the client at once.
  EXPECT_GE(waited, std::chrono::milliseconds(900));
}

}  // namespace
}  // namespace gameserver::testing
