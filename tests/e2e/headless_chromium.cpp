/*
 * Starts the browser as a child process and exchanges messages with it over two pipes. Commands go
 * out in call(), which reads through receive() until the answer with its own id turns up and
 * queues the events that arrive meanwhile. waitFor() looks through that queue before it reads
 * further, so an event that beats the answer is not lost. A page is a session id put on each of
 * its commands, and it shares the browser's one queue and one message stream with other pages.
 */
#include "tests/e2e/headless_chromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace quorlin::testing {
namespace {

// Gathers six bits per digit and emits a byte once eight are there. For "TWFu", T (19) and W (22)
// make 1238 in 12 bits; shifted right by 4 that is 77, "M", and 4 bits stay for the next byte. Old
// high bits in value do no harm, as the mask cuts them off.
std::string decodeBase64(const std::string& text) {
  static const std::string digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    auto digit = digits.find(c);
    // Padding and line breaks are skipped; the bits left over at the end are dropped.
    if (digit == std::string::npos) continue;
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::string chromiumBinary() {
  // A set variable is final: if its path does not exist the result is "", with no fall back to
  // PATH.
  if (const char* chosen = std::getenv("QUORLIN_CHROMIUM"))
    return std::filesystem::exists(chosen) ? chosen : "";
  if (const char* path = std::getenv("PATH")) {
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
      for (const char* name : {"chromium", "chromium-browser"})
        if (auto candidate = std::filesystem::path(dir) / name;
            !dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
          return candidate.string();
  }
  return ::access("/usr/bin/chromium", X_OK) == 0 ? "/usr/bin/chromium" : "";
}

HeadlessChromium::HeadlessChromium(const std::string& binary,
                                   const std::filesystem::path& profile) {
  int toBrowser[2], fromBrowser[2];
  if (pipe(toBrowser) != 0 || pipe(fromBrowser) != 0) return;
  std::vector<std::string> args = {binary,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-dev-shm-usage",
                                   "--user-data-dir=" + profile.string(),
                                   "--remote-debugging-pipe"};
  if (::geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("about:blank");
  pid_ = fork();
  // Between fork and exec the child only rearranges descriptors and builds its argument list.
  if (pid_ == 0) {
    // The browser reads commands on 3 and writes on 4; its own chatter goes nowhere.
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    dup2(toBrowser[0], 3);
    dup2(fromBrowser[1], 4);
    // Closes the inherited pipe ends and other low descriptors, so the browser does not itself
    // hold open the pipes whose closing signals the end.
    for (int fd = 5; fd < 256; ++fd) close(fd);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  // The parent must give up the browser's ends, or read() would never report end of file after the
  // browser exits.
  close(toBrowser[0]);
  close(fromBrowser[1]);
  commands_ = toBrowser[1];
  answers_ = fromBrowser[0];
  // Writing to a dead browser then fails with an error that call() reports, instead of killing the
  // test process.
  signal(SIGPIPE, SIG_IGN);
}

HeadlessChromium::~HeadlessChromium() {
  if (commands_ >= 0) close(commands_);
  if (answers_ >= 0) close(answers_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Reaps the killed child so that no zombie stays behind.
    waitpid(pid_, nullptr, 0);
  }
}

bool HeadlessChromium::receive(double timeout, nlohmann::json& message) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  while (true) {
    // The buffer comes before the clock: one read may bring several messages, and a complete one
    // is delivered even when no time is left. A partial message stays for the next call.
    if (auto end = buffer_.find('\0'); end != std::string::npos) {
      message = nlohmann::json::parse(buffer_.substr(0, end), nullptr, false);
      buffer_.erase(0, end + 1);
      // Text that does not parse is consumed and gives false, which callers treat like a timeout.
      return !message.is_discarded();
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || answers_ < 0) return false;
    pollfd p{answers_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[65536];
    ssize_t n = read(answers_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::optional<nlohmann::json> HeadlessChromium::call(const std::string& method,
                                                     nlohmann::json params,
                                                     const std::string& session, double timeout) {
  const int id = nextId_++;
  nlohmann::json command = {{"id", id},
                            {"method", method},
                            {"params", params.is_null() ? nlohmann::json::object() : params}};
  if (!session.empty()) command["sessionId"] = session;
  std::string text = command.dump();
  text.push_back('\0');
  if (commands_ < 0 ||
      write(commands_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    return error_ = method + ": the browser is gone", std::nullopt;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  nlohmann::json message;
  while (receive(std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count(),
                 message)) {
    if (!message.contains("id")) {
      events_.push_back(std::move(message));
      continue;
    }
    // An answer to an earlier call that timed out may still come in; it is dropped here.
    if (message["id"] != id) continue;
    if (message.contains("error"))
      return error_ = method + ": " + message["error"].dump(), std::nullopt;
    return message.value("result", nlohmann::json::object());
  }
  return error_ = method + ": no answer", std::nullopt;
}

bool HeadlessChromium::waitFor(const std::string& method, const std::string& session,
                               double timeout) {
  auto matches = [&](const nlohmann::json& e) {
    return e.value("method", "") == method && e.value("sessionId", "") == session;
  };
  for (auto it = events_.begin(); it != events_.end(); ++it)
    if (matches(*it)) {
      // Events queued before the match go too, so waits must follow the order of arrival.
      events_.erase(events_.begin(), it + 1);
      return true;
    }
  events_.clear();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  nlohmann::json message;
  while (receive(std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count(),
                 message))
    if (!message.contains("id") && matches(message)) return true;
  error_ = "no " + method + " within " + std::to_string(timeout) + " s";
  return false;
}

BrowserPage::BrowserPage(HeadlessChromium& browser, int width, int height) : browser_(browser) {
  auto target = browser_.call("Target.createTarget", {{"url", "about:blank"}});
  if (!target) return;
  auto attached = browser_.call("Target.attachToTarget",
                                {{"targetId", (*target)["targetId"]}, {"flatten", true}});
  if (!attached) return;
  std::string session = (*attached)["sessionId"];
  if (!browser_.call("Page.enable", {}, session) ||
      !browser_.call(
          "Emulation.setDeviceMetricsOverride",
          {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", width < 700}},
          session))
    return;
  // Set only after every step succeeded, so ready() stays false for a half-prepared page.
  session_ = session;
}

bool BrowserPage::open(const std::string& url) {
  // Must precede the command: a load event left from the previous page would otherwise end the
  // wait at once.
  browser_.forget();
  return browser_.call("Page.navigate", {{"url", url}}, session_) &&
         browser_.waitFor("Page.loadEventFired", session_);
}

nlohmann::json BrowserPage::eval(const std::string& expression) {
  auto result = browser_.call(
      "Runtime.evaluate",
      {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, session_);
  if (!result || !result->contains("result")) return nullptr;
  // An expression without a value, such as undefined, gives null, just as a failed call does.
  return (*result)["result"].value("value", nlohmann::json());
}

std::string BrowserPage::text() {
  auto value = eval("document.body ? document.body.innerText : ''");
  return value.is_string() ? value.get<std::string>() : "";
}

bool BrowserPage::navigateBy(const std::string& script) {
  browser_.forget();
  // The promise is not awaited here, since the script's page is about to be replaced; the load
  // event marks completion.
  return browser_.call("Runtime.evaluate", {{"expression", script}}, session_) &&
         browser_.waitFor("Page.loadEventFired", session_);
}

bool BrowserPage::screenshot(const std::filesystem::path& file) {
  auto shot = browser_.call("Page.captureScreenshot", {{"format", "png"}}, session_);
  if (!shot) return false;
  std::ofstream(file, std::ios::binary) << decodeBase64((*shot)["data"].get<std::string>());
  return true;
}

}  // namespace quorlin::testing
