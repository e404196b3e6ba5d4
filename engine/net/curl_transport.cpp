/*
 * Carries HTTP requests over one curl multi handle without blocking. send() sets up an easy handle
 * and a Transfer that owns the memory curl points into, and poll() moves the transfers on,
 * collects the finished ones and calls their callbacks. Requests that could not start wait in
 * refused_ and are answered by the next poll() with an empty body. Progress and answers therefore
 * depend on poll() being called regularly.
 */
#include "engine/net/curl_transport.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

void initCurlOnce() {
  static std::once_flag once;
  // curl_global_init sets up state for the whole process, so several transports must share one
  // call.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  // Reporting fewer bytes than were given would make curl abort the transfer.
  return size * count;
}

// The address without its query and fragment: safe to log.
std::string_view withoutQuery(std::string_view url) {
  return url.substr(0, url.find_first_of("?#"));
}

const char* methodName(HttpRequest::Method method) {
  return method == HttpRequest::Method::get ? "GET" : "POST";
}

}  // namespace

// Curl holds raw pointers to the body, form and error buffer, so a Transfer stays at one heap
// address until its easy handle is cleaned up.
struct CurlTransport::Transfer {
  HttpRequest request;
  Done done;
  std::string body;
  std::string form;  // kept alive for the whole transfer
  char error[CURL_ERROR_SIZE] = {};
};

CurlTransport::CurlTransport(CurlTransportOptions options) : options_(options) {
  initCurlOnce();
  multi_ = curl_multi_init();
}

CurlTransport::~CurlTransport() {
  // Each easy handle leaves the multi handle before either is cleaned up. Callbacks of unfinished
  // transfers are not called.
  for (auto& [easy, transfer] : transfers_) {
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
  }
  curl_multi_cleanup(multi_);
}

void CurlTransport::send(HttpRequest request, Done done) {
  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    log::warn("HTTP {} {} failed: curl could not start it", methodName(request.method),
              withoutQuery(request.url));
    // Answered later by poll(), so a caller never gets its callback from inside send().
    refused_.push_back(std::move(done));
    return;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  Transfer& t = *transfer;
  curl_easy_setopt(easy, CURLOPT_URL, t.request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t.body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  // A sixth redirect makes the transfer fail, which gives an empty body.
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (t.request.method == HttpRequest::Method::post) {
    t.form = formBody(t.request.form);
    // Curl does not copy these bytes, hence the form kept in the Transfer. Setting them also turns
    // the request into a POST.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.form.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.form.size()));
  }
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    log::warn("HTTP {} {} failed: curl could not queue it", methodName(t.request.method),
              withoutQuery(t.request.url));
    refused_.push_back(std::move(t.done));
    // Cleaned up while the Transfer still exists; the local pointer frees it on return.
    curl_easy_cleanup(easy);
    return;
  }
  // Moving the pointer into the map leaves the Transfer where it is, so the addresses given to
  // curl still hold.
  transfers_.emplace(easy, std::move(transfer));
}

void CurlTransport::poll() {
  // Answers are handed out only after the bookkeeping is done, since a `done` may send the
  // next request at once.
  std::vector<std::pair<Done, std::string>> answers;
  for (Done& done : refused_) answers.emplace_back(std::move(done), std::string());
  refused_.clear();
  if (!transfers_.empty()) {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      auto it = transfers_.find(easy);
      if (it == transfers_.end()) continue;
      Transfer& t = *it->second;
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      // Copied out now, because removing the easy handle below invalidates the message.
      CURLcode result = message->data.result;
      std::string body;
      // A 204 counts as success even with no body, while a 404 is logged and its body dropped.
      if (result == CURLE_OK && status >= 200 && status < 300) {
        body = std::move(t.body);
      } else if (result != CURLE_OK) {
        // The error buffer may be empty even on failure; the general text for the code then stands
        // in.
        log::warn("HTTP {} {} failed: {}", methodName(t.request.method),
                  withoutQuery(t.request.url), t.error[0] ? t.error : curl_easy_strerror(result));
      } else {
        log::warn("HTTP {} {} failed: status {}", methodName(t.request.method),
                  withoutQuery(t.request.url), status);
      }
      answers.emplace_back(std::move(t.done), std::move(body));
      // The order matters: detach, clean up, then free the Transfer whose buffers curl was using.
      curl_multi_remove_handle(multi_, easy);
      curl_easy_cleanup(easy);
      transfers_.erase(it);
    }
  }
  // A callback that calls send() changes transfers_ and refused_, but not this local list.
  for (auto& [done, body] : answers) done(std::move(body));
}

// Refused requests count too, since their callbacks are still owed.
std::size_t CurlTransport::inFlight() const { return transfers_.size() + refused_.size(); }

}  // namespace engine
