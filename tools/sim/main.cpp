// quorlin-sim: the designer's and tester's tool. Subcommands (each in its own file):
//   card ID            a card as a player sees it, as JSON (null and exit 1 for no card)
//   catalogue check    every broken rule of the catalogue; exit 1 if any
//   catalogue shape    cards per rarity and level, skills and life of the catalogue
#include <iostream>

#include "client/catalogue/xml_reader_script.h"
#include "tools/sim/sim_command.h"

namespace quorlin::sim {

std::vector<CommandSetup>& commandSetups() {
  static std::vector<CommandSetup> setups;
  return setups;
}

bool loadCatalogue(const SimContext& context) {
  if (XmlReaderScript::readDBFromFile(context.catalogueFile)) return true;
  std::cerr << XmlReaderScript::loadError() << "\n";
  return false;
}

}  // namespace quorlin::sim

int main(int argc, char** argv) {
  quorlin::sim::SimContext context;
  context.catalogueFile = QUORLIN_ASSETS_DIR "/CardList.xml";
  CLI::App tool{"Quorlin simulator: cards, catalogue checks, headless matches."};
  tool.add_option("--catalogue", context.catalogueFile, "the card catalogue to read")
      ->capture_default_str();
  tool.require_subcommand(1);
  // "--catalogue" may also follow the subcommand.
  tool.fallthrough();
  for (quorlin::sim::CommandSetup setup : quorlin::sim::commandSetups()) setup(tool, context);
  CLI11_PARSE(tool, argc, argv);
  return context.exitCode;
}
