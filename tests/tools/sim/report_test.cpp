// quorlin-sim report as a designer runs it: a small run's page, pictures and CSV files, its
// series against `quorlin-sim selfplay` and its ramp against `stages ramp`, and its refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The two directory macros must expand to string literals, because they are joined to the paths by
// adjacent-literal concatenation.
const std::string kSim = QUORLIN_BINARY_DIR "/tools/quorlin-sim";
const std::string kCatalogue = QUORLIN_SOURCE_DIR "/assets/CardList.xml";

// Binary mode keeps every byte, which the file comparison between worker counts relies on. A file
// that cannot be opened gives an empty string, the same as an empty file.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The result of one finished run. A status of -1 means the command did not exit normally, so it
// matches neither the 0 nor the 2 the tests expect.
struct SimRun {
  int status = -1;
  std::string out, err;
};

// Runs quorlin-sim with `args` (no shell quoting needed: no spaces), its output in files.
SimRun sim(const std::string& args, const fs::path& scratch) {
  // Each run overwrites the same two files, so their text is copied into the SimRun before
  // returning. Earlier results therefore survive later runs in the same scratch folder.
  const fs::path out = scratch / "stdout", err = scratch / "stderr";
  const std::string command =
      kSim + " --catalogue " + kCatalogue + " " + args + " >" + out.string() + " 2>" + err.string();
  // std::system returns a wait status, not an exit code. WEXITSTATUS is meaningful only once
  // WIFEXITED holds.
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readAll(out), readAll(err)};
}

// One CSV line split at ",", quoted fields unquoted.
std::vector<std::string> csvFields(const std::string& line) {
  // Starting with one empty field means a comma only has to open the next one: "a," gives "a" and
  // "", and an empty line gives a single empty field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A doubled quote inside a quoted field stands for one literal quote. This must be tested
    // before the plain quote below, which would end the field: "a""b",c gives a"b and c.
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The rows of a CSV file as header name -> field.
std::vector<std::map<std::string, std::string>> csvRows(const fs::path& file) {
  // A missing file reads as empty text and so yields no rows, which callers notice through their
  // emptiness or size checks.
  std::istringstream in(readAll(file));
  std::string line;
  std::getline(in, line);
  const auto header = csvFields(line);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    const auto fields = csvFields(line);
    // ASSERT_EQ cannot be used in a function that returns a value, so a row of the wrong length is
    // recorded and reading goes on. The double bound below then keeps the indexing within both
    // vectors.
    EXPECT_EQ(fields.size(), header.size()) << file << ": " << line;
    auto& row = rows.emplace_back();
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
  }
  return rows;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Removing it first clears what an earlier process with the same id may have left.
    scratch_ = fs::temp_directory_path() / ("quorlin-report-" + std::to_string(::getpid()));
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  void TearDown() override { fs::remove_all(scratch_); }
  fs::path scratch_;
};

// The first test repeats this match count and seed in its `stages ramp` call, so the values have
// to change together.
constexpr const char* kSmallRun = "report --matches 3 --seed 11 --random-decks 2";

