// quorlin-sim report --matches N --seed S --out DIR [--random-decks K] [--workers W]:
// plays the training decks, the last stage of every campaign world and K random legal decks
// against each other (every ordered pair a series of N matches, as `selfplay` plays it) and
// the campaign's ramp (N matches a pair, as `stages ramp` plays it), in W forked workers,
// and writes DIR/index.html with its SVG pictures and the same figures as CSV
// files (report_figures.h defines them). The results depend on the seed alone, never on W.
// Prints one JSON line at the end; exits 1 when a match did not finish, 2 when the catalogue,
// the stage list or DIR cannot be read or written.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "client/catalogue/xml_reader_script.h"
#include "engine/core/log.h"
#include "protocol/stage_list.h"
#include "tools/sim/campaign_ramp.h"
#include "tools/sim/pair_play.h"
#include "tools/sim/report_figures.h"
#include "tools/sim/report_html.h"
#include "tools/sim/report_progress.h"
#include "tools/sim/report_svg.h"
#include "tools/sim/report_workers.h"
#include "tools/sim/sim_command.h"

namespace quorlin::sim {
namespace {

namespace fs = std::filesystem;
using namespace report;

struct ReportOptions {
  int matches = 100;
  std::uint64_t seed = 1;
  fs::path out;
  int randomDecks = 6;
  // The lower bound covers hardware_concurrency() returning 0, since at least one worker is
  // needed.
  int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  int familiesShown = 30;
  fs::path stageFile = QUORLIN_ASSETS_DIR "/StageList.txt";
};

// Empty when the file cannot be opened; a file that opens but holds nothing gives an empty string
// instead.
std::optional<std::string> readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool writeText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  // The flush comes before the test so that a failed write, such as on a full disk, shows here and
  // not unseen in the destructor. A file that did not open fails the same test.
  return static_cast<bool>(out.flush());
}

// Every ordered pair of two different decks, row by row.
std::vector<Cell> matrixCells(std::size_t decks) {
  // Three decks give (0,1), (0,2), (1,0), (1,2), (2,0), (2,1). The position in this list matters:
  // playCells derives each cell's seed from it.
  std::vector<Cell> cells;
  for (std::size_t a = 0; a < decks; ++a)
    for (std::size_t b = 0; b < decks; ++b)
      if (a != b) {
        Cell& cell = cells.emplace_back();
        cell.a = static_cast<int>(a);
        cell.b = static_cast<int>(b);
      }
  return cells;
}

// Plays every cell in the workers; false (with the reason on standard error) when a worker
// failed.
bool playCells(Results& results, const ReportOptions& o, const fs::path& assetsDir,
               ProgressBar& progress) {
  results.cells = matrixCells(results.decks.size());
  // Seeds are fixed before any worker starts and come from the run's seed and the cell's index, so
  // they do not depend on which worker plays the cell.
  for (std::size_t i = 0; i < results.cells.size(); ++i)
    results.cells[i].seed = unitSeed(o.seed, static_cast<int>(i));
  auto work = [&](int unit, const std::function<void()>& matchPlayed) {
    // Works on a copy and returns it as text: what a forked worker changes in its own memory does
    // not reach the parent.
    Cell cell = results.cells[static_cast<std::size_t>(unit)];
    const std::string& deckA = results.decks[cell.a].ids;
    const std::string& deckB = results.decks[cell.b].ids;
    SeriesCounter counter(deckA, deckB);
    SeriesObserver observer{
        .onEvent = [&counter](const rules::Event& e) { counter.onEvent(e); },
        .onMatchEnd =
            [&](const MatchOutcome& outcome) {
              counter.onMatchEnd(outcome);
              matchPlayed();
            },
    };
    // Each cell starts from a fresh host and a reset chooser, so a worker may play several cells
    // in a row without one affecting the next.
    cell.series = playFreshSeries(assetsDir, cell.seed, deckA, deckB, o.matches,
                                  LocalPlayer::mirror, observer);
    cell.families = counter.families();
    cell.cards = counter.cards();
    return cellJson(cell).dump();
  };
  ForkedRun run = runForked(static_cast<int>(results.cells.size()), o.workers, work,
                            [&progress] { progress.advance(); });
  if (!run.error.empty()) {
    std::cerr << "report: " << run.error << "\n";
    return false;
  }
  // Result i belongs to cell i. The whole cell is replaced, so the JSON must carry the deck
  // indexes and the seed as well as the figures, or they would be lost here.
  for (std::size_t i = 0; i < run.results.size(); ++i)
    results.cells[i] = cellFromJson(nlohmann::json::parse(run.results[i]));
  return true;
}

// "2-1" for "world 2 stage 1".
std::string stageLabel(const std::string& name) {
  // A name that does not yield both numbers is returned unchanged; text after the second number is
  // ignored.
  int world = 0, stage = 0;
  if (std::sscanf(name.c_str(), "world %d stage %d", &world, &stage) != 2) return name;
  return std::to_string(world) + "-" + std::to_string(stage);
}

// Measures the campaign's ramp with the ramp's own measure, a few pairs at a time so the
// progress bar moves (a pair's result does not depend on the pairs measured beside it).
bool playRamp(Results& results, const std::vector<RampStep>& steps, const ReportOptions& o,
              const fs::path& assetsDir, ProgressBar& progress) {
  // One pair per worker in a batch: with 20 steps and 8 workers the batches are 8, 8 and 4. At the
  // default 100 matches a pair fits in one chunk of measurePairs, so a full batch occupies every
  // worker.
  const std::size_t batch = static_cast<std::size_t>(o.workers);
  for (std::size_t first = 0; first < steps.size(); first += batch) {
    std::vector<PairJob> jobs;
    for (std::size_t i = first; i < std::min(steps.size(), first + batch); ++i)
      jobs.push_back(steps[i].job);
    std::vector<PairResult> measured;
    try {
      // Every batch passes the same seed, and measurePairs seeds by the chunk's index within its
      // pair, so changing the batch size changes no figure.
      measured = measurePairs(assetsDir, jobs,
                              {.matches = o.matches, .seed = o.seed, .workers = o.workers});
    } catch (const std::runtime_error& e) {
      std::cerr << "report: " << e.what() << "\n";
      return false;
    }
    // measurePairs keeps job order, so entry k belongs to step first + k.
    for (std::size_t k = 0; k < measured.size(); ++k) {
      const RampStep& step = steps[first + k];
      RampPair& pair = results.ramp.emplace_back();
      pair.deck = step.name;
      pair.against = step.againstName;
      // The first and last steps get fixed labels and the ones between are named by their stage. A
      // ramp of a single step is labelled "start", as that test comes first.
      pair.label = first + k == 0                  ? "start"
                   : first + k + 1 == steps.size() ? "T3"
                                                   : stageLabel(step.name);
      pair.wins = measured[k].wins;
      pair.losses = measured[k].losses;
      pair.draws = measured[k].draws;
      pair.needed = step.needed;
    }
    // Advances by matches, not pairs, to match the unit of the total set in runReport: 8 pairs of
    // 100 matches move the bar by 800.
    progress.advance(static_cast<long>(jobs.size()) * o.matches);
  }
  return true;
}

// Writes the page, its pictures and its CSV files; false (with the file on standard error)
// when one cannot be written.
bool writeReport(const Results& results, const ReportOptions& o) {
  // The matrix comes first because the strengths, matrix.csv, the page and the picture are all
  // made from it.
  const ShareMatrix matrix = shareMatrix(results);
  const auto strengths = deckStrengths(results, matrix);
  const auto families = familyRows(results);
  const auto skills = skillMix(*XmlReaderScript::catalogue(), results);
  // Never more than there are: asking for 30 families when 12 were seen shows 12. The page and the
  // chart get the same number.
  const std::size_t shown = std::min(families.size(), static_cast<std::size_t>(o.familiesShown));
  const std::vector<std::pair<std::string, std::string>> texts{
      {"series.csv", seriesCsv(results)},
      {"matrix.csv", matrixCsv(results, matrix)},
      {"decks.csv", decksCsv(results, strengths)},
      {"families.csv", familiesCsv(families)},
      {"skills.csv", skillsCsv(skills)},
      {"ramp.csv", rampCsv(results)},
      {"index.html", reportPage({results, matrix, strengths, families, shown, skills})},
  };
  for (const auto& [name, text] : texts)
    if (!writeText(o.out / name, text)) {
      std::cerr << "report: cannot write " << (o.out / name).string() << "\n";
      return false;
    }
  // All four pictures are drawn while this list is built, so a failure of one does not stop the
  // others; the loop then names the first that failed.
  const std::vector<std::pair<std::string, bool>> pictures{
      {"matrix.svg", drawShareMatrix(o.out / "matrix.svg", results.decks, matrix)},
      {"families.svg", drawFamilies(o.out / "families.svg", families, shown)},
      {"skills.svg", drawSkillMix(o.out / "skills.svg", skills)},
      {"ramp.svg", drawRamp(o.out / "ramp.svg", results.ramp)},
  };
  for (const auto& [name, written] : pictures)
    if (!written) {
      std::cerr << "report: cannot write " << (o.out / name).string() << "\n";
      return false;
    }
  return true;
}

// Everything that can be refused is checked before the first match, as the matches take most of
// the time. Each failure leaves through exit code 2.
void runReport(const ReportOptions& o, SimContext& context) {
  const auto start = std::chrono::steady_clock::now();
  const auto stageList = readText(o.stageFile);
  if (!stageList) std::cerr << "report: " << o.stageFile.string() << ": cannot be read\n";
  std::error_code made;
  // A folder that already exists is no error, so a report can be written again over an earlier
  // one.
  fs::create_directories(o.out, made);
  if (made) std::cerr << "report: " << o.out.string() << ": " << made.message() << "\n";
  // The stage list and the folder have both been reported by now, so one run shows both problems;
  // the catalogue is loaded only when neither failed.
  if (!stageList || made || !loadCatalogue(context)) {
    context.exitCode = 2;
    return;
  }
  // Must follow loadCatalogue, because the check looks up every card id in the loaded catalogue.
  const auto problems = protocol::stages::check(
      *stageList, [](std::int32_t id) { return XmlReaderScript::getCardFromID(id).has_value(); });
  if (!problems.empty()) {
    for (const std::string& problem : problems) std::cerr << "report: " << problem << "\n";
    std::cerr << "report: " << o.stageFile.string() << ": " << problems.size() << " broken rules\n";
    context.exitCode = 2;
    return;
  }
  engine::log::setLevel(engine::log::Level::off);
  Results results;
  results.matches = o.matches;
  results.seed = o.seed;
  results.decks = matrixDecks(*stageList, o.randomDecks, o.seed);
  std::vector<protocol::stages::Stage> stages;
  // parseStage's result is used without a test, which relies on the list having passed the check
  // above.
  for (const std::string& line : protocol::stages::lines(*stageList))
    stages.push_back(*protocol::stages::parseStage(line));
  const std::vector<RampStep> ramp = campaignRamp(stages);
  // Ten decks make 10 * 9 = 90 series; with 20 ramp pairs and 100 matches each the total is (90 +
  // 20) * 100 = 11000.
  const long series = static_cast<long>(results.decks.size() * (results.decks.size() - 1));
  const long progressTotal = (series + static_cast<long>(ramp.size())) * o.matches;
  ProgressBar progress(progressTotal, "report");
  // The assets are taken from the catalogue's own folder, so `--catalogue` moves them too; the
  // stage list has its own option.
  const fs::path assetsDir = context.catalogueFile.parent_path();
  if (!playCells(results, o, assetsDir, progress) ||
      !playRamp(results, ramp, o, assetsDir, progress)) {
    context.exitCode = 2;
    return;
  }
  progress.finish();
  if (!writeReport(results, o)) {
    context.exitCode = 2;
    return;
  }
  int unfinished = 0;
  for (const Cell& c : results.cells) unfinished += c.series.unfinished;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  nlohmann::ordered_json line{{"decks", results.decks.size()},
                              {"series", results.cells.size()},
                              {"ramp_pairs", results.ramp.size()},
                              {"matches_per_pair", o.matches},
                              {"matches", progressTotal},
                              {"unfinished", unfinished},
                              {"seconds", std::round(seconds * 10) / 10},
                              {"page", (o.out / "index.html").string()}};
  std::cout << line.dump() << std::endl;
  // Set after the files are written, so exit code 1 still leaves a complete report.
  context.exitCode = unfinished > 0 ? 1 : 0;
}

void setupReportCommand(CLI::App& tool, SimContext& context) {
  auto* command = tool.add_subcommand(
      "report", "Play the decks against each other and write a balance report (HTML, SVG, CSV)");
  // The callback shares ownership, so the options outlive this function and are still there when
  // parsing fills them.
  auto o = std::make_shared<ReportOptions>();
  command->add_option("--matches", o->matches, "matches per series (each ordered deck pair)")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  command->add_option("--seed", o->seed, "seed of the random decks and of every series")
      ->capture_default_str();
  command->add_option("--out", o->out, "folder to write index.html and its files to")->required();
  command->add_option("--random-decks", o->randomDecks, "random legal decks to add")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  // Zero must be refused: playRamp steps by this number and would never advance.
  command->add_option("--workers", o->workers, "worker processes")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  command->add_option("--families", o->familiesShown, "card families the chart shows")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  command->add_option("--stages", o->stageFile, "the stage list")->capture_default_str();
  command->callback([&context, o] { runReport(*o, context); });
}

}  // namespace

QUORLIN_SIM_COMMAND(setupReportCommand);

}  // namespace quorlin::sim
