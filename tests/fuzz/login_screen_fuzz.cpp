// Fuzzes the login screen with any server answers: the input is split at "\n--\n" into a
// first piece that picks the situation (a stored account or none, and what the player types
// and clicks) and the answers, handed out in order to whatever the screen asks (version,
// login record, device update, keys, registration, mail, recovery). The screen runs through
// its timeouts and reloads. It must never crash, and "Id" may only ever hold -1, 0, the
// stored account or a number the server answered.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "client/app/scene_registry.h"
#include "client/login/login_script.h"
#include "client/server/server_settings.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/scripted_transport.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/external_links.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"

namespace {

const std::string kAssets = std::string(QUORLIN_SOURCE_DIR) + "/assets";

struct Fixture {
  engine::App app{engine::AppOptions{.seed = 1, .assetsDir = kAssets}};
  std::deque<std::string> answers;
  std::set<std::int32_t> allowedIds;
  Fixture() {
    engine::log::setLevel(engine::log::Level::off);
    app.provide(std::make_unique<engine::PreferenceStore>());
    app.provide(std::make_unique<quorlin::server::ServerSettings>("http://game.test/quorlin_php/",
                                                                  "Q7rL2mXv9KpT4wZs8NbC"));
    app.provide(std::make_unique<engine::HttpClient>(
        std::make_unique<engine::InProcessTransport>([this](const engine::HttpRequest&) {
          if (answers.empty()) return std::string();
          std::string a = std::move(answers.front());
          answers.pop_front();
          if (auto id = engine::text::parseInt(a)) allowedIds.insert(*id);
          return a;
        })));
    app.provide(std::make_unique<engine::ExternalLinks>(engine::ExternalLinks::recordOnly));
    app.provide(std::make_unique<engine::ComponentRegistry>());
    app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
    app.provide(std::make_unique<engine::Resources>(kAssets));
    app.provide(std::make_unique<engine::SceneManager>());
    quorlin::registerComponents(app);
  }
  engine::Node* find(std::string_view path) { return engine::scenes().find(path); }
  void type(std::string_view field, std::string_view text) {
    if (engine::Node* n = find(field))
      if (auto* f = n->getComponent<engine::ui::InputField>()) f->setText(text);
  }
  void click(std::string_view button) {
    if (engine::Node* n = find(button))
      if (auto* b = n->getComponent<engine::ui::Button>()) b->click();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture f;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::deque<std::string> pieces;
  for (std::size_t at = 0;;) {
    std::size_t end = input.find("\n--\n", at);
    pieces.push_back(input.substr(at, end == std::string::npos ? end : end - at));
    if (end == std::string::npos) break;
    at = end + 4;
  }
  const std::string situation = pieces.front();
  pieces.pop_front();
  f.answers = std::move(pieces);
  f.allowedIds = {-1, 0};
  engine::prefs().deleteAll();
  const bool account = !situation.empty() && (situation[0] & 1);
  if (account) {
    engine::prefs().setInt("Id", 12);
    engine::prefs().setString("Id_Dev", "abcdefghij12345");
    f.allowedIds.insert(12);
  }
  engine::scenes().loadNow("Login");
  for (int i = 0; i < 5; ++i) f.app.runFrame();
  // The rest of the situation is what the player types, and which button they press.
  const char action = situation.size() > 1 ? situation[1] : 0;
  const std::string typed = situation.size() > 2 ? situation.substr(2) : "";
  if (action == 'r') f.type("RegisterInput", typed), f.click("RegisterButton");
  if (action == 'm') f.type("MailInput", typed), f.click("MailButton");
  if (action == 'c') f.type("RecoverInput", typed), f.click("RecoverButton");
  for (int i = 0; i < 20; ++i) f.app.runFrame();
  f.app.advance(25);
  const std::int32_t id = engine::prefs().getInt("Id");
  if (!f.allowedIds.count(id)) __builtin_trap();
  if (engine::scenes().activeName() == "Game") __builtin_trap();
  return 0;
}