TEST_F(ReportTest, WritesParsablePicturesAndTheSelfplayFiguresOfItsSeed) {
  const fs::path out = scratch_ / "page";
  const SimRun run = sim(std::string(kSmallRun) + " --workers 2 --out " + out.string(), scratch_);
  ASSERT_EQ(run.status, 0) << run.err;
  // Standard error is no terminal here: plain percentage lines, the last at 100 %.
  EXPECT_NE(run.err.find("report: 100% ("), std::string::npos) << run.err;
  const auto summary = nlohmann::json::parse(run.out);
  // Each of the 16 decks meets the 15 others, and both orders count as series of their own: 16 *
  // 15 = 240.
  EXPECT_EQ(summary["decks"], 16);
  EXPECT_EQ(summary["series"], 16 * 15);

  const std::string page = readAll(out / "index.html");
  for (const char* picture : {"matrix.svg", "families.svg", "skills.svg", "ramp.svg"}) {
    SCOPED_TRACE(picture);
    pugi::xml_document svg;
    const pugi::xml_parse_result parsed = svg.load_file((out / picture).c_str());
    ASSERT_TRUE(parsed) << parsed.description();
    EXPECT_STREQ(svg.document_element().name(), "svg");
    EXPECT_GT(svg.document_element().attribute("width").as_double(), 100);
    EXPECT_NE(page.find(std::string("src=\"") + picture + "\""), std::string::npos);
  }
  for (const char* csv :
       {"series.csv", "matrix.csv", "decks.csv", "families.csv", "skills.csv", "ramp.csv"}) {
    EXPECT_NE(page.find(std::string("href=\"") + csv + "\""), std::string::npos) << csv;
    // csvRows leaves the header out, so this asks for at least one line of data and also fails for
    // a missing file.
    EXPECT_FALSE(csvRows(out / csv).empty()) << csv;
  }

  // Every series is the selfplay of its decks and seed; a spread of them is played again.
  const auto series = csvRows(out / "series.csv");
  ASSERT_EQ(series.size(), 16u * 15u);
  // A step of 37 over 240 rows replays seven series (0, 37, 74, 111, 148, 185 and 222), which
  // keeps the number of extra program runs small.
  for (std::size_t i = 0; i < series.size(); i += 37) {
    const auto& row = series[i];
    SCOPED_TRACE(row.at("deck_a") + " against " + row.at("deck_b"));
    // The row itself supplies the decks, match count and seed, so the replay depends on nothing
    // but what the CSV file recorded.
    const SimRun selfplay =
        sim("selfplay --deck-a " + row.at("deck_a_ids") + " --deck-b " + row.at("deck_b_ids") +
                " --matches " + row.at("matches") + " --seed " + row.at("seed"),
            scratch_);
    ASSERT_EQ(selfplay.status, 0) << selfplay.err;
    const auto figures = nlohmann::json::parse(selfplay.out);
    for (const char* key : {"wins_a", "wins_b", "draws", "unfinished", "matches"})
      EXPECT_EQ(figures[key].get<int>(), std::stoi(row.at(key))) << key;
  }

  // The ramp is the one `stages ramp` measures for the same match count and seed.
  const SimRun ramp = sim("stages ramp --matches 3 --seed 11", scratch_);
  // The output holds one JSON object per line. Only the objects with an "against" key describe a
  // ramp pair; the others are passed over.
  std::istringstream lines(ramp.out);
  std::vector<nlohmann::json> pairs;
  for (std::string line; std::getline(lines, line);)
    if (auto pair = nlohmann::json::parse(line); pair.contains("against")) pairs.push_back(pair);
  const auto rampRows = csvRows(out / "ramp.csv");
  // The loop below uses one index for both vectors, so a difference in size has to end the test
  // here.
  ASSERT_EQ(rampRows.size(), pairs.size()) << ramp.err;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE(rampRows[i].at("deck"));
    EXPECT_EQ(rampRows[i].at("deck"), pairs[i]["deck"]);
    EXPECT_EQ(rampRows[i].at("against"), pairs[i]["against"]);
    for (const char* key : {"wins", "losses", "draws"})
      EXPECT_EQ(std::stoi(rampRows[i].at(key)), pairs[i][key].get<int>()) << key;
    EXPECT_EQ(rampRows[i].at("holds") == "yes", pairs[i]["holds"].get<bool>());
  }

  // The heat map reads both series of a pair: a deck's share and its opponent's add up to 1.
  const auto matrix = csvRows(out / "matrix.csv");
  ASSERT_EQ(matrix.size(), 16u);
  for (const auto& row : matrix)
    for (const auto& other : matrix) {
      // A deck's name serves both as its row's "deck" field and as a column header, so
      // row.at(against) is the cell of this pair and other.at(deck) its mirror.
      const std::string& deck = row.at("deck");
      const std::string& against = other.at("deck");
      if (deck == against) {
        // A deck does not play itself, so its own cell is empty and must not reach std::stod,
        // which throws on an empty string.
        EXPECT_EQ(row.at(against), "");
      } else {
        // The tolerance leaves room for rounding in the text: two shares rounded to four decimals
        // would be off by up to 0.0001 together.
        EXPECT_NEAR(std::stod(row.at(against)) + std::stod(other.at(deck)), 1.0, 2e-4)
            << deck << " / " << against;
      }
    }
}

TEST_F(ReportTest, GivesTheSameFilesWhateverTheWorkerCount) {
  const fs::path one = scratch_ / "one", three = scratch_ / "three";
  ASSERT_EQ(sim(std::string(kSmallRun) + " --workers 1 --out " + one.string(), scratch_).status, 0);
  ASSERT_EQ(sim(std::string(kSmallRun) + " --workers 3 --out " + three.string(), scratch_).status,
            0);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(one)) {
    ++files;
    // A file missing from the second folder reads as empty and so differs from any file with
    // content.
    EXPECT_EQ(readAll(entry.path()), readAll(three / entry.path().filename()))
        << entry.path().filename();
  }
  // The page, four pictures and six CSV files the first test names make 11. The count also keeps
  // an empty folder from passing the loop unnoticed.
  EXPECT_GE(files, 11);
}

TEST_F(ReportTest, RefusesWhatItCannotReadOrWrite) {
  // A regular file in the place of a parent folder makes the output folder impossible to create,
  // whatever the user's permissions. Both streams are temporaries, so the files are closed before
  // the program runs.
  std::ofstream(scratch_ / "plain-file") << "not a folder";
  std::ofstream(scratch_ / "broken-stages") << "1;1;0,0;o\n";
  // Each message is only a fragment to look for on standard error, so the rest of the wording may
  // change freely.
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--out " + (scratch_ / "plain-file" / "page").string(), "plain-file"},
      {"--stages " + (scratch_ / "missing").string() + " --out " + (scratch_ / "a").string(),
       "cannot be read"},
      {"--stages " + (scratch_ / "broken-stages").string() + " --out " + (scratch_ / "b").string(),
       "broken-stages"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const SimRun run = sim("report --matches 1 " + c.args, scratch_);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A refused run prints no JSON summary, so a caller reading standard output is not given half
    // a result.
    EXPECT_EQ(run.out, "");
  }
  // The stages file is refused before any page is written to the output folder.
  EXPECT_FALSE(fs::exists(scratch_ / "b" / "index.html"));
}

}  // namespace
