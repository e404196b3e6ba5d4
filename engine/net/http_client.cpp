/*
 * Turns GET and POST calls into awaitable texts. Each call gives its request to the transport with
 * a callback that completes a Pending, and the callback runs when the frame hook polls the
 * transport. The free functions below write form values, form bodies and one-line request names;
 * the client itself passes URL and form on unencoded.
 */
#include "engine/net/http_client.h"

namespace engine {

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)), app_(&app()) {
  hook_ = app_->onFrame(FramePhase::network, [this](double) { transport_->poll(); });
  // Virtual time must not jump past requests under way: their answers come from polls.
  wakeSource_ = app_->addWakeSource([this]() -> std::optional<double> {
    if (transport_->inFlight() == 0) return std::nullopt;
    return app_->time();
  });
}

HttpClient::~HttpClient() {
  // Both callbacks capture this, so they are taken off the App before transport_ goes.
  app_->removeFrameHook(hook_);
  app_->removeWakeSource(wakeSource_);
}

namespace {

Pending<std::string> sendThrough(HttpTransport& transport, HttpRequest request) {
  Pending<std::string> answer;
  transport.send(std::move(request), [completion = answer.completion()](std::string body) {
    completion.complete(std::move(body));
  });
  return answer;
}

}  // namespace

Pending<std::string> HttpClient::get(std::string url) {
  return sendThrough(*transport_, HttpRequest{HttpRequest::Method::get, std::move(url), {}});
}

Pending<std::string> HttpClient::post(std::string url, FormFields form) {
  return sendThrough(*transport_,
                     HttpRequest{HttpRequest::Method::post, std::move(url), std::move(form)});
}

std::string percentEncode(std::string_view value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  // Read as unsigned: in a signed char, byte 0xC3 would be negative and c >> 4 would index before
  // kDigits. Here it gives digits 12 and 3, "%C3".
  for (unsigned char c : value) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 0xF];
    }
  }
  return out;
}

std::string formBody(const FormFields& form) {
  std::string body;
  for (const auto& [name, value] : form) {
    // After the first pair body holds at least '=', so even an empty name gets its separator: {a,
    // "1 2"}, {b, ""} gives a=1%202&b=.
    if (!body.empty()) body += '&';
    body += percentEncode(name);
    body += '=';
    body += percentEncode(value);
  }
  return body;
}

std::string requestText(const HttpRequest& request) {
  if (request.method == HttpRequest::Method::get) return request.url;
  return "POST " + request.url + " " + formBody(request.form);
}

}  // namespace engine
