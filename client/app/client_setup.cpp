#include "client/app/client_setup.h"

#include <cstdlib>
#include <iostream>

#include "client/app/headless_runner.h"
#include "client/app/scene_registry.h"
#include "client/match/training_launch.h"
#include "client/server/server_settings.h"
#include "engine/core/log.h"
#include "engine/render/sdl/window.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/default_services.h"
#include "engine/services/preference_store.h"

#ifndef QUORLIN_ASSETS_DIR
#define QUORLIN_ASSETS_DIR "assets"
#endif

namespace quorlin {

std::filesystem::path defaultAssetsDir() {
  if (const char* env = std::getenv("QUORLIN_ASSETS"); env && *env) return env;
  return QUORLIN_ASSETS_DIR;
}

std::unique_ptr<engine::App> makeClient(const ClientOptions& options) {
  engine::AppOptions appOptions;
  appOptions.virtualTime = options.headless;
  appOptions.seed = options.seed;
  appOptions.dataDir = options.dataDir;
  appOptions.assetsDir = options.assetsDir;
  auto app = std::make_unique<engine::App>(appOptions);

  if (!options.dataDir.empty()) std::filesystem::create_directories(options.dataDir);
  engine::DefaultServicesOptions services;
  services.window = !options.headless;
  engine::provideDefaultServices(*app, services);
  auto& prefs = app->get<engine::PreferenceStore>();
  prefs.setProtectionKeys(options.settings.protectedStoreKeys);
  app->provide(std::make_unique<server::ServerSettings>(options.settings.serverBase,
                                                        options.settings.requestSecret));

  app->provide(std::make_unique<engine::ComponentRegistry>());
  auto& layouts =
      app->provide(std::make_unique<engine::LayoutLibrary>(options.assetsDir / "layouts"));
  app->provide(std::make_unique<engine::Resources>(options.assetsDir));
  // Until the lobby screen exists, leaving a match returns to the title screen.
  if (!layouts.has("Lobby")) layouts.addLayout("Lobby", layouts.layout(kFirstScene));
  auto& scenes = app->provide(std::make_unique<engine::SceneManager>());
  registerComponents(*app);
  scenes.loadNow(kFirstScene);
  return app;
}

int runClient(const ClientOptions& options, bool automation) {
  std::unique_ptr<engine::App> app;
  try {
    app = makeClient(options);
  } catch (const engine::LayoutError& e) {
    std::cerr << "quorlin: " << e.what() << '\n';
    return 1;
  }
  if (options.training) {
    startTraining(*options.training);
    // The scene switches at the end of a frame; the first thing anyone sees is the match.
    app->runFrame();
  }
  int exitCode = 0;
  if (automation) {
    serveAutomation(*app, std::cin, std::cout);
  } else if (options.headless) {
    runHeadless(*app);
  } else {
    engine::WindowOptions window;
    window.screenshot = options.screenshot;
    window.screenshotAfter = options.screenshotAfter;
    exitCode = engine::runWindow(*app, window);
  }
  app->get<engine::PreferenceStore>().flush();
  return exitCode;
}

}  // namespace quorlin
