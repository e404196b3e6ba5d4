// A real `quorlin` process that cannot start says why in one line on standard error and
// exits with its code, instead of aborting or running where nobody sees it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Outcome {
  int exitCode = -1;
  std::string errors;  // standard error
};

// Runs the client through the shell with `environment` set before it (VAR=value ...) and
// `args` after it; standard output is dropped.
Outcome runClient(const std::string& environment, const std::string& args) {
  const std::string command = "env " + environment +
                              " '" QUORLIN_BINARY_DIR "/client/app/quorlin' " + args +
                              " 2>&1 >/dev/null";
  Outcome out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out.errors += buffer;
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) out.exitCode = WEXITSTATUS(status);
  return out;
}

// The lines of `text` that are not the audio library's own chatter.
std::string ourLines(const std::string& text) {
  std::string kept, line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (line.rfind("quorlin:", 0) == 0) kept += line + '\n';
    line.clear();
  }
  return kept;
}

TEST(StartupFailures, SayWhyInOneLineAndExitWithTheirCode) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quorlin-startup-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "a-file";
  std::ofstream(file) << "not a directory";
  const std::string noDisplay =
      "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy";

  struct Case {
    const char* what;
    std::string environment, args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"data directory under a file", "", "--headless --data-dir '" + (file / "sub").string() + "'",
       1, "quorlin: cannot use the data directory"},
      {"data directory is a file", "", "--headless --data-dir '" + file.string() + "'", 1,
       "quorlin: cannot use the data directory"},
      {"no display for the window", noDisplay, "--data-dir '" + (dir / "data").string() + "'", 3,
       "quorlin: no display to open the window on"},
      {"no display, automation with the window", noDisplay,
       "--automation --data-dir '" + (dir / "data").string() + "' </dev/null", 3,
       "quorlin: no display to open the window on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome out = runClient(c.environment, c.args);
    EXPECT_EQ(out.exitCode, c.exitCode) << out.errors;
    const std::string lines = ourLines(out.errors);
    EXPECT_EQ(lines.rfind(c.message, 0), 0u) << out.errors;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
