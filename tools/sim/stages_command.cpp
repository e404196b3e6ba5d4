// quorlin-sim stages check [--file F]: prints every broken rule of the stage list and exits 1
// when there is any (2 when the catalogue or the file cannot be read).
// quorlin-sim stages generate [--output F] [--matches N --seed S --jobs J]: searches the stage
// list (stage_design.h) with the ramp's measure and writes it to F, or to standard output;
// --verify F exits 1 when F differs from it. Progress goes to standard error.
// quorlin-sim stages ramp --matches N --seed S [--file F]: plays every stage's deck against
// the one before it (world k's first against world k-1's last), the starter deck against the
// first stage and the last stage against training deck 3, N matches a pair through the
// match screen in virtual time, half with each deck on the local side, and prints one JSON
// line a pair and a summary line; exits 1 when a pair falls short of its share.
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "client/catalogue/xml_reader_script.h"
#include "engine/core/log.h"
#include "protocol/stage_list.h"
#include "tools/sim/campaign_ramp.h"
#include "tools/sim/pair_play.h"
#include "tools/sim/sim_command.h"
#include "tools/sim/stage_design.h"

namespace quorlin::sim {
namespace {

namespace st = protocol::stages;

std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool isCard(std::int32_t id) { return XmlReaderScript::getCardFromID(id).has_value(); }

void checkStages(const std::filesystem::path& file, SimContext& context) {
  auto text = readFile(file);
  if (!text) {
    std::cout << file.string() << ": cannot be read\n";
    context.exitCode = 2;
    return;
  }
  if (!loadCatalogue(context)) {
    context.exitCode = 2;
    return;
  }
  auto problems = st::check(*text, isCard);
  for (const std::string& problem : problems) std::cout << problem << "\n";
  std::cout << file.string() << ": " << st::lines(*text).size() << " stages, " << problems.size()
            << (problems.size() == 1 ? " broken rule\n" : " broken rules\n");
  context.exitCode = problems.empty() ? 0 : 1;
}

struct RampOptions {
  int matches = 2000;
  std::uint64_t seed = 1;
  int jobs = defaultWorkers();
  std::filesystem::path file;
};

void runRamp(const RampOptions& o, SimContext& context) {
  auto text = readFile(o.file);
  if (!text || !loadCatalogue(context)) {
    if (!text) std::cerr << o.file.string() << ": cannot be read\n";
    context.exitCode = 2;
    return;
  }
  if (auto problems = st::check(*text, isCard); !problems.empty()) {
    for (const auto& p : problems) std::cerr << p << "\n";
    context.exitCode = 1;
    return;
  }
  engine::log::setLevel(engine::log::Level::off);
  std::vector<st::Stage> stages;
  for (const std::string& line : st::lines(*text)) stages.push_back(*st::parseStage(line));
  const std::vector<RampStep> pairs = campaignRamp(stages);
  std::vector<PairJob> jobs;
  for (const RampStep& step : pairs) jobs.push_back(step.job);

  const auto start = std::chrono::steady_clock::now();
  std::vector<PairResult> results;
  try {
    results = measurePairs(context.catalogueFile.parent_path(), jobs,
                           {.matches = o.matches, .seed = o.seed, .workers = o.jobs});
  } catch (const std::runtime_error& e) {
    std::cerr << e.what() << "\n";
    context.exitCode = 2;
    return;
  }
  bool allHold = true;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const PairResult& r = results[i];
    const bool holds = r.share() >= pairs[i].needed;
    allHold = allHold && holds;
    nlohmann::ordered_json line{{"deck", pairs[i].name},
                                {"against", pairs[i].againstName},
                                {"wins", r.wins},
                                {"losses", r.losses},
                                {"draws", r.draws},
                                {"share", std::round(r.share() * 1000) / 1000},
                                {"needed", pairs[i].needed},
                                {"holds", holds}};
    std::cout << line.dump() << std::endl;
  }
  int gold = 0, gems = 0, cards = 0;
  for (const st::Stage& s : stages) {
    if (s.kind == st::kCardPrize) {
      ++cards;
    } else if (s.kind == st::kGemPrize) {
      gems += s.value;
    } else {
      gold += s.value;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  nlohmann::ordered_json summary{
      {"stages", stages.size()}, {"matches_per_pair", o.matches},  {"seed", o.seed},
      {"workers", o.jobs},       {"seconds", std::round(seconds)}, {"prize_gold", gold},
      {"prize_gems", gems},      {"prize_cards", cards},           {"all_hold", allHold}};
  std::cout << summary.dump() << std::endl;
  context.exitCode = allHold ? 0 : 1;
}

// The measure's options, the same for the search and the ramp.
void addMeasureOptions(CLI::App& command, RampOptions& o) {
  command.add_option("--matches", o.matches, "matches per pair")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  command.add_option("--seed", o.seed, "seed of the random source")->capture_default_str();
  command.add_option("--jobs,-j", o.jobs, "worker processes at once")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
}

void setupStagesCommand(CLI::App& tool, SimContext& context) {
  auto* stages = tool.add_subcommand("stages", "Check, write or measure the campaign's stages");
  stages->require_subcommand(1);
  auto file = std::make_shared<std::filesystem::path>(QUORLIN_ASSETS_DIR "/StageList.txt");

  auto* check = stages->add_subcommand("check", "Print every broken stage rule; exit 1 if any");
  check->add_option("--file", *file, "the stage list")->capture_default_str();
  check->callback([&context, file] { checkStages(*file, context); });

  auto* generate = stages->add_subcommand("generate", "Search and write the stage list");
  auto output = std::make_shared<std::string>();
  auto verify = std::make_shared<std::string>();
  auto search = std::make_shared<RampOptions>();
  generate->add_option("--output", *output, "file to write (standard output when absent)");
  generate->add_option("--verify", *verify, "exit 1 when this file is not the search's list");
  addMeasureOptions(*generate, *search);
  generate->callback([&context, output, verify, search] {
    if (!loadCatalogue(context)) {
      context.exitCode = 2;
      return;
    }
    engine::log::setLevel(engine::log::Level::off);
    const auto start = std::chrono::steady_clock::now();
    std::string text;
    try {
      text = stageList(
          {.assetsDir = context.catalogueFile.parent_path(),
           .measure = {.matches = search->matches, .seed = search->seed, .workers = search->jobs},
           .progress = [](const std::string& line) { std::cerr << line << std::endl; }});
    } catch (const std::runtime_error& e) {
      std::cerr << e.what() << "\n";
      context.exitCode = 2;
      return;
    }
    std::cerr << "searched in "
              << std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                .count())
              << " s" << std::endl;
    if (!verify->empty()) {
      const bool same = readFile(*verify) == text;
      if (!same) std::cout << *verify << " differs from the search's list: ninja stages\n";
      context.exitCode = same ? 0 : 1;
    } else if (!output->empty()) {
      std::ofstream(*output, std::ios::binary) << text;
    } else {
      std::cout << text;
    }
  });

  auto* ramp = stages->add_subcommand("ramp", "Play every stage against the one before it");
  auto options = std::make_shared<RampOptions>();
  addMeasureOptions(*ramp, *options);
  ramp->add_option("--file", *file, "the stage list")->capture_default_str();
  ramp->callback([&context, options, file] {
    options->file = *file;
    runRamp(*options, context);
  });
}

}  // namespace

QUORLIN_SIM_COMMAND(setupStagesCommand);

}  // namespace quorlin::sim
