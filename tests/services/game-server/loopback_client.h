// A blocking HTTP/1.1 client for the loopback tests: one request per connection.
#pragma once

#include <optional>
#include <string>

namespace gameserver::testing {

struct LoopbackAnswer {
  int status = 0;
  std::string body;
};

// nullopt when the connection fails or is closed before an answer.
std::optional<LoopbackAnswer> loopbackRequest(unsigned short port, const std::string& method,
                                              const std::string& target,
                                              const std::string& body = "");
// The body of a GET's answer, "" when there is none.
std::string loopbackGet(unsigned short port, const std::string& target);
// A port that was free a moment ago, kept for this test process (unusedPort).
unsigned short freePort();

}  // namespace gameserver::testing
