// The HTTP client of the game: GET of a URL text and POST of a form; the answer is the body
// as text, with no headers, and an empty text on any transport failure (no connection, a
// timeout, a status other than 2xx). Requests run on a transport that the App polls once
// per frame (network phase); their answers arrive on the main thread.
//
//   std::string answer = co_await engine::http().get(url);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/routine.h"

namespace engine {

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  enum class Method { get, post };
  Method method = Method::get;
  std::string url;  // the exact text the caller built (values already escaped)
  FormFields form;  // POST only
};

// Carries requests. The real one is libcurl's multi interface; tests use a scripted table or
// call a handler in-process.
class HttpTransport {
 public:
  using Done = std::function<void(std::string body)>;
  virtual ~HttpTransport() = default;
  // Starts the request; `done` runs later, from poll(), exactly once (also on failure, with
  // an empty body), unless the transport is destroyed first.
  virtual void send(HttpRequest request, Done done) = 0;
  // Moves requests forward without blocking; runs `done` of those that ended.
  virtual void poll() = 0;
  virtual std::size_t inFlight() const = 0;
};

class HttpClient : public Service {
 public:
  // Registers itself in the network phase of the current App (which must outlive it).
  explicit HttpClient(std::unique_ptr<HttpTransport> transport);
  ~HttpClient() override;

  Pending<std::string> get(std::string url);
  Pending<std::string> post(std::string url, FormFields form);

  HttpTransport& transport() { return *transport_; }

 private:
  std::unique_ptr<HttpTransport> transport_;
  App* app_ = nullptr;
  int hook_ = 0;
  int wakeSource_ = 0;
};

inline HttpClient& http() { return app().get<HttpClient>(); }

// RFC 3986 percent-encoding of a typed value: unreserved characters (A-Z a-z 0-9 - . _ ~)
// are kept, every other byte becomes %XX (upper-case hex).
std::string percentEncode(std::string_view value);

// The body of a POSTed form, application/x-www-form-urlencoded: name=value pairs joined by
// "&", names and values percent-encoded as above.
std::string formBody(const FormFields& form);

// One line that names a request, as the scripted transport records it: the URL for a GET,
// "POST <url> <form body>" for a POST.
std::string requestText(const HttpRequest& request);

}  // namespace engine
