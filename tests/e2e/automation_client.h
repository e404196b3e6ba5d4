// A real `quorlin --headless --automation` process talking to a server over loopback, as
// the e2e tests drive it: one JSON command per line, one answer each.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace quorlin::testing {

// One GET over loopback with a closed connection; the body of the answer ("" on failure).
inline std::string get(unsigned short port, const std::string& path) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
    }
  }
  ::close(fd);
  auto body = answer.find("\r\n\r\n");
  return body == std::string::npos ? "" : answer.substr(body + 4);
}

class Client {
 public:
  // `extra`: further flags (a room service address, a seed). The client's log goes to a file
  // beside its data folder, for a test to show when a step fails.
  Client(const std::filesystem::path& dataDir, unsigned short port,
         const std::vector<std::string>& extra = {})
      : logPath_(dataDir.string() + ".log"),
        process_(QUORLIN_BINARY_DIR "/client/app/quorlin", arguments(dataDir, port, extra),
                 prepareLog(logPath_)) {}
  nlohmann::json ask(const nlohmann::json& command) {
    process_.writeLine(command.dump());
    auto line = process_.readLine(60);
    if (!line) return nlohmann::json{{"ok", false}, {"error", "no answer"}};
    return nlohmann::json::parse(*line, nullptr, false);
  }
  bool waitFor(const std::string& path, double seconds = 30) {
    return ask({{"cmd", "wait-until"}, {"path", path}, {"timeout", seconds}}).value("ok", false);
  }
  nlohmann::json prefs(std::vector<std::string> keys) {
    return ask({{"cmd", "prefs"}, {"keys", keys}})["values"];
  }
  void type(const std::string& path, const std::string& text) {
    ask({{"cmd", "type"}, {"path", path}, {"text", text}});
  }
  bool click(const std::string& path) {
    return ask({{"cmd", "click"}, {"path", path}})["ok"] == true;
  }
  int quit() {
    ask({{"cmd", "quit"}});
    return process_.wait();
  }

 private:
  static std::vector<std::string> arguments(const std::filesystem::path& dataDir,
                                            unsigned short port,
                                            const std::vector<std::string>& extra) {
    std::vector<std::string> args = {
        "--headless",  "--automation",
        "--data-dir",  dataDir.string(),
        "--server",    "http://127.0.0.1:" + std::to_string(port) + "/quorlin_php/",
        "--log-level", "info"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  static std::string prepareLog(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream{path, std::ios::trunc};
    return path;
  }
  std::string logPath_;
  ChildProcess process_;
};

// What every client under `dir` logged last (its log beside its data folder), for a failed
// test to show why a step failed.
inline void printClientLogs(const std::filesystem::path& dir, std::size_t lines = 80) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
    if (entry.path().extension() != ".log" || entry.path().filename() == "server.log") continue;
    std::ifstream in(entry.path());
    std::deque<std::string> tail;
    for (std::string line; std::getline(in, line);) {
      tail.push_back(line);
      if (tail.size() > lines) tail.pop_front();
    }
    std::cerr << "--- the end of " << entry.path().string() << "\n";
    for (const auto& line : tail) std::cerr << line << "\n";
  }
}

// --- Steps of a player ---------------------------------------------------------------------

inline bool shown(Client& c, const std::string& path) {
  return c.ask({{"cmd", "query"}, {"path", path}}).value("activeInHierarchy", false);
}
inline bool interactable(Client& c, const std::string& path) {
  return c.ask({{"cmd", "query"}, {"path", path}}).value("interactable", false);
}
inline std::string text(Client& c, const std::string& path) {
  return c.ask({{"cmd", "query"}, {"path", path}}).value("text", std::string("<none>"));
}
// The name of the scene on screen.
inline std::string scene(Client& c) {
  return c.ask({{"cmd", "tree"}, {"depth", 0}}).value("scene", std::string());
}
inline std::size_t handSize(Client& c) {
  return c.ask({{"cmd", "query"}, {"path", "Hand_Player"}})
      .value("children", nlohmann::json::array())
      .size();
}
// Requests go over the real loopback while the client's clock is virtual: waits look again
// in real time, up to 20 s, instead of letting virtual time run out first.
inline bool eventually(Client& c, const std::string& path) {
  for (int look = 0; look < 400; ++look) {
    if (c.waitFor(path, 0.2)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}
// The lobby is on screen with its loading panel gone (its profile refresh answered), within
// 20 s. A refresh the server refuses sends the client to the login screen, which comes back
// to the lobby when its retry is answered.
inline bool refreshed(Client& c) {
  for (int look = 0; look < 400; ++look) {
    c.ask({{"cmd", "run"}, {"seconds", 0.1}});
    if (scene(c) == "Lobby" && !shown(c, "PanelLoading")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}
// Plays the match on screen to `resultPanel` as a player would: every `step` seconds, tries
// the hand's cards on the free slots (a refused drop - a taken slot, not our turn, a slot the
// tutorial does not highlight - sends the card back to the hand). True when the panel shows.
inline bool playToResult(Client& c, const std::string& resultPanel = "GameOverPanelSP",
                         double step = 1, int steps = 300) {
  for (int turn = 0; turn < steps; ++turn) {
    if (shown(c, resultPanel)) return true;
    c.ask({{"cmd", "run"}, {"seconds", step}});
    if (shown(c, "PanelTutorial")) c.ask({{"cmd", "click"}, {"path", "PanelTutorial"}});
    const std::size_t before = handSize(c);
    for (std::size_t card = before; card-- > 0 && handSize(c) == before;)
      for (int slot = 1; slot <= 9 && handSize(c) == before; ++slot)
        c.ask({{"cmd", "drag"},
               {"from", "Hand_Player/#" + std::to_string(card)},
               {"to", "GamingBoard/" + std::to_string(slot)}});
  }
  return shown(c, resultPanel);
}
// Opens the lobby's training panel (once the lobby's own panels are out of the way).
inline bool openTraining(Client& c) {
  if (!shown(c, "PanelTraining")) {
    if (!c.click("ButtonTrainingOpen")) return false;
    c.ask({{"cmd", "tick"}});
  }
  return shown(c, "PanelTraining");
}
// From a result screen back to the refreshed lobby.
inline bool backToLobby(Client& c, const std::string& resultPanel = "GameOverPanelSP") {
  if (!c.click(resultPanel + "/CenterPanel/ButtonBackToLobby")) return false;
  return eventually(c, "Menu/LobbyScene") && refreshed(c);
}

}  // namespace quorlin::testing
