/*
 * Turns a TOML settings file into a BuildSettings and copies part of that into the BuildInfo the
 * App holds. Reading lays the file over whatever the settings already contain, then checks the
 * store and ad network names on the merged result. Errors come back as text that starts with the
 * file's path, and nullopt means success. makeBuildInfo is meant to run on settings that have
 * passed these checks.
 */
#include "client/app/build_settings.h"

#include <toml++/toml.h>

#include "client/server/build_info.h"
#include "engine/services/rewarded_video.h"

namespace quorlin {
namespace {

// A missing key counts as success and leaves `out` as it was, which is how defaults survive. A
// value of another type, such as version = 2 without quotes, gives an error and also leaves `out`
// alone.
std::optional<std::string> readString(const toml::table& t, const char* key, std::string& out) {
  const toml::node* n = t.get(key);
  if (!n) return std::nullopt;
  if (!n->is_string()) return std::string(key) + " must be a string";
  out = n->as_string()->get();
  return std::nullopt;
}

}  // namespace

// Values are stored as they are read, so after an error `settings` may already hold some of the
// file's values.
std::optional<std::string> readBuildSettings(const std::filesystem::path& file,
                                             BuildSettings& settings) {
  toml::table table;
  try {
    table = toml::parse_file(file.string());
  } catch (const toml::parse_error& e) {
    return file.string() + ": " + std::string(e.description());
  }
  // Each key is paired with the field it fills. A new text setting needs a line here, and some
  // keys differ from their field's name, such as version for versionText. Keys that nothing here
  // looks up are ignored.
  for (auto [key, field] :
       {std::pair{"server_base", &settings.serverBase},
        std::pair{"room_service", &settings.roomService},
        std::pair{"request_secret", &settings.requestSecret}, std::pair{"store", &settings.store},
        std::pair{"google_play_link", &settings.googlePlayLink},
        std::pair{"amazon_link", &settings.amazonLink},
        std::pair{"samsung_link", &settings.samsungLink},
        std::pair{"apple_link", &settings.appleLink},
        std::pair{"community_link", &settings.communityLink},
        std::pair{"privacy_link", &settings.privacyLink},
        std::pair{"ad_network", &settings.adNetwork},
        std::pair{"social_page", &settings.socialPageLink},
        std::pair{"version", &settings.versionText}}) {
    if (auto error = readString(table, key, *field)) return file.string() + ": " + *error;
  }
  if (!storeFromName(settings.store))
    return file.string() + ": store must be google_play, amazon, samsung, apple or empty";
  if (!engine::adNetworkNamed(settings.adNetwork))
    return file.string() + ": ad_network must be local or none";
  if (const toml::node* seconds = table.get("ad_video_seconds")) {
    auto value = seconds->value<double>();
    // Written as a negated range test so that TOML's nan, which fails both comparisons, is
    // rejected too.
    if (!value || !(*value >= 0 && *value <= 300))
      return file.string() + ": ad_video_seconds must be a number of seconds from 0 to 300";
    settings.adVideoSeconds = *value;
  }
  if (const toml::node* keys = table.get("protected_store_keys")) {
    const toml::array* list = keys->as_array();
    if (!list) return file.string() + ": protected_store_keys must be a list of strings";
    // A list in the file replaces the earlier keys instead of adding to them, and an empty list
    // removes them all.
    settings.protectedStoreKeys.clear();
    for (const toml::node& k : *list) {
      if (!k.is_string()) return file.string() + ": protected_store_keys must be a list of strings";
      settings.protectedStoreKeys.push_back(k.as_string()->get());
    }
  }
  return std::nullopt;
}

// The server addresses, request secret, store keys and ad settings are left out here; makeClient
// hands those to their own services.
std::unique_ptr<BuildInfo> makeBuildInfo(const BuildSettings& settings) {
  auto info = std::make_unique<BuildInfo>();
  info->versionText = settings.versionText;
  info->store = storeFromName(settings.store).value_or(Store::none);
  info->googlePlayLink = settings.googlePlayLink;
  info->amazonLink = settings.amazonLink;
  info->samsungLink = settings.samsungLink;
  info->appleLink = settings.appleLink;
  info->communityLink = settings.communityLink;
  info->privacyLink = settings.privacyLink;
  info->socialPageLink = settings.socialPageLink;
  return info;
}

}  // namespace quorlin
