/*
 * Turns the report's computed figures into four SVG charts. Each draw function works out its
 * picture size from the number of rows, opens an Svg of that size, paints from back to front and
 * returns the result of finish(). Later shapes cover earlier ones, so the order of calls inside a
 * function is part of the layout. Svg wraps one Cairo surface and its context; colour is set anew
 * by each drawing call, while the dash pattern and text rotation are put back after use. Shares
 * are fractions from 0 to 1 and become percentages only in labels.
 */
#include "tools/sim/report_svg.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace quorlin::sim::report {
namespace {

// Components run from 0 to 1, the range Cairo takes.
struct Rgb {
  double r, g, b;
};

constexpr Rgb kInk{0.13, 0.13, 0.15};
constexpr Rgb kGrey{0.45, 0.45, 0.48};
constexpr Rgb kRule{0.82, 0.82, 0.84};
constexpr Rgb kBlue{0.17, 0.42, 0.70};
constexpr Rgb kWhite{0.97, 0.97, 0.97};
constexpr Rgb kRed{0.80, 0.12, 0.13};
constexpr Rgb kGreen{0.20, 0.58, 0.33};
constexpr Rgb kOrange{0.93, 0.50, 0.13};

// Linear blend: `t` = 0 gives `a` and 1 gives `b`. It does not clamp, so callers keep `t` within
// 0..1.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Blue at 0, white at one half, red at 1.
Rgb shareColour(double share) {
  // The clamp keeps both blends below within range. A share of 0.75 then mixes white and red at
  // 0.75 * 2 - 1 = 0.5, halfway between them.
  share = std::clamp(share, 0.0, 1.0);
  return share < 0.5 ? mix(kBlue, kWhite, share * 2) : mix(kWhite, kRed, share * 2 - 1);
}

Rgb groupColour(DeckGroup group) {
  switch (group) {
    case DeckGroup::training:
      return {0.35, 0.35, 0.40};
    case DeckGroup::campaign:
      return kGreen;
    case DeckGroup::random:
      return {0.55, 0.30, 0.70};
  }
  // Reached only by a value that matches none of the cases.
  return kGrey;
}

// Rounds to a whole number and leaves the sign off, so callers add " %" where there is room for
// it.
std::string percent(double share) { return fmt::format("{:.0f}", share * 100); }

// A drawing on Cairo's SVG surface, in pixels, on a white ground.
class Svg {
 public:
  enum class Align { left, centre, right };

  Svg(const std::filesystem::path& file, double width, double height)
      : surface_(cairo_svg_surface_create(file.c_str(), width, height)),
        cr_(cairo_create(surface_)) {
    // Makes the width and height given to the surface count as pixels, which the layout numbers
    // below assume.
    cairo_svg_surface_set_document_unit(surface_, CAIRO_SVG_UNIT_PX);
    rect(0, 0, width, height, {1, 1, 1});
  }
  ~Svg() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Svg(const Svg&) = delete;
  Svg& operator=(const Svg&) = delete;

  // Writes the file; false when Cairo failed at any point.
  bool finish() {
    // A Cairo context keeps its first error and ignores later drawing, so one check here covers
    // every call made before. The surface is asked only after it is finished, because writing the
    // output can still fail at that point.
    const bool drawn = cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_finish(surface_);
    return drawn && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  }

  void rect(double x, double y, double w, double h, Rgb fill) {
    cairo_set_source_rgb(cr_, fill.r, fill.g, fill.b);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
  }

  void outline(double x, double y, double w, double h, Rgb colour, double width) {
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr_, width);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_stroke(cr_);
  }

