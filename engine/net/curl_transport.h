// The real HTTP transport: libcurl's multi interface, moved forward by poll() once per frame,
// without blocking and without threads.
//
// GET sends the URL text as given; POST sends the form as application/x-www-form-urlencoded.
// The client sets no headers of its own. Redirects are followed (http and https only). The
// answer is the body of a 2xx response; a failed connection, a timeout, any other status or
// a URL curl refuses gives an empty body, and the reason is logged with the address but
// without its query (which carries request keys and digests).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/net/http_client.h"

namespace engine {

struct CurlTransportOptions {
  long connectTimeoutMs = 10000;  // to set up the connection
  long timeoutMs = 30000;         // for the whole request
};

class CurlTransport final : public HttpTransport {
 public:
  explicit CurlTransport(CurlTransportOptions options = {});
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void send(HttpRequest request, Done done) override;
  void poll() override;
  std::size_t inFlight() const override;

 private:
  struct Transfer;
  CurlTransportOptions options_;
  void* multi_;                                           // CURLM
  std::map<void*, std::unique_ptr<Transfer>> transfers_;  // by CURL easy handle
  std::vector<Done> refused_;  // requests curl would not start; answered at the next poll
};

}  // namespace engine
