// The real `quorlin` program opens its window under a private Xvfb display and writes a
// screenshot with --screenshot FILE --after SECONDS, or drives it through automation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/window/png_image.h"
#include "tests/window/xvfb_display.h"

namespace engine {
namespace {

const std::filesystem::path kBinary = QUORLIN_BINARY_DIR "/client/app/quorlin";

// Runs the real client with `args` (standard input from `input` when given) and returns its
// exit code; a failure is recorded when it does not quit within a minute.
int runQuorlin(std::vector<std::string> args, const std::filesystem::path& input = {}) {
  args.insert(args.begin(), kBinary.string());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, kBinary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << kBinary;
    return -1;
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "quorlin did not quit";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QuorlinSmoke, OpensTheWindowAndTakesAScreenshot) {
  ASSERT_TRUE(std::filesystem::exists(kBinary)) << "build the quorlin target first: " << kBinary;
  testing::XvfbDisplay display;
  ASSERT_TRUE(display.ok()) << display.error();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quorlin_smoke_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path shot = dir / "shot.png";

  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(runQuorlin({"--screenshot", shot.string(), "--after", "1", "--data-dir",
                        (dir / "data").string()}),
            0);
  testing::PngImage png(shot);
  ASSERT_TRUE(png.ok()) << shot;
  EXPECT_EQ(png.width(), 540);
  EXPECT_EQ(png.height(), 960);
  EXPECT_GT(png.sampledColours(), 1) << "not a blank window";
  std::filesystem::remove_all(dir);
}

// With the window open, automation commands drive the client and "screenshot" writes the
// window's own picture, at the size --window-size gave it.
TEST(QuorlinSmoke, AutomationDrivesTheOpenWindow) {
  testing::XvfbDisplay display;
  ASSERT_TRUE(display.ok()) << display.error();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quorlin_wauto_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path shot = dir / "match.png", commands = dir / "commands.txt";
  std::ofstream(commands) << R"({"cmd":"click","path":"Menu/ButtonTraining1"})"
                             "\n"
                          << R"({"cmd":"run","seconds":8})"
                             "\n"
                          << R"({"cmd":"screenshot","file":")" << shot.string() << "\"}\n"
                          << R"({"cmd":"quit"})"
                             "\n";
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(runQuorlin({"--automation", "--window-size", "1000x600", "--seed", "2", "--data-dir",
                        (dir / "data").string(), "--log-level", "error"},
                       commands),
            0);
  testing::PngImage png(shot);
  ASSERT_TRUE(png.ok()) << shot;
  EXPECT_EQ(png.width(), 1000);
  EXPECT_EQ(png.height(), 600);
  EXPECT_GT(png.sampledColours(), 1) << "not a blank window";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
