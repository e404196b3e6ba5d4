// The automation interface of a real `quorlin --headless --automation` process.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <utility>

#include "child_process.h"

namespace {

using nlohmann::json;
using quorlin::testing::ChildProcess;

// Each test gets its own client process and data folder. The process id and the test's name in the
// folder name keep concurrent runs and neighbouring tests apart. The client starts as the fixture
// is built, so a test checks started() first and then exchanges one line per command.
class AutomationProcess : public ::testing::Test {
 protected:
  AutomationProcess()
      : dataDir_(std::filesystem::temp_directory_path() /
                 ("quorlin-e2e-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        client_(QUORLIN_BINARY_DIR "/client/app/quorlin",
                {"--headless", "--automation", "--seed", "1", "--data-dir", dataDir_.string(),
                 "--log-level", "error",
                 // No server listens there: the login screen keeps retrying its version check.
                 "--server", "http://127.0.0.1:1/quorlin_php/"}) {}
  ~AutomationProcess() override { std::filesystem::remove_all(dataDir_); }

  // Sends one command and takes the next line as its answer, so every command must consume exactly
  // one line or later answers shift. Silence becomes an ok=false object, and a line that is not
  // JSON becomes a discarded value instead of an exception.
  json ask(const json& command) {
    client_.writeLine(command.dump());
    auto line = client_.readLine();
    if (!line) return json{{"ok", false}, {"error", "no answer"}};
    return json::parse(*line, nullptr, false);
  }

  // Must stay declared before client_, whose arguments are built from this path.
  std::filesystem::path dataDir_;
  ChildProcess client_;
};

TEST_F(AutomationProcess, AnswersSceneTreeQueryAndPrefs) {
  ASSERT_TRUE(client_.started());
  json scene = ask({{"cmd", "scene"}});
  // Compares the whole object, so an extra field in the answer fails too.
  EXPECT_EQ(scene, (json{{"ok", true}, {"scene", "Login"}}));

  json tree = ask({{"cmd", "tree"}, {"depth", 2}});
  ASSERT_TRUE(tree["ok"].get<bool>()) << tree;
  EXPECT_EQ(tree["tree"]["name"], "Login");
  EXPECT_EQ(tree["tree"]["children"][0]["name"], "Canvas");

  json title = ask({{"cmd", "query"}, {"path", "Canvas/Title"}});
  EXPECT_EQ(title["text"], "QUORLIN") << title;
  EXPECT_TRUE(title["activeInHierarchy"].get<bool>());
  ask({{"cmd", "tick"}});  // the screen starts on its first frame
  EXPECT_EQ(ask({{"cmd", "query"}, {"path", "Canvas/version"}})["text"], "V. 1_44");
  // The device has its identifier from the first frame on.
  EXPECT_EQ(
      ask({{"cmd", "prefs"}, {"keys", {"Id_Dev"}}})["values"]["Id_Dev"].get<std::string>().size(),
      15u);
  // Without a server the version check cannot be read: the alert says so.
  json alert = ask({{"cmd", "wait-until"}, {"path", "PanelAlert/Panel/Title"}, {"timeout", 5}});
  EXPECT_TRUE(alert["ok"].get<bool>()) << alert;

  // "run" moves engine time by exactly what it is told, from where it stands.
  double before = ask({{"cmd", "tick"}, {"frames", 0}})["time"].get<double>();
  // The tick of 0 frames above only reads the clock; a client standing at 2.5 must answer 92.5
  // here.
  json run = ask({{"cmd", "run"}, {"seconds", 90}});
  EXPECT_NEAR(run["time"].get<double>(), before + 90, 1e-6);

  // Sets and reads in one command: the answer already holds the new Gold, and Name, which was
  // never stored, comes back as null.
  json set = ask({{"cmd", "prefs"}, {"set", {{"Gold", 1000}}}, {"keys", {"Gold", "Name"}}});
  EXPECT_EQ(set["values"], (json{{"Gold", 1000}, {"Name", nullptr}}));

  // The answer to quit has to be read before waiting for the exit code.
  EXPECT_EQ(ask({{"cmd", "quit"}}), (json{{"ok", true}}));
  EXPECT_EQ(client_.wait(), 0);
  // What the client stored survives its end.
  EXPECT_TRUE(std::filesystem::exists(dataDir_));
}

TEST_F(AutomationProcess, BadCommandsGetErrorsAndTheClientGoesOn) {
  ASSERT_TRUE(client_.started());
  // The lines are raw text because ask() can only send well-formed JSON; error is a fragment that
  // the client's message must contain.
  struct Case {
    std::string line;
    std::string error;
  } cases[] = {
      {"this is not json", "not a JSON object"},
      {"[1,2]", "not a JSON object"},
      {R"({"nocmd":1})", "missing \"cmd\""},
      {R"({"cmd":"fly"})", "unknown command \"fly\""},
      {R"({"cmd":"query","path":"Nowhere"})", "no node \"Nowhere\""},
      {R"({"cmd":"click","path":"Nowhere"})", "no node \"Nowhere\""},
      {R"({"cmd":"tick","frames":-1})", "frames out of range"},
      {R"({"cmd":"run","seconds":"soon"})", "command failed"},
      {R"({"cmd":"screenshot"})", "missing \"file\""},
      {R"({"cmd":"screenshot","file":"/nonexistent-dir/x.png"})", "cannot write"},
      {R"({"cmd":"screenshot","file":"x.png","width":100000})", "width and height"},
  };
  for (auto& c : cases) {
    client_.writeLine(c.line);
    auto line = client_.readLine();
    ASSERT_TRUE(line) << c.line;
    json answer = json::parse(*line);
    EXPECT_FALSE(answer["ok"].get<bool>()) << c.line;
    EXPECT_NE(answer["error"].get<std::string>().find(c.error), std::string::npos)
        << c.line << " -> " << answer;
  }
  // A wait that runs out is an ordinary error answer too, and the scene query after it shows the
  // client still serving on the same screen.
  json wait = ask({{"cmd", "wait-until"}, {"path", "Canvas/Missing"}, {"timeout", 2}});
  EXPECT_EQ(wait["error"], "timed out");
  EXPECT_EQ(ask({{"cmd", "scene"}})["scene"], "Login");
}

// Width and height of a PNG file from its header; {0, 0} when it is not one.
std::pair<int, int> pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // A missing file or one shorter than 24 bytes leaves the stream failed, so it also ends here.
  if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
  // PNG stores numbers with the highest byte first: 00 00 03 C0 gives 3 * 256 + 192 = 960. The
  // bytes must be unsigned, or C0 would turn negative and spoil the result.
  auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  // The 8-byte signature and the length and type of the first chunk fill bytes 0 to 15; width and
  // height follow.
  return {be32(16), be32(20)};
}

TEST_F(AutomationProcess, ScreenshotWritesWhatTheClientShowsAtTheAskedSize) {
  ASSERT_TRUE(client_.started());
  // A screenshot into a folder that does not exist is refused, so the folder is made here whether
  // or not the client has done so.
  std::filesystem::create_directories(dataDir_);
  struct Case {
    json size;
    std::pair<int, int> expected;
  } cases[] = {{json::object(), {540, 960}}, {{{"width", 1000}, {"height", 600}}, {1000, 600}}};
  for (auto& c : cases) {
    const auto file = dataDir_ / ("shot" + std::to_string(c.expected.first) + ".png");
    json command = {{"cmd", "screenshot"}, {"file", file.string()}};
    // Merges the size into the command; the empty object adds nothing, so the first case checks
    // the default of 540 by 960.
    command.update(c.size);
    json answer = ask(command);
    EXPECT_EQ(answer["ok"], true) << answer;
    EXPECT_EQ(pngSize(file), c.expected) << file;
  }
}

}  // namespace
