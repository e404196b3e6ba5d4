/*
 * Checks which addresses may be opened and how they are handed to the desktop. The first tests
 * pass in a launcher function, so nothing is started; the later ones change PATH to put a script,
 * or nothing at all, in the place of xdg-open. PATH belongs to the whole process, so each of these
 * restores it before its first check.
 */
#include "engine/services/external_links.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"
#include "tests/engine/services/temp_dir.h"

namespace engine {
namespace {

using testing::TempDir;

TEST(ExternalLinks, OnlyHttpAndHttpsAddressesAreOpened) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"https://play.google.com/store/apps/details?id=quorlin", true},
      {"http://example.org/", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/", false},
      {"https://", false},
      {"example.org", false},
      {"", false},
      {"-https://example.org", false},
      {"https://example.org/news\n", true},
  };
  std::vector<std::string> launched;
  ExternalLinks links([&](const std::string& url) {
    launched.push_back(url);
    return true;
  });
  std::vector<std::string> expected;
  for (const auto& [url, openable] : cases) {
    EXPECT_EQ(links.open(url), openable) << url;
    if (openable) expected.push_back(url);
  }
  EXPECT_EQ(launched, expected);
  EXPECT_EQ(links.opened(), expected);
}

TEST(ExternalLinks, AFailingLauncherIsReported) {
  ExternalLinks links([](const std::string&) { return false; });
  EXPECT_FALSE(links.open("https://example.org/"));
}

// A stand-in xdg-open on PATH writes the arguments it was given: the address must arrive as
// one argument, with nothing in it run by a shell.
TEST(ExternalLinks, TheDesktopOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  TempDir dir;
  auto opener = dir / "xdg-open";
  // The script writes the argument count and each argument, all followed by "|". It writes to a
  // ".part" file and renames it, so the polling loop below cannot read a half-written result.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << (dir / "args").string()
                        << ".part\"\nmv \"" << (dir / "args").string() << ".part\" \""
                        << (dir / "args").string() << "\"\n";
  ::chmod(opener.c_str(), 0755);
  std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  // The test's directory goes first, so its script is found before an installed xdg-open; the rest
  // must stay, as the script itself needs mv.
  setenv("PATH", (dir.path().string() + ":" + savedPath).c_str(), 1);

  // A shell would expand $(...) and the backquotes and split at "&" and ";".
  const std::string url = "https://example.org/?q=$(touch%20pwned)&x=`id`;echo";
  bool started = ExternalLinks::openWithDesktop(url);
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(started);

  // The opener runs as a separate process, so its result is awaited for up to five seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!std::filesystem::exists(dir / "args") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // "1|" shows that the address arrived as a single argument.
  EXPECT_EQ(readWholeFile(dir / "args").text, "1|" + url + "|");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(ExternalLinks, AMissingOpenerIsReportedAsAFailure) {
  std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  TempDir empty;
  // With only an empty directory on PATH, no opener can be found.
  setenv("PATH", empty.path().c_str(), 1);
  log::LogCapture capture;
  bool started = ExternalLinks::openWithDesktop("https://example.org/");
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(started);
  EXPECT_TRUE(capture.contains("cannot start xdg-open"));
}

}  // namespace
}  // namespace engine
