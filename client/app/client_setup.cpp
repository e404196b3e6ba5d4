/*
 * Builds the client's App from the options and runs it to its end. makeClient provides the
 * services, settings and scene objects in order and loads the first scene last. runClient then
 * starts a replay or a training match if one was asked for, and passes control to one of four
 * loops: headless or in a window, each with or without automation. The helpers at the top parse a
 * window size and find the assets folder.
 */
#include "client/app/client_setup.h"

#include <cstdlib>
#include <iostream>

#include "client/app/automation_runner.h"
#include "client/app/headless_runner.h"
#include "client/app/scene_registry.h"
#include "client/assets/game_sprites.h"
#include "client/match/game_script.h"
#include "client/match/record_playback.h"
#include "client/match/training_launch.h"
#include "client/server/build_info.h"
#include "client/server/server_settings.h"
#include "client/shell/small_components.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/websocket_room_transport.h"
#include "engine/render/sdl/window.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/default_services.h"
#include "engine/services/preference_store.h"

#ifndef QUORLIN_ASSETS_DIR
// Used when the build defines no folder; being relative, it depends on the working directory.
#define QUORLIN_ASSETS_DIR "assets"
#endif

namespace quorlin {

// Splits at the first 'x', so "540x960" gives 540 and 960. "1080" fails for want of an 'x', and
// "32x960" because 32 is below 64.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto w = engine::text::parseInt(text.substr(0, x));
  auto h = engine::text::parseInt(text.substr(x + 1));
  auto fits = [](const std::optional<std::int32_t>& v) { return v && *v >= 64 && *v <= 8192; };
  if (!fits(w) || !fits(h)) return std::nullopt;
  return std::pair{*w, *h};
}

// Tries the environment variable first, then the installed location, then the folder set at build
// time. A variable that is set but empty counts as unset.
std::filesystem::path defaultAssetsDir() {
  if (const char* env = std::getenv("QUORLIN_ASSETS"); env && *env) return env;
  // An installed client (the Debian package: /usr/bin/quorlin) has its assets in
  // <prefix>/share/quorlin/assets; a client run from its build folder, the source tree's.
  std::error_code unknown;
  // The error_code overload reports a failure without throwing, so where the link cannot be read
  // the search falls through to the build's folder.
  auto program = std::filesystem::read_symlink("/proc/self/exe", unknown);
  if (!unknown) {
    // Two steps up from the program give the prefix: /usr/bin/quorlin leads to /usr and so to
    // /usr/share/quorlin/assets.
    auto installed = program.parent_path().parent_path() / "share" / "quorlin" / "assets";
    if (std::filesystem::is_directory(installed, unknown)) return installed;
  }
  return QUORLIN_ASSETS_DIR;
}

std::unique_ptr<engine::App> makeClient(const ClientOptions& options) {
  engine::AppOptions appOptions;
  // Automation moves time itself, with or without the window.
  appOptions.virtualTime = options.headless || options.automation;
  appOptions.seed = options.seed;
  appOptions.dataDir = options.dataDir;
  appOptions.assetsDir = options.assetsDir;
  auto app = std::make_unique<engine::App>(appOptions);

  // A directory that already exists is no error. A failure throws filesystem_error, which
  // runClient turns into exit code 1.
  if (!options.dataDir.empty()) std::filesystem::create_directories(options.dataDir);
  engine::DefaultServicesOptions services;
  // Follows `headless` alone: automation in a window has virtual time but still gets the window's
  // services.
  services.window = !options.headless;
  services.adNetwork =
      engine::adNetworkNamed(options.settings.adNetwork).value_or(engine::AdNetwork::none);
  services.videoSeconds = options.settings.adVideoSeconds;
  engine::provideDefaultServices(*app, services);
  // The start-up screen's SecureKeysManager hands these to the protected store.
  auto keys = std::make_unique<SecureKeys>();
  keys->keys = options.settings.protectedStoreKeys;
  app->provide(std::move(keys));
  app->provide(std::make_unique<server::ServerSettings>(options.settings.serverBase,
                                                        options.settings.requestSecret));
  app->provide(makeBuildInfo(options.settings));
  auto rooms = std::make_unique<GameScript::RoomService>();
  // A factory, so no transport is created while the client is being set up.
  rooms->transport = [] { return std::make_unique<engine::WebSocketRoomTransport>(); };
  rooms->address = options.settings.roomService;
  // This is the protocol constant from the code, not the versionText of the settings.
  rooms->version = std::to_string(Utils::SERVER_VERSION);
  app->provide(std::move(rooms));

  assets::provideGameSprites(*app);
  app->provide(std::make_unique<engine::ComponentRegistry>());
  app->provide(std::make_unique<engine::LayoutLibrary>(options.assetsDir / "layouts"));
  app->provide(std::make_unique<engine::Resources>(options.assetsDir));
  auto& scenes = app->provide(std::make_unique<engine::SceneManager>());
  // Has to come after the registry is provided and before loadNow, which builds the first scene
  // from its layout.
  registerComponents(*app);
  scenes.loadNow(kFirstScene);
  return app;
}

// Only the making of the client is guarded by the try block; exceptions thrown later, while it
// runs, are not caught here.
int runClient(const ClientOptions& options) {
  std::unique_ptr<engine::App> app;
  try {
    app = makeClient(options);
  } catch (const engine::LayoutError& e) {
    std::cerr << "quorlin: " << e.what() << '\n';
    return 1;
  } catch (const std::filesystem::filesystem_error& e) {
    std::cerr << "quorlin: cannot use the data directory " << options.dataDir << ": "
              << e.code().message() << '\n';
    return 1;
  }
  // A replay takes precedence when both a replay and training are set.
  if (options.replay) {
    // Headless without automation, the client ends with the replay.
    startReplay(*options.replay, options.replayFast, options.headless && !options.automation);
    // Runs one frame so that the switch to the match scene is done before anything is shown, as
    // for training below.
    app->runFrame();
  } else if (options.training) {
    startTraining(*options.training);
    // The scene switches at the end of a frame; the first thing anyone sees is the match.
    app->runFrame();
  }
  int exitCode = 0;
  if (options.headless) {
    if (options.automation)
      serveAutomation(*app, std::cin, std::cout);
    else
      runHeadless(*app);
  } else {
    engine::WindowOptions windowOptions;
    windowOptions.screenshot = options.screenshot;
    windowOptions.screenshotAfter = options.screenshotAfter;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    // Local to this branch, so the window is destroyed before the App it was opened on.
    engine::Window window;
    if (!window.open(*app, windowOptions)) {
      std::cerr << "quorlin: no display to open the window on (set DISPLAY, or run with "
                   "--headless)\n";
      // Sets the code without returning, so the preferences are still flushed below.
      exitCode = 3;
    } else if (options.automation) {
      serveAutomationInWindow(*app, window, std::cin, std::cout);
    } else {
      exitCode = window.run();
    }
  }
  // Reached from every branch above, after the loop has ended, so preferences changed during the
  // run are included.
  app->get<engine::PreferenceStore>().flush();
  return exitCode;
}

}  // namespace quorlin