  void line(double x1, double y1, double x2, double y2, Rgb colour, double width,
            bool dashed = false) {
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr_, width);
    const double dash[] = {4, 3};
    // A dash count of 0 means a solid line; otherwise 4 units are drawn and 3 skipped.
    cairo_set_dash(cr_, dash, dashed ? 2 : 0, 0);
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_stroke(cr_);
    // outline() never sets a dash, so a pattern left behind here would show up in its strokes.
    cairo_set_dash(cr_, nullptr, 0, 0);
  }

  // `y` is the baseline; `angle` turns the text about (x, y), in degrees.
  void text(double x, double y, const std::string& text, double size, Rgb colour,
            Align align = Align::left, bool bold = false, double angle = 0) {
    // The saved state keeps the move and rotation below from affecting whatever is drawn next.
    cairo_save(cr_);
    cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    // The origin moves to (x, y) and turns before this shift is applied, so alignment follows the
    // direction of the text. At -90 degrees left-aligned text rises from the point, and
    // right-aligned text hangs below it.
    const double shift = align == Align::left     ? 0
                         : align == Align::centre ? extents.x_advance / 2
                                                  : extents.x_advance;
    cairo_translate(cr_, x, y);
    cairo_rotate(cr_, angle * M_PI / 180);
    cairo_move_to(cr_, -shift, 0);
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_show_text(cr_, text.c_str());
    cairo_restore(cr_);
  }

 private:
  // Must stay declared before `cr_`: members are initialised in declaration order, and the context
  // is created from this surface.
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace

// `matrix` must have a row and a column for each deck, in the order of `decks`. Ten decks give a
// picture 130 + 300 + 36 + 16 + 60 = 542 pixels wide.
bool drawShareMatrix(const std::filesystem::path& file, const std::vector<Deck>& decks,
                     const ShareMatrix& matrix) {
  const double n = static_cast<double>(decks.size());
  const double cell = 30, left = 130, top = 130, legendGap = 36, legendWidth = 16;
  const double width = left + n * cell + legendGap + legendWidth + 60;
  const double height = top + n * cell + 30;
  Svg svg(file, width, height);
  for (std::size_t i = 0; i < decks.size(); ++i) {
    const double at = static_cast<double>(i) * cell;
    const Rgb mark = groupColour(decks[i].group);
    // The mark is 8 pixels wide, so half a cell minus 4 centres it on the row; the column mark
    // below uses the same sum.
    svg.rect(left - 12, top + at + cell / 2 - 4, 8, 8, mark);
    svg.text(left - 16, top + at + cell / 2 + 4, decks[i].name, 11, kInk, Svg::Align::right);
    svg.rect(left + at + cell / 2 - 4, top - 12, 8, 8, mark);
    svg.text(left + at + cell / 2 + 4, top - 16, decks[i].name, 11, kInk, Svg::Align::left, false,
             -90);
    for (std::size_t j = 0; j < decks.size(); ++j) {
      const double x = left + static_cast<double>(j) * cell, y = top + at;
      const auto& share = matrix[i][j];
      // A pair without a share gets a plain grey cell and no number, which keeps it apart from a
      // real 50 %.
      if (!share) {
        svg.rect(x, y, cell, cell, {0.90, 0.90, 0.91});
        continue;
      }
      svg.rect(x, y, cell, cell, shareColour(*share));
      // Shares far from one half have strong fills that need light digits: 0.85 is 0.35 away and
      // gets white, 0.70 is 0.20 away and keeps dark ink.
      const bool dark = std::abs(*share - 0.5) > 0.3;
      svg.text(x + cell / 2, y + cell / 2 + 4, percent(*share), 10, dark ? kWhite : kInk,
               Svg::Align::centre);
    }
  }
  // Thin white lines between cells, darker ones between deck groups.
  for (std::size_t k = 0; k <= decks.size(); ++k) {
    const double at = static_cast<double>(k) * cell;
    // The two end tests come first, so decks[k - 1] and decks[k] are read only when both exist. An
    // edge appears wherever neighbours differ, so a group shows as one block only if its decks
    // stand together.
    const bool groupEdge = k == 0 || k == decks.size() || decks[k].group != decks[k - 1].group;
    const Rgb colour = groupEdge ? kInk : Rgb{1, 1, 1};
    const double w = groupEdge ? 1.2 : 0.6;
    svg.line(left + at, top, left + at, top + n * cell, colour, w);
    svg.line(left, top + at, left + n * cell, top + at, colour, w);
  }
  // `steps` is a double on purpose: s / steps must be a fraction. Strip 25 of 50 then gets share
  // 0.5, white, where integer division would give 0 and paint it red. The extra 0.5 in strip
  // height overlaps the next strip and hides the seam.
  const double lx = left + n * cell + legendGap, steps = 50;
  for (int s = 0; s < steps; ++s)
    svg.rect(lx, top + n * cell * s / steps, legendWidth, n * cell / steps + 0.5,
             shareColour(1 - s / steps));
  svg.outline(lx, top, legendWidth, n * cell, kGrey, 0.8);
  for (double tick : {1.0, 0.75, 0.5, 0.25, 0.0}) {
    const double y = top + n * cell * (1 - tick);
    svg.line(lx + legendWidth, y, lx + legendWidth + 4, y, kGrey, 0.8);
    svg.text(lx + legendWidth + 7, y + 4, percent(tick) + " %", 10, kInk);
  }
  svg.text(lx - 6, top - 16, "row wins", 11, kInk, Svg::Align::left, true);
  return svg.finish();
}

