// External links: store pages, the news button, the community page. Only http and https
// addresses are opened (any case of the scheme, followed by "://" and something more);
// anything else is refused and logged. The opener is started directly, without a shell, so
// the address reaches it as one argument whatever it contains.
//
// The desktop opener is xdg-open; headless runs and tests use a launcher that only records.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"

namespace engine {

class ExternalLinks : public Service {
 public:
  // Starts the opener for `url`; false when it could not be started.
  using Launcher = std::function<bool(const std::string& url)>;

  // Starts "xdg-open <url>" with posix_spawnp (stdin from /dev/null) and reaps it later.
  static bool openWithDesktop(const std::string& url);
  // Does nothing and succeeds: the address is only recorded.
  static bool recordOnly(const std::string& url);
  // True for an address that open() accepts.
  static bool isOpenable(std::string_view url);

  explicit ExternalLinks(Launcher launcher = openWithDesktop);

  // Opens `url`. Returns false when it is refused or the launcher fails.
  bool open(std::string_view url);
  // Every address that was handed to the launcher, in order.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  Launcher launcher_;
  std::vector<std::string> opened_;
};

inline ExternalLinks& externalLinks() { return app().get<ExternalLinks>(); }

}  // namespace engine
