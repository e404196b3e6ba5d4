// Fuzzes the preference store's file loader: the input is written as the store's file and a
// store opened on it. A file it cannot read is moved aside and the store starts empty; a
// file it accepts must write back to a file that loads to the same values.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/services/preference_store.h"

namespace {

struct Fixture {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quorlin-fuzz-prefs-" + std::to_string(::getpid()));
  Fixture() {
    engine::log::setLevel(engine::log::Level::off);
    std::filesystem::create_directories(dir);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("quorlin-fuzz-prefs-" + std::to_string(::getpid())),
                                  ec);
    });
  }
};

std::vector<std::pair<std::string, std::string>> contents(const engine::PreferenceStore& store) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& key : store.keys())
    out.emplace_back(key, store.isInt(key) ? "i" + std::to_string(store.getInt(key))
                                           : "s" + store.getString(key));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fixture.dir))
    std::filesystem::remove_all(entry.path(), ec);
  std::filesystem::path file = fixture.dir / "prefs.dat";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::vector<std::pair<std::string, std::string>> first;
  {
    engine::PreferenceStore store(file);
    first = contents(store);
    if (store.size() == 0) return 0;
    store.setInt("fuzz-touch", 1);
    store.setString("fuzz-touch", "");
    if (!store.flush()) __builtin_trap();
  }
  engine::PreferenceStore again(file);
  std::vector<std::pair<std::string, std::string>> second = contents(again);
  std::erase_if(second, [](const auto& kv) { return kv.first == "fuzz-touch"; });
  std::erase_if(first, [](const auto& kv) { return kv.first == "fuzz-touch"; });
  if (first != second) __builtin_trap();
  return 0;
}
