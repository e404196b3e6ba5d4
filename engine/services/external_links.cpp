/*
 * Opens web addresses by starting the desktop's opener as a separate process. open() filters by
 * scheme, records the address and passes it to the launcher chosen at construction; the launchers
 * do not check it again. Each start of an opener first collects those that have ended, without
 * waiting for the ones still running.
 */
#include "engine/services/external_links.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

// Openers started earlier; reaped without waiting so that none stays a zombie for long.
std::vector<pid_t>& openers() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapOpeners() {
  // waitpid() gives 0 while the child still runs, which keeps it listed; its pid or -1 means there
  // is nothing left to wait for.
  std::erase_if(openers(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool hasScheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size() + 3) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    // Only the address is lowered, so `scheme` must be given in lower case.
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return url.substr(scheme.size(), 3) == "://";
}

}  // namespace

bool ExternalLinks::isOpenable(std::string_view url) {
  return hasScheme(url, "http") || hasScheme(url, "https");
}

bool ExternalLinks::openWithDesktop(const std::string& url) {
  reapOpeners();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener must not read the automation commands on our standard input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    log::warn("External link: cannot start xdg-open: {}", std::strerror(error));
    return false;
  }
  openers().push_back(pid);
  return true;
}

bool ExternalLinks::recordOnly(const std::string&) { return true; }

ExternalLinks::ExternalLinks(Launcher launcher) : launcher_(std::move(launcher)) {}

bool ExternalLinks::open(std::string_view url) {
  if (!isOpenable(url)) {
    log::warn("External link refused (only http and https addresses open): \"{}\"", url);
    return false;
  }
  std::string address(url);
  // Recorded before launching, so an address whose launcher fails is listed too.
  opened_.push_back(address);
  log::info("Opening external link {}", address);
  return launcher_(address);
}

}  // namespace engine
