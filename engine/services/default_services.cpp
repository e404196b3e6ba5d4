/*
 * Registers the platform services with the app, choosing their variants from two independent
 * facts: a data directory decides between stores backed by files and stores in memory, and a
 * window decides how videos and links behave.
 */
#include "engine/services/default_services.h"

#include "engine/net/http_client.h"
#include "engine/services/analytics.h"
#include "engine/services/audio.h"
#include "engine/services/external_links.h"
#include "engine/services/local_notifications.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/services/push_identity.h"
#include "engine/services/rewarded_video.h"
#include "engine/services/vibration.h"

namespace engine {

void provideDefaultServices(App& app, const DefaultServicesOptions& options) {
  const std::filesystem::path& data = app.options().dataDir;
  bool onDisk = !data.empty();

  app.provide(onDisk ? std::make_unique<PreferenceStore>(data / "preferences.txt")
                     : std::make_unique<PreferenceStore>());
  app.provide(onDisk ? std::make_unique<Analytics>(data / "analytics.jsonl")
                     : std::make_unique<Analytics>());
  app.provide(onDisk ? std::make_unique<LocalNotifications>(data / "notifications.json")
                     : std::make_unique<LocalNotifications>());
  app.provide(onDisk ? std::make_unique<PushIdentity>(data / "push_identity.txt")
                     : std::make_unique<PushIdentity>());
  // A language set in the options wins over the system's. The texts come from the assets folder,
  // so they do not depend on the data directory.
  app.provide(std::make_unique<Localization>(
      app.options().assetsDir / "i18n",
      options.language.empty() ? systemLanguage() : options.language));
  app.provide(std::make_unique<HttpClient>(std::make_unique<CurlTransport>(options.http)));
  // The configured length counts only with a window; in a headless run the default of 5 seconds
  // becomes 0.
  app.provide(std::make_unique<RewardedVideo>(options.window ? options.videoSeconds : 0,
                                              options.adNetwork));
  app.provide(std::make_unique<ExternalLinks>(options.window ? ExternalLinks::openWithDesktop
                                                             : ExternalLinks::recordOnly));
  // Starts without a backend, so it records requests and plays nothing until setBackend() is
  // called.
  app.provide(std::make_unique<Audio>());
  app.provide(std::make_unique<Vibration>());
}

}  // namespace engine