bool drawFamilies(const std::filesystem::path& file, const std::vector<FamilyRow>& rows,
                  std::size_t shown) {
  // Asking for more rows than exist draws them all.
  shown = std::min(shown, rows.size());
  const double rowHeight = 18, top = 46, nameWidth = 190, panel = 190, gap = 24;
  const double width = nameWidth + 3 * panel + 2 * gap + 20;
  const double height = top + static_cast<double>(shown) * rowHeight + 16;
  Svg svg(file, width, height);
  // Both scales come from the shown rows alone. Starting at 0.01 keeps the divisions below away
  // from zero when the rates or contributions are all zero.
  double bestCapture = 0.01, widestContribution = 0.01;
  for (std::size_t i = 0; i < shown; ++i) {
    bestCapture = std::max(bestCapture, rows[i].captureRate);
    if (rows[i].contribution)
      widestContribution = std::max(widestContribution, std::abs(*rows[i].contribution));
  }
  const double x0 = nameWidth, x1 = x0 + panel + gap, x2 = x1 + panel + gap;
  svg.text(x0, 18, "play rate", 12, kInk, Svg::Align::left, true);
  svg.text(x0, 34, "0 to 100 %", 10, kGrey);
  svg.text(x1, 18, "capture rate", 12, kInk, Svg::Align::left, true);
  svg.text(x1, 34, fmt::format("cards taken per placement, 0 to {:.2f}", bestCapture), 10, kGrey);
  svg.text(x2, 18, "win contribution", 12, kInk, Svg::Align::left, true);
  // The same argument fills both ends of the range, so a widest contribution of 0.12 reads "-12 to
  // +12".
  svg.text(x2, 34, fmt::format("share points, -{0:.0f} to +{0:.0f}", widestContribution * 100), 10,
           kGrey);
  // Contributions grow both ways from the middle of their panel, which lies at x = 618 + 95 = 713.
  const double zero = x2 + panel / 2;
  for (std::size_t i = 0; i < shown; ++i) {
    const FamilyRow& r = rows[i];
    const double y = top + static_cast<double>(i) * rowHeight;
    // A contribution of at least 10 share points sets the name in bold red; a missing one never
    // does.
    const bool strong = r.contribution && *r.contribution >= 0.10;
    if (i % 2 == 0) svg.rect(0, y, width, rowHeight, {0.96, 0.96, 0.97});
    svg.text(nameWidth - 8, y + 13,
             fmt::format("{} ({})", r.name, GetRarityString(r.rarity).substr(0, 1)), 11,
             strong ? kRed : kInk, Svg::Align::right, strong);
    // Play rate has a fixed scale, so a rate of 1 fills the panel, unlike the two other bars,
    // which are relative to the best shown row.
    svg.rect(x0, y + 4, panel * r.playRate, rowHeight - 8, kBlue);
    svg.text(x0 + panel * r.playRate + 3, y + 13, percent(r.playRate) + " %", 9, kGrey);
    // The best row takes 80 % of the panel, 152 of 190 pixels, which leaves room for the number
    // behind the bar. A row with half that rate gets 76.
    const double capture = panel * 0.8 * r.captureRate / bestCapture;
    svg.rect(x1, y + 4, capture, rowHeight - 8, kGreen);
    svg.text(x1 + capture + 3, y + 13, fmt::format("{:.2f}", r.captureRate), 9, kGrey);
    if (!r.contribution) {
      svg.text(zero + 4, y + 13, "too few matches", 9, kGrey);
      continue;
    }
    const double c = *r.contribution;
    // The widest contribution gets 85 % of half a panel, about 81 pixels, on either side of zero.
    const double length = panel / 2 * 0.85 * std::abs(c) / widestContribution;
    // Rectangles extend to the right of their x, so a negative bar starts its own length left of
    // zero.
    svg.rect(c >= 0 ? zero : zero - length, y + 4, length, rowHeight - 8, c >= 0 ? kRed : kBlue);
    const std::string label = fmt::format("{:+.0f}", c * 100);
    if (c >= 0)
      svg.text(zero + length + 3, y + 13, label, 9, kInk);
    else
      svg.text(zero - length - 3, y + 13, label, 9, kInk, Svg::Align::right);
  }
  // Drawn last, so that the row stripes and bars do not cover it.
  svg.line(zero, top - 4, zero, height - 12, kGrey, 0.8);
  return svg.finish();
}

