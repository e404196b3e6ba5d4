/*
 * Translates a store name into a Store and picks that store's link from the App's BuildInfo.
 */
#include "client/server/build_info.h"

namespace quorlin {

std::optional<Store> storeFromName(std::string_view name) {
  if (name.empty()) return Store::none;
  if (name == "google_play") return Store::googlePlay;
  if (name == "amazon") return Store::amazon;
  if (name == "samsung") return Store::samsung;
  if (name == "apple") return Store::apple;
  return std::nullopt;
}

namespace Utils {

std::string GetMarketURL() {
  const BuildInfo* build = engine::app().find<BuildInfo>();
  if (!build) return "";
  // Each Store value has its case and there is no default, so compilers that warn about unhandled
  // values point here when one is added.
  switch (build->store) {
    case Store::googlePlay:
      return build->googlePlayLink;
    case Store::amazon:
      return build->amazonLink;
    case Store::samsung:
      return build->samsungLink;
    case Store::apple:
      return build->appleLink;
    case Store::none:
      break;
  }
  return "";
}

}  // namespace Utils
}  // namespace quorlin
