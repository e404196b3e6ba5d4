// The real `quorlin` program opens its window under a private Xvfb display and writes a
// screenshot with --screenshot FILE --after SECONDS.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/window/png_image.h"
#include "tests/window/xvfb_display.h"

namespace engine {
namespace {

TEST(QuorlinSmoke, OpensTheWindowAndTakesAScreenshot) {
  const std::filesystem::path binary = QUORLIN_BINARY_DIR "/client/app/quorlin";
  ASSERT_TRUE(std::filesystem::exists(binary)) << "build the quorlin target first: " << binary;
  testing::XvfbDisplay display;
  ASSERT_TRUE(display.ok()) << display.error();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quorlin_smoke_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path shot = dir / "shot.png";

  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> args = {
      binary.string(), "--screenshot",         shot.string(), "--after", "1",
      "--data-dir",    (dir / "data").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "quorlin did not quit after its screenshot";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  testing::PngImage png(shot);
  ASSERT_TRUE(png.ok()) << shot;
  EXPECT_EQ(png.width(), 540);
  EXPECT_EQ(png.height(), 960);
  EXPECT_GT(png.sampledColours(), 1) << "not a blank window";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
