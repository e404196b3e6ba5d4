// The subcommands of quorlin-sim. Each lives in its own file and registers itself with
// QUORLIN_SIM_COMMAND(setup): `setup` adds its CLI11 subcommand to the tool and, when the
// subcommand runs, stores its exit status in the context.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <vector>

namespace quorlin::sim {

struct SimContext {
  // The catalogue file every command reads ("--catalogue", default assets/CardList.xml of
  // the source tree).
  std::filesystem::path catalogueFile;
  int exitCode = 0;
};

using CommandSetup = void (*)(CLI::App& tool, SimContext& context);

std::vector<CommandSetup>& commandSetups();

struct CommandRegistration {
  explicit CommandRegistration(CommandSetup setup) { commandSetups().push_back(setup); }
};

// Loads the context's catalogue into XmlReaderScript; prints the error and returns false
// when it cannot.
bool loadCatalogue(const SimContext& context);

}  // namespace quorlin::sim

#define QUORLIN_SIM_COMMAND(setup) \
  static const ::quorlin::sim::CommandRegistration registration_##setup { setup }
