// Debian's headless Chromium driven by a test through the DevTools protocol over a pipe
// (--remote-debugging-pipe: JSON messages ended by a NUL byte, commands on the browser's
// descriptor 3, answers and events on 4). The browser runs with a profile folder of its own,
// no network services of its own, and without its sandbox only when the test runs as root
// (the sandbox refuses root). Killed when the object goes.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>

namespace quorlin::testing {

// The browser to use: $QUORLIN_CHROMIUM, else "chromium" or "chromium-browser" on PATH, else
// /usr/bin/chromium; "" when none exists.
std::string chromiumBinary();

class HeadlessChromium {
 public:
  HeadlessChromium(const std::string& binary, const std::filesystem::path& profile);
  ~HeadlessChromium();
  HeadlessChromium(const HeadlessChromium&) = delete;
  HeadlessChromium& operator=(const HeadlessChromium&) = delete;

  // A command to the browser (`session` "") or to an attached page; its result, or nullopt
  // (with `error()` set) on an error answer, a closed pipe or after `timeout` seconds.
  std::optional<nlohmann::json> call(const std::string& method, nlohmann::json params = {},
                                     const std::string& session = "", double timeout = 30);
  // Waits for the event `method` of `session` that arrived after the last forget(); false
  // after `timeout` seconds.
  bool waitFor(const std::string& method, const std::string& session, double timeout = 30);
  // Drops the events received so far.
  void forget() { events_.clear(); }
  const std::string& error() const { return error_; }

 private:
  // Reads one message; false on timeout or a closed pipe.
  bool receive(double timeout, nlohmann::json& message);

  pid_t pid_ = -1;
  int commands_ = -1, answers_ = -1;
  int nextId_ = 1;
  std::string buffer_, error_;
  std::deque<nlohmann::json> events_;
};

// One tab of the browser, sized like a phone or a desktop window.
class BrowserPage {
 public:
  BrowserPage(HeadlessChromium& browser, int width, int height);
  bool ready() const { return !session_.empty(); }
  // Opens `url` and waits until it has loaded.
  bool open(const std::string& url);
  // The value of a JavaScript expression (awaited when it is a promise).
  nlohmann::json eval(const std::string& expression);
  // Runs `script`, which makes the page go elsewhere (a form sent), and waits for the load.
  bool navigateBy(const std::string& script);
  // The page's visible text.
  std::string text();
  // A PNG of the page as it is shown.
  bool screenshot(const std::filesystem::path& file);

 private:
  HeadlessChromium& browser_;
  std::string session_;
};

}  // namespace quorlin::testing
