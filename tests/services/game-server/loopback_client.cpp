#include "tests/services/game-server/loopback_client.h"

#include <utility>  // before Boost 1.74 asio, which uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "tests/services/game-server/server_process.h"

namespace gameserver::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

std::optional<LoopbackAnswer> loopbackRequest(unsigned short port, const std::string& method,
                                              const std::string& target, const std::string& body) {
  try {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(10));
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // A method other than "POST" goes out as a GET.
    http::request<http::string_body> req(method == "POST" ? http::verb::post : http::verb::get,
                                         target, 11);
    req.set(http::field::host, "127.0.0.1");
    if (method == "POST") req.set(http::field::content_type, "application/x-www-form-urlencoded");
    req.body() = body;
    // Derives Content-Length from the body, so it has to come after the body is set.
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    // The answer is already read by now; a failing shutdown must not throw and lose it.
    beast::error_code ignored;
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    return LoopbackAnswer{static_cast<int>(res.result_int()), res.body()};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string loopbackGet(unsigned short port, const std::string& target) {
  auto answer = loopbackRequest(port, "GET", target);
  return answer ? answer->body : "";
}

unsigned short freePort() { return unusedPort(); }

}  // namespace gameserver::testing