bool drawSkillMix(const std::filesystem::path& file, const std::vector<SkillMixRow>& rows) {
  // Colours are matched to kSkillOrder by position, with one extra at the end for cards without a
  // skill. Reordering the skills means reordering this table too.
  static constexpr std::array<Rgb, kSkillOrder.size() + 1> kColours{{
      {0.89, 0.34, 0.18},  // FIRE
      {0.18, 0.53, 0.87},  // WATER
      {0.30, 0.69, 0.31},  // HEAL
      {0.56, 0.27, 0.68},  // CURSE
      {0.64, 0.78, 0.22},  // GROWTH
      {0.50, 0.55, 0.55},  // WEAKNESS
      {0.69, 0.49, 0.23},  // ARMOR
      {0.95, 0.77, 0.06},  // PIERCE
      {0.85, 0.85, 0.85},  // no skill
  }};
  const double left = 120, top = 58, thick = 16, thin = 7, rowGap = 12, barWidth = 520;
  const double rowHeight = thick + 2 + thin + rowGap;
  const double width = left + barWidth + 130;
  const double height = top + static_cast<double>(rows.size()) * rowHeight;
  Svg svg(file, width, height);
  double lx = left;
  for (std::size_t k = 0; k <= kSkillOrder.size(); ++k) {
    const std::string name = k < kSkillOrder.size() ? std::string(kSkillOrder[k]) : "no skill";
    svg.rect(lx, 12, 10, 10, kColours[k]);
    svg.text(lx + 14, 21, name, 10, kInk);
    // The step estimates 7.2 pixels per letter instead of measuring: an eight-letter name moves on
    // by 14 + 57.6 + 12 = 83.6 pixels.
    lx += 14 + 7.2 * static_cast<double>(name.size()) + 12;
  }
  svg.text(left, 42, "thick: cards placed in the report's matches; thin: the catalogue's cards", 10,
           kGrey);
  // One bar split by skill, each part its share of the skills counted; numbers on wide parts.
  auto bar = [&](const SkillCounts& counts, double y, double h, bool numbers) {
    // The divisor is the sum of the parts and not counts.total, so the parts fill the bar exactly.
    double total = static_cast<double>(counts.withoutSkill);
    for (long n : counts.withSkill) total += static_cast<double>(n);
    // With nothing counted, a pale empty bar stands in and the division by zero is avoided.
    if (total <= 0) {
      svg.rect(left, y, barWidth, h, {0.95, 0.95, 0.95});
      return;
    }
    double x = left;
    for (std::size_t k = 0; k <= kSkillOrder.size(); ++k) {
      const long n = k < kSkillOrder.size() ? counts.withSkill[k] : counts.withoutSkill;
      const double w = barWidth * static_cast<double>(n) / total;
      svg.rect(x, y, w, h, kColours[k]);
      // 26 pixels are 5 % of the 520-pixel bar; narrower parts have no room for their number.
      if (numbers && w >= 26)
        svg.text(x + w / 2, y + h - 4, percent(static_cast<double>(n) / total), 9, kInk,
                 Svg::Align::centre);
      x += w;
    }
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SkillMixRow& r = rows[i];
    const double y = top + static_cast<double>(i) * rowHeight;
    svg.text(left - 8, y + 13, fmt::format("{} L{}", GetRarityString(r.rarity), r.level), 11, kInk,
             Svg::Align::right);
    // Both bars use the same width whatever their totals, so they compare mixes and not amounts;
    // the amounts are printed at the right.
    bar(r.placed, y, thick, true);
    bar(r.catalogue, y + thick + 2, thin, false);
    svg.text(left + barWidth + 8, y + 12, fmt::format("{} placed", r.placed.total), 10, kInk);
    svg.text(left + barWidth + 8, y + thick + 8, fmt::format("{} cards", r.catalogue.total), 9,
             kGrey);
  }
  return svg.finish();
}

