// The card catalogue's hot paths: reading the document with its index (readDB), a lookup
// (getCardFromID, base and foil), and building a draw pool (getCardList).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "client/catalogue/xml_reader_script.h"

namespace {

std::string catalogueText() {
  // Binary mode hands the parser the bytes as they are on disk. A file that can't be opened raises
  // no error here and gives an empty text.
  std::ifstream in(QUORLIN_SOURCE_DIR "/assets/CardList.xml", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_ReadDB(benchmark::State& state) {
  // Read once, ahead of the loop, so the figure covers parsing and indexing but not the disk.
  const std::string xml = catalogueText();
  for (auto _ : state) benchmark::DoNotOptimize(quorlin::XmlReaderScript::readDBFromText(xml));
}
BENCHMARK(BM_ReadDB)->Unit(benchmark::kMillisecond);

void BM_GetCardFromID(benchmark::State& state) {
  quorlin::XmlReaderScript::readDBFromText(catalogueText());
  std::int32_t id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorlin::XmlReaderScript::getCardFromID(id));
    // 651 is 7 * 93, so the walk visits the 93 multiples of 7 from 0 to 644 and then starts again
    // at 0.
    id = (id + 7) % 651;
  }
}
BENCHMARK(BM_GetCardFromID);

void BM_GetCardFromIDText(benchmark::State& state) {
  quorlin::XmlReaderScript::readDBFromText(catalogueText());
  for (auto _ : state) benchmark::DoNotOptimize(quorlin::XmlReaderScript::getCardFromID("10414"));
}
BENCHMARK(BM_GetCardFromIDText);

void BM_BuildPool(benchmark::State& state) {
  quorlin::XmlReaderScript::readDBFromText(catalogueText());
  for (auto _ : state) benchmark::DoNotOptimize(quorlin::XmlReaderScript::getCardList(0, 0));
}
BENCHMARK(BM_BuildPool)->Unit(benchmark::kMicrosecond);

}  // namespace
