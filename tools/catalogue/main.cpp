// quorlin-catalogue-gen: writes the card catalogue designed in tools/catalogue/.
//   quorlin-catalogue-gen --output assets/CardList.xml   writes the file
//   quorlin-catalogue-gen --verify assets/CardList.xml   exits 1 when the file differs
//   quorlin-catalogue-gen                                 prints the document
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/catalogue/card_design.h"
#include "tools/catalogue/catalogue_xml.h"

// The options are plain strings, so an empty value counts as not given, and --verify is tested
// before --output: with both present the file is only compared, never written.
int main(int argc, char** argv) {
  CLI::App cli{"Writes the Quorlin card catalogue (CardList.xml) from its design."};
  std::string output;
  std::string verify;
  cli.add_option("--output", output, "write the catalogue to this file");
  cli.add_option("--verify", verify,
                 "compare this file with the catalogue; exit 1 on a difference");
  CLI11_PARSE(cli, argc, argv);

  const std::string xml =
      quorlin::catalogue_gen::catalogueXml(quorlin::catalogue_gen::designCatalogue());
  if (!verify.empty()) {
    // Binary mode keeps the line endings as stored, as the writing branch does, so the comparison
    // is byte for byte.
    std::ifstream in(verify, std::ios::binary);
    std::stringstream current;
    current << in.rdbuf();
    // A file that cannot be opened leaves the stream failed and gets the same message and exit
    // code as a differing one.
    if (!in || current.str() != xml) {
      std::cerr << verify << " is not the generator's output; run quorlin-catalogue-gen --output "
                << verify << "\n";
      return 1;
    }
    std::cout << verify << " is up to date\n";
    return 0;
  }
  if (output.empty()) {
    std::cout << xml;
    return 0;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << xml;
  // Closing flushes the buffer, so the test below also sees a write that fails only then, as on a
  // full disk.
  out.close();
  if (!out) {
    std::cerr << "cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