bool drawRamp(const std::filesystem::path& file, const std::vector<RampPair>& ramp) {
  const double left = 46, top = 30, plotHeight = 240, bar = 16, bottom = 46;
  const double width = left + static_cast<double>(ramp.size()) * bar + 30;
  const double height = top + plotHeight + bottom;
  Svg svg(file, width, height);
  const double right = left + static_cast<double>(ramp.size()) * bar;
  // SVG's y grows downwards, hence 1 - share: a share of 0.25 lies at 30 + 240 * 0.75 = 210, and 0
  // at the bottom line, 270.
  auto yOf = [&](double share) { return top + plotHeight * (1 - share); };
  for (double tick : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    svg.line(left, yOf(tick), right, yOf(tick), tick == 0.5 ? kGrey : kRule, 0.8, tick == 0.5);
    svg.text(left - 6, yOf(tick) + 4, percent(tick) + " %", 10, kInk, Svg::Align::right);
  }
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    const RampPair& p = ramp[i];
    const double x = left + static_cast<double>(i) * bar;
    // Taking 1.5 pixels off each side leaves a 3-pixel gap between neighbouring bars.
    svg.rect(x + 1.5, yOf(p.share()), bar - 3, plotHeight * p.share(),
             p.holds() ? kGreen : kOrange);
    // Comes after the bar and spans the full column, so the mark stays visible when the share
    // rises above it.
    svg.line(x, yOf(p.needed), x + bar, yOf(p.needed), kInk, 1.6);
    svg.text(x + bar / 2 + 3, top + plotHeight + 8, p.label, 9, kInk, Svg::Align::right, false,
             -90);
  }
  svg.rect(left, 8, 10, 10, kGreen);
  svg.text(left + 14, 17, "holds its needed share", 10, kInk);
  svg.rect(left + 160, 8, 10, 10, kOrange);
  svg.text(left + 174, 17, "falls short", 10, kInk);
  svg.line(left + 260, 13, left + 276, 13, kInk, 1.6);
  svg.text(left + 280, 17, "needed share", 10, kInk);
  return svg.finish();
}

}  // namespace quorlin::sim::report
