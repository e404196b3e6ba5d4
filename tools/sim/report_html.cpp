/*
 * Builds the balance report as one HTML string, from top to bottom: a summary, the deck ranking,
 * the card families, the skill mix and, if there is one, the campaign ramp. reportPage takes rows
 * already computed and sorted and mostly picks, rounds and words them, so its summary is right
 * only if strengths and families arrive in the order deckStrengths and familyRows give them.
 * Charts and CSV files are named by relative links, so they have to lie beside the page. Names
 * from the data go through escaped before they join the markup.
 */
#include "tools/sim/report_html.h"

#include <fmt/format.h>

#include <map>

#include "client/catalogue/xml_reader_script.h"

namespace quorlin::sim::report {
namespace {

// Works on the source one character at a time, so the ampersand of a replacement is not escaped
// again: "A<B&C" becomes "A&lt;B&amp;C". The bytes of multi-byte UTF-8 characters pass through
// unchanged.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Rounds to whole percent, so 0.666 reads 67 %. The result already holds an entity and must not go
// through escaped, which would show it as text.
std::string pct(double share) { return fmt::format("{:.0f}&nbsp;%", share * 100); }

// "Name ×3, Other, ..." in deck order.
std::string cardNames(const std::string& ids) {
  // Only neighbours with the same name are merged: A, A, B, A reads "A ×2, B, A". The vector keeps
  // the deck's order, which a map by name would lose.
  std::vector<std::pair<std::string, int>> names;
  for (const auto& card : XmlReaderScript::getDeckFromString(ids)) {
    if (!card) continue;
    if (!names.empty() && names.back().first == card->name)
      ++names.back().second;
    else
      names.emplace_back(card->name, 1);
  }
  std::string out;
  // The name is escaped here, so callers insert the finished list as it is.
  for (const auto& [name, n] : names)
    out += (out.empty() ? "" : ", ") + escaped(name) + (n > 1 ? fmt::format(" ×{}", n) : "");
  return out;
}

// The class names are used in the strings of reportPage and have to change together with them. The
// text is appended as it stands, since fmt::format would take its braces for placeholders.
constexpr std::string_view kStyle = R"(
body { font: 15px/1.5 "DejaVu Sans", system-ui, sans-serif; color: #222; margin: 0 auto;
       max-width: 980px; padding: 16px 20px 40px; }
h1 { font-size: 26px; margin: 8px 0 4px; }
h2 { font-size: 20px; margin: 32px 0 6px; border-bottom: 1px solid #ddd; padding-bottom: 4px; }
p.meta { color: #666; margin-top: 0; }
.glance { background: #fff6e8; border: 1px solid #f0c27a; border-radius: 6px; padding: 8px 16px; }
.glance h2 { border: none; margin-top: 8px; }
.hot { color: #b3151b; font-weight: bold; }
img { max-width: 100%; height: auto; display: block; margin: 8px 0; }
table { border-collapse: collapse; margin: 8px 0; font-size: 14px; }
th, td { padding: 3px 10px; border-bottom: 1px solid #e4e4e4; text-align: left; vertical-align: top; }
td.name { white-space: nowrap; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
dt { font-weight: bold; margin-top: 6px; }
dd { margin-left: 20px; }
.files a { margin-right: 12px; }
small { color: #666; }
)";

}  // namespace

std::string reportPage(const PageFigures& f) {
  const Results& r = f.results;
  std::string html;
  // Takes the fixed pieces of markup; pieces with values go through fmt::format.
  auto add = [&html](std::string_view text) { html += text; };
  // One cell is one series, and with every ordered pair present 10 decks give 90 of them; at 100
  // matches each the page says 9000. That product includes unfinished matches.
  long series = static_cast<long>(r.cells.size());
  // Indexed by the value of DeckGroup, training first, so a fourth group would need a longer
  // array.
  int counts[3] = {};
  for (const Deck& d : r.decks) ++counts[static_cast<int>(d.group)];
  add("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  add("<title>Quorlin balance report</title>\n<style>");
  add(kStyle);
  add("</style>\n</head>\n<body>\n<h1>Quorlin balance report</h1>\n");
  // The arguments go by position, and matches, seed and the random deck count come up again in the
  // command at the end, which is there to let a reader repeat the report.
  html += fmt::format(
      "<p class=\"meta\">{} decks ({} training, {} campaign, {} random legal decks), every deck "
      "against every other with each on the local side: {} series of {} matches, {} matches in "
      "all, seed {}; then the campaign ramp, {} pairs of {} matches. Both sides play with the "
      "CPU's own chooser. Made by <code>quorlin-sim report --matches {} --seed {} "
      "--random-decks {}</code>.</p>\n",
      r.decks.size(), counts[0], counts[1], counts[2], series, r.matches, series * r.matches,
      r.seed, r.ramp.size(), r.matches, r.matches, r.seed, counts[2]);

  // At a glance: what a designer looks at first.
  add("<section class=\"glance\">\n<h2>At a glance</h2>\n<ul>\n");
  add("<li>Strongest decks: ");
  for (std::size_t i = 0; i < std::min<std::size_t>(3, f.strengths.size()); ++i)
    html += fmt::format("{}<span class=\"hot\">{}</span> ({} of its matches)", i ? ", " : "",
                        escaped(r.decks[f.strengths[i].deck].name), pct(f.strengths[i].share));
  add(".</li>\n");
  // The list runs from strongest to weakest, so the first random deck found is the best of them.
  // Without random decks the line is left out.
  for (const DeckStrength& s : f.strengths)
    if (r.decks[s.deck].group == DeckGroup::random) {
      html += fmt::format(
          "<li>Strongest deck a player could build (of the random legal decks): <span "
          "class=\"hot\">{}</span> ({}).</li>\n",
          escaped(r.decks[s.deck].name), pct(s.share));
      break;
    }
  add("<li>Card families that win most once played: ");
  int named = 0;
  // Families come with the highest contribution first, so the first five positive ones are the top
  // five. A contribution of 0.12 is shown as +12 points.
  for (const FamilyRow& row : f.families) {
    if (!row.contribution || *row.contribution <= 0 || named == 5) continue;
    html += fmt::format("{}<span class=\"hot\">{}</span> (+{:.0f} points)", named++ ? ", " : "",
                        escaped(row.name), *row.contribution * 100);
  }
  if (named == 0) add("none with enough matches to tell");
  add(".</li>\n<li>Card families that lose most once played: ");
  named = 0;
  // Walking backwards meets the rows without a contribution first, as they are sorted last. They
  // are passed over rather than ending the loop, and the losers follow, worst first. The minus
  // sign comes from the number itself.
  for (auto row = f.families.rbegin(); row != f.families.rend() && named < 3; ++row)
    if (row->contribution && *row->contribution < 0)
      html += fmt::format("{}<b>{}</b> ({:.0f} points)", named++ ? ", " : "", escaped(row->name),
                          *row->contribution * 100);
  if (named == 0) add("none with enough matches to tell");
  add(".</li>\n");
  // The minimum number of placements keeps a card placed once with three captures from winning at
  // 3.00. On a tie the earlier row stays, and if no family has enough placements the line is left
  // out.
  const FamilyRow* taker = nullptr;
  for (const FamilyRow& row : f.families)
    if (row.tally.placements >= kMinSample && (!taker || row.captureRate > taker->captureRate))
      taker = &row;
  if (taker)
    html += fmt::format(
        "<li>Takes most cards: <span class=\"hot\">{}</span> ({:.2f} a placement).</li>\n",
        escaped(taker->name), taker->captureRate);
  if (!r.ramp.empty()) {
    // The trailing underscore is needed because short is a keyword. A pair without decided matches
    // has share 0 and so falls short of a needed share above 0.
    int short_ = 0;
    for (const RampPair& p : r.ramp) short_ += p.holds() ? 0 : 1;
    html +=
        fmt::format("<li>Campaign ramp: {} of {} stages fall short of their needed share.</li>\n",
                    short_, r.ramp.size());
  }
  add("</ul>\n</section>\n");

  add("<h2>Deck against deck</h2>\n");
  add("<p>Each cell is the share of the row deck against the column deck over both series "
      "(each deck on the local side in one): its wins plus half its draws, over the finished "
      "matches. Red rows beat most of the field, blue rows lose to it; the labels' marks show "
      "the group (grey training, green campaign, purple random).</p>\n");
  add("<img src=\"matrix.svg\" alt=\"Win-rate matrix of every deck against every other\">\n");
  add("<table>\n<tr><th>#</th><th>Deck</th><th>Group</th><th>Share</th><th>Cards</th></tr>\n");
  // Ranks are counted from the list's order, as in decksCsv, so the table and decks.csv agree when
  // both are given the same strengths.
  int rank = 0;
  for (const DeckStrength& s : f.strengths) {
    const Deck& d = r.decks[s.deck];
    ++rank;
    // The extra class begins with a space, so the first three rows get "name hot" and the others
    // plain "name". pct and cardNames return finished markup and are not escaped again.
    html += fmt::format(
        "<tr><td class=\"n\">{}</td><td class=\"name{}\">{}</td><td>{}</td><td class=\"n\">{}</td>"
        "<td><small>{}</small></td></tr>\n",
        rank, rank <= 3 ? " hot" : "", escaped(d.name), groupName(d.group), pct(s.share),
        cardNames(d.ids));
  }
  add("</table>\n<p class=\"files\">CSV: <a href=\"matrix.csv\">matrix.csv</a> (the heat "
      "map) <a href=\"decks.csv\">decks.csv</a> (the ranking) <a href=\"series.csv\">series.csv"
      "</a> (every series as <code>quorlin-sim selfplay</code> plays it: deck A local, with its "
      "seed)</p>\n");

  add("<h2>Card families</h2>\n");
  // familiesShown is only quoted here and limits nothing on the page. It has to equal the number
  // of families drawn in the chart, and the same care goes for the colours and the 10 points named
  // in the text.
  html += fmt::format(
      "<p>A family is a card's three levels. The chart shows the {} families with the highest "
      "win contribution (all of them are in the CSV file); a name in red adds 10 points or "
      "more.</p>\n",
      f.familiesShown);
  add("<dl>\n<dt>Play rate</dt><dd>Of the matches in which a side's deck holds the family, "
      "the share in which that side placed a card of it.</dd>\n");
  add("<dt>Capture rate</dt><dd>Cards taken by the family's cards, every link of a chain "
      "counted for the card that took the slot, per placement of the family.</dd>\n");
  // The sample size is filled in from the constant familyRows tests, so the explanation follows
  // when it changes.
  html += fmt::format(
      "<dt>Win contribution</dt><dd>The side's share (wins plus half the draws) in the "
      "matches where it placed the family, less its share in the matches where its deck held "
      "the family but it never came out, in points of share. Above zero the card wins "
      "matches once played; given only when both sides of the comparison have {} matches or "
      "more.</dd>\n</dl>\n",
      kMinSample);
  add("<img src=\"families.svg\" alt=\"Play rate, capture rate and win contribution per card "
      "family\">\n<p class=\"files\">CSV: <a href=\"families.csv\">families.csv</a></p>\n");

  add("<h2>Skill mix by rarity and level</h2>\n");
  // The text explains how to read the bars and takes no figures from the rows, so a change to the
  // chart's layout or to the way SkillCounts counts has to be carried over by hand.
  add("<p>For each rarity and level, the thick bar splits the cards placed in these matches "
      "by the skills they hold (in percent of the skills counted: a card with two skills "
      "counts for both; grey is no skill), the thin bar below the catalogue's own cards: a "
      "skill whose thick part is much wider than its thin one is played more than the "
      "collection offers it.</p>\n");
  add("<img src=\"skills.svg\" alt=\"Skills of the cards by rarity and level\">\n");
  add("<p class=\"files\">CSV: <a href=\"skills.csv\">skills.csv</a></p>\n");

  // Without ramp pairs the whole section goes, image and link included, so the page does not point
  // to a chart with nothing to show.
  if (!r.ramp.empty()) {
    add("<h2>Campaign ramp</h2>\n");
    add("<p>Each stage's deck against the deck of the stage before it (the first stage against "
        "the starter deck, the last stage against training deck 3 at the end): the share of "
        "decided matches it wins, each deck on the local side in half of them. The black mark "
        "is the share the stage needs; an orange bar falls short, so the campaign gets easier "
        "there instead of harder.</p>\n");
    add("<img src=\"ramp.svg\" alt=\"Campaign ramp, each stage against the one before\">\n");
    add("<p class=\"files\">CSV: <a href=\"ramp.csv\">ramp.csv</a></p>\n");
  }
  add("</body>\n</html>\n");
  return html;
}

}  // namespace quorlin::sim::report
