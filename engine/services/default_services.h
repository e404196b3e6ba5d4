// The platform services of the real client, wired into an App in one call.
//
// With a data directory (AppOptions::dataDir) the preference store, analytics, local
// notifications and the push identity keep their files there:
//   preferences.txt, analytics.jsonl, notifications.json, push_identity.txt
// Without one everything stays in memory. Localisation reads AppOptions::assetsDir / "i18n".
// HTTP goes through libcurl. Headless runs record external links instead of opening them and
// their rewarded videos finish at once; the window plugs its audio backend into Audio later.
// The protected store's keys are handed over by the caller (setProtectionKeys).
#pragma once

#include <string>

#include "engine/core/app.h"
#include "engine/net/curl_transport.h"
#include "engine/services/rewarded_video.h"

namespace engine {

struct DefaultServicesOptions {
  bool window = false;      // a window shows videos and opens links with the desktop
  std::string language;     // "" for the user's environment (systemLanguage())
  double videoSeconds = 5;  // length of the local network's rewarded video in a window
  AdNetwork adNetwork = AdNetwork::local;
  CurlTransportOptions http;
};

void provideDefaultServices(App& app, const DefaultServicesOptions& options = {});

}  // namespace engine
