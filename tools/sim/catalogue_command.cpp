// quorlin-sim catalogue check: prints every broken rule of the catalogue (its document
// structure first) and exits 1 if there is any.
// quorlin-sim catalogue shape: prints the catalogue's shape as Markdown tables.
#include <iostream>

#include "client/catalogue/xml_reader_script.h"
#include "tools/sim/catalogue_rules.h"
#include "tools/sim/sim_command.h"

namespace quorlin::sim {
namespace {

void setupCatalogueCommand(CLI::App& tool, SimContext& context) {
  auto* catalogue = tool.add_subcommand("catalogue", "Check or describe the card catalogue");
  catalogue->require_subcommand(1);
  catalogue->add_subcommand("check", "Print every broken catalogue rule; exit 1 if any")
      ->callback([&context] {
        if (!XmlReaderScript::readDBFromFile(context.catalogueFile)) {
          std::cout << XmlReaderScript::loadError() << "\n";
          context.exitCode = 1;
          return;
        }
        std::vector<std::string> problems = checkCatalogue(*XmlReaderScript::catalogue());
        for (const std::string& problem : problems) std::cout << problem << "\n";
        std::cout << context.catalogueFile.string() << ": " << XmlReaderScript::catalogue()->size()
                  << " cards, " << problems.size()
                  << (problems.size() == 1 ? " broken rule\n" : " broken rules\n");
        context.exitCode = problems.empty() ? 0 : 1;
      });
  catalogue->add_subcommand("shape", "Print cards per rarity and level, skills and life")
      ->callback([&context] {
        if (!loadCatalogue(context)) {
          context.exitCode = 2;
          return;
        }
        std::cout << catalogueShape(*XmlReaderScript::catalogue());
      });
}

}  // namespace

QUORLIN_SIM_COMMAND(setupCatalogueCommand);

}  // namespace quorlin::sim
