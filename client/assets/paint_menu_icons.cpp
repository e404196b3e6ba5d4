// Menu and settings glyphs: white shapes with a soft shadow, meant to be tinted by the image
// colour and laid on buttons. "icon_settings" (gear), "icon_close" (cross), "icon_back" and
// "icon_next" (arrows), "icon_trophy", "icon_crown", "icon_wheel", "icon_gift", "icon_book",
// "icon_hammer", "icon_pickaxe", "icon_shop" (bag), "icon_deck" (card stack), "icon_chat",
// "icon_music", "icon_sound", "icon_mute", "icon_vibration", "icon_info", "icon_news"
// (scroll), "icon_arena" (crossed swords), "icon_campaign" (map), "icon_ladder" (podium),
// "icon_timer" (clock), "icon_mail", "icon_user", "icon_plus".
#include <cmath>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

using namespace engine::paint;

namespace {

using Glyph = void (*)(cairo_t*, double s);  // draws the path in a 1 x 1 box (s: stroke unit)

// `holes`: sub-paths inside others cut holes (even-odd); otherwise overlaps stay filled.
void fillGlyph(cairo_t* cr, int w, int h, Glyph glyph, bool holes) {
  // The glyph's unit box covers 80 percent of the shorter side and is centred. On a 96 x 96 canvas
  // size is 76.8, leaving a margin of 9.6 that also holds the shadow.
  const double size = std::min(w, h) * 0.8;
  const double ox = (w - size) / 2, oy = (h - size) / 2;
  // Pass 0 paints the shadow and pass 1 the white shape on top. The glyph is built again in each
  // pass because cairo_fill uses up the path. For size 76.8 the shadow is moved by about 1.5 to
  // the right and 2.7 down.
  for (int pass = 0; pass < 2; ++pass) {
    cairo_save(cr);
    cairo_translate(cr, ox + (pass == 0 ? size * 0.02 : 0), oy + (pass == 0 ? size * 0.035 : 0));
    cairo_scale(cr, size, size);
    // The second argument is one canvas unit expressed in box units, about 0.013 for size 76.8.
    glyph(cr, 1.0 / size);
    // The path keeps its transformed points, so filling after the restore is fine, and the second
    // pass starts from the original matrix instead of adding to the shadow's offset.
    cairo_restore(cr);
    if (pass == 0)
      cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    else
      cairo_set_source_rgb(cr, 1, 1, 1);
    // Set before each fill because the rule stays on the context: the glyph drawn before may have
    // used the other one.
    cairo_set_fill_rule(cr, holes ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
}

// A stroked line as a filled outline, so every glyph is one fill.
void thickLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
  double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  // (nx, ny) is the line's normal, scaled to half the width. For the book's spine from (0.5, 0.24)
  // to (0.5, 0.84) with width 0.04 it is (-0.02, 0), which gives a box from x = 0.48 to 0.52. The
  // two ends must differ, because len is a divisor.
  double nx = -dy / len * width / 2, ny = dx / len * width / 2;
  // The corners run round in the same sense whatever the line's direction. Crossing lines
  // therefore add up under the winding rule, and the place where they cross stays filled.
  cairo_move_to(cr, x0 + nx, y0 + ny);
  cairo_line_to(cr, x1 + nx, y1 + ny);
  cairo_line_to(cr, x1 - nx, y1 - ny);
  cairo_line_to(cr, x0 - nx, y0 - ny);
  cairo_close_path(cr);
}

// Starts its own sub-path so that cairo_arc does not draw a line from the previous point. Inside
// another shape a disc is a hole or a solid spot depending on the fill rule chosen for the glyph.
void disc(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void gear(cairo_t* cr, double) {
  const int teeth = 8;
  cairo_new_sub_path(cr);
  // Four points make one tooth, 11.25 degrees apart: two on the outer radius, then two on the
  // inner. The first tooth has its outer points at 0 and 11.25 degrees and its inner ones at 22.5
  // and 33.75; the next begins at 45.
  for (int i = 0; i < teeth * 4; ++i) {
    double a = i * M_PI / (teeth * 2);
    double r = (i % 4 == 0 || i % 4 == 1) ? 0.5 : 0.38;
    double x = 0.5 + r * std::cos(a), y = 0.5 + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  // The axle hole, which is open only because this glyph is listed with holes set.
  disc(cr, 0.5, 0.5, 0.16);
}

void cross(cairo_t* cr, double) {
  thickLine(cr, 0.15, 0.15, 0.85, 0.85, 0.18);
  thickLine(cr, 0.85, 0.15, 0.15, 0.85, 0.18);
}

void arrow(cairo_t* cr, bool left) {
  // Mirrors x inside the unit box, so one list of points serves both directions: the tip at 0.95
  // moves to 0.05 for the left arrow.
  auto x = [left](double v) { return left ? 1 - v : v; };
  cairo_move_to(cr, x(0.1), 0.4);
  cairo_line_to(cr, x(0.55), 0.4);
  cairo_line_to(cr, x(0.55), 0.15);
  cairo_line_to(cr, x(0.95), 0.5);
  cairo_line_to(cr, x(0.55), 0.85);
  cairo_line_to(cr, x(0.55), 0.6);
  cairo_line_to(cr, x(0.1), 0.6);
  cairo_close_path(cr);
}
void back(cairo_t* cr, double) { arrow(cr, true); }
void next(cairo_t* cr, double) { arrow(cr, false); }

void trophy(cairo_t* cr, double) {
  cairo_move_to(cr, 0.22, 0.1);
  cairo_line_to(cr, 0.78, 0.1);
  cairo_curve_to(cr, 0.78, 0.45, 0.65, 0.58, 0.56, 0.6);
  cairo_line_to(cr, 0.56, 0.75);
  cairo_line_to(cr, 0.72, 0.78);
  cairo_line_to(cr, 0.72, 0.9);
  cairo_line_to(cr, 0.28, 0.9);
  cairo_line_to(cr, 0.28, 0.78);
  cairo_line_to(cr, 0.44, 0.75);
  cairo_line_to(cr, 0.44, 0.6);
  cairo_curve_to(cr, 0.35, 0.58, 0.22, 0.45, 0.22, 0.1);
  cairo_close_path(cr);
  // Each handle is two circles around the same centre, at x = 0.2 and 0.8. Under even-odd the
  // smaller circle opens the larger one into a ring.
  for (int side : {-1, 1}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5 + side * 0.3, 0.28, 0.12, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5 + side * 0.3, 0.28, 0.06, 0, 2 * M_PI);
  }
}

void crown(cairo_t* cr, double) {
  cairo_move_to(cr, 0.1, 0.8);
  cairo_line_to(cr, 0.05, 0.3);
  cairo_line_to(cr, 0.3, 0.5);
  cairo_line_to(cr, 0.5, 0.15);
  cairo_line_to(cr, 0.7, 0.5);
  cairo_line_to(cr, 0.95, 0.3);
  cairo_line_to(cr, 0.9, 0.8);
  cairo_close_path(cr);
}

void wheel(cairo_t* cr, double) {
  disc(cr, 0.5, 0.5, 0.46);
  // Stepping i by 2 gives four wedges of 45 degrees, starting at 0, 90, 180 and 270. Even-odd cuts
  // them out of the disc, and the small hub disc then flips the pattern once more near the centre.
  for (int i = 0; i < 8; i += 2) {
    double a0 = i * M_PI / 4, a1 = a0 + M_PI / 4;
    cairo_move_to(cr, 0.5, 0.5);
    cairo_arc(cr, 0.5, 0.5, 0.38, a0, a1);
    cairo_close_path(cr);
  }
  disc(cr, 0.5, 0.5, 0.08);
}

void gift(cairo_t* cr, double) {
  // Even-odd turns the overlaps into drawing: the ribbon at x = 0.45 to 0.55 is cut out of the
  // box, and the lid, which reaches to y = 0.42, overlaps the box top at 0.4 and leaves a thin
  // line between them.
  cairo_rectangle(cr, 0.12, 0.4, 0.76, 0.5);
  cairo_rectangle(cr, 0.45, 0.4, 0.1, 0.5);
  cairo_rectangle(cr, 0.08, 0.3, 0.84, 0.12);
  cairo_move_to(cr, 0.5, 0.3);
  cairo_curve_to(cr, 0.3, 0.05, 0.1, 0.2, 0.3, 0.3);
  cairo_close_path(cr);
  cairo_move_to(cr, 0.5, 0.3);
  cairo_curve_to(cr, 0.7, 0.05, 0.9, 0.2, 0.7, 0.3);
  cairo_close_path(cr);
}

void book(cairo_t* cr, double) {
  cairo_move_to(cr, 0.5, 0.2);
  cairo_curve_to(cr, 0.35, 0.1, 0.15, 0.12, 0.05, 0.18);
  cairo_line_to(cr, 0.05, 0.85);
  cairo_curve_to(cr, 0.15, 0.8, 0.35, 0.8, 0.5, 0.9);
  cairo_curve_to(cr, 0.65, 0.8, 0.85, 0.8, 0.95, 0.85);
  cairo_line_to(cr, 0.95, 0.18);
  cairo_curve_to(cr, 0.85, 0.12, 0.65, 0.1, 0.5, 0.2);
  cairo_close_path(cr);
  thickLine(cr, 0.5, 0.24, 0.5, 0.84, 0.04);
}

void hammer(cairo_t* cr, double) {
  thickLine(cr, 0.25, 0.9, 0.62, 0.38, 0.12);
  cairo_save(cr);
  cairo_translate(cr, 0.62, 0.32);
  // The angle is about 0.185 radians, or 10.6 degrees. The handle's upper end at (0.62, 0.38) lies
  // inside the head, so the winding rule merges the two.
  cairo_rotate(cr, M_PI / 4 - 0.6);
  cairo_rectangle(cr, -0.3, -0.12, 0.6, 0.24);
  cairo_restore(cr);
}

void pickaxe(cairo_t* cr, double) {
  thickLine(cr, 0.2, 0.9, 0.62, 0.35, 0.1);
  cairo_move_to(cr, 0.12, 0.32);
  cairo_curve_to(cr, 0.4, 0.05, 0.75, 0.1, 0.92, 0.45);
  cairo_curve_to(cr, 0.7, 0.28, 0.45, 0.22, 0.12, 0.32);
  cairo_close_path(cr);
}

void shop(cairo_t* cr, double) {
  cairo_move_to(cr, 0.12, 0.35);
  cairo_line_to(cr, 0.88, 0.35);
  cairo_line_to(cr, 0.8, 0.92);
  cairo_line_to(cr, 0.2, 0.92);
  cairo_close_path(cr);
  // The bag's handle is a half ring: out along radius 0.2 over the top, then back along 0.13 in
  // the opposite direction, giving a band 0.07 thick whose ends stand on the bag's upper edge.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.5, 0.35, 0.2, M_PI, 2 * M_PI);
  cairo_arc_negative(cr, 0.5, 0.35, 0.13, 2 * M_PI, M_PI);
  cairo_close_path(cr);
}

// Two cards in a fan: the back card is cut along the front card's edge by a gap, and the
// front card carries a star, so the stack reads at any size.
void deck(cairo_t* cr, double) {
  auto card = [cr](double angle, double dx, double grow) {
    cairo_save(cr);
    cairo_translate(cr, 0.5 + dx, 0.55);
    cairo_rotate(cr, angle);
    // grow widens the card equally on all sides and rounds the corners to match. With 0.05 the
    // 0.48 x 0.72 card becomes 0.58 x 0.82 and its corner radius goes from 0.07 to 0.12.
    roundedRect(cr, -0.24 - grow, -0.36 - grow, 0.48 + 2 * grow, 0.72 + 2 * grow, 0.07 + grow);
    cairo_restore(cr);
  };
  // Back card, less the front card and a gap around it (the front card's path is reversed
  // so that, filled by the winding rule, it cuts instead of adding).
  card(-0.35, -0.12, 0);
  cairo_save(cr);
  // Together with the scale this maps x to 1 - x. The card centred at 0.5 - 0.12 = 0.38 and turned
  // by -0.12 lands at 0.62, turned by 0.12, which is where deckFront draws its card. Change the
  // numbers in both functions together.
  cairo_translate(cr, 1, 0);
  cairo_scale(cr, -1, 1);
  card(-0.12, -0.12, 0.05);
  cairo_restore(cr);
}

void deckFront(cairo_t* cr, double) {
  cairo_save(cr);
  cairo_translate(cr, 0.62, 0.55);
  cairo_rotate(cr, 0.12);
  roundedRect(cr, -0.24, -0.36, 0.48, 0.72, 0.07);
  // The star becomes a hole in the card because this layer is filled with the even-odd rule.
  starPath(cr, 0, 0, 0.14, 0.45, 5);
  cairo_restore(cr);
}

void chat(cairo_t* cr, double) {
  roundedRect(cr, 0.05, 0.12, 0.9, 0.6, 0.18);
  cairo_move_to(cr, 0.25, 0.7);
  cairo_line_to(cr, 0.2, 0.92);
  cairo_line_to(cr, 0.45, 0.7);
  cairo_close_path(cr);
  for (double x : {0.3, 0.5, 0.7}) disc(cr, x, 0.42, 0.06);
}

void music(cairo_t* cr, double) {
  disc(cr, 0.25, 0.78, 0.14);
  disc(cr, 0.75, 0.68, 0.14);
  thickLine(cr, 0.37, 0.78, 0.37, 0.2, 0.07);
  thickLine(cr, 0.87, 0.68, 0.87, 0.1, 0.07);
  // The beam's side edges match the outer edges of the stems: 0.37 - 0.035 = 0.335 on the left and
  // 0.87 + 0.035 = 0.905 on the right.
  cairo_move_to(cr, 0.335, 0.16);
  cairo_line_to(cr, 0.905, 0.06);
  cairo_line_to(cr, 0.905, 0.2);
  cairo_line_to(cr, 0.335, 0.3);
  cairo_close_path(cr);
}

void speaker(cairo_t* cr) {
  cairo_move_to(cr, 0.05, 0.35);
  cairo_line_to(cr, 0.25, 0.35);
  cairo_line_to(cr, 0.5, 0.12);
  cairo_line_to(cr, 0.5, 0.88);
  cairo_line_to(cr, 0.25, 0.65);
  cairo_line_to(cr, 0.05, 0.65);
  cairo_close_path(cr);
}

void sound(cairo_t* cr, double) {
  speaker(cr);
  // Each wave is a closed band from r - 0.02 to r + 0.04, spanning 0.9 radians above and below the
  // horizontal. The inner arc runs backwards so that the outline closes without crossing itself.
  for (double r : {0.2, 0.34}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, 0.5, r + 0.04, -0.9, 0.9);
    cairo_arc_negative(cr, 0.5, 0.5, r - 0.02, 0.9, -0.9);
    cairo_close_path(cr);
  }
}

void mute(cairo_t* cr, double) {
  speaker(cr);
  thickLine(cr, 0.62, 0.35, 0.92, 0.65, 0.08);
  thickLine(cr, 0.92, 0.35, 0.62, 0.65, 0.08);
}

void vibration(cairo_t* cr, double) {
  roundedRect(cr, 0.32, 0.1, 0.36, 0.8, 0.06);
  roundedRect(cr, 0.37, 0.18, 0.26, 0.58, 0.02);
  // Places two lines on each side of the phone, at x = 0.1 and 0.2 and at 0.8 and 0.9, clear of
  // its body, which spans 0.32 to 0.68.
  for (int side : {-1, 1})
    for (double d : {0.1, 0.2})
      thickLine(cr, 0.5 + side * (0.2 + d), 0.35, 0.5 + side * (0.2 + d), 0.65, 0.05);
}

void info(cairo_t* cr, double) {
  disc(cr, 0.5, 0.5, 0.46);
  disc(cr, 0.5, 0.27, 0.07);
  cairo_rectangle(cr, 0.44, 0.4, 0.12, 0.38);
}

void news(cairo_t* cr, double) {
  roundedRect(cr, 0.12, 0.08, 0.76, 0.84, 0.1);
  // Only the first row, at y = 0.25, passes the test and gets the longer bar, so it reads as a
  // heading.
  for (double y : {0.25, 0.4, 0.55, 0.7}) cairo_rectangle(cr, 0.24, y, y < 0.3 ? 0.52 : 0.42, 0.06);
}

void arena(cairo_t* cr, double) {
  thickLine(cr, 0.12, 0.12, 0.8, 0.8, 0.09);
  thickLine(cr, 0.88, 0.12, 0.2, 0.8, 0.09);
  thickLine(cr, 0.62, 0.78, 0.82, 0.58, 0.07);
  thickLine(cr, 0.38, 0.78, 0.18, 0.58, 0.07);
  disc(cr, 0.86, 0.86, 0.07);
  disc(cr, 0.14, 0.86, 0.07);
}

void campaign(cairo_t* cr, double) {
  cairo_move_to(cr, 0.05, 0.2);
  cairo_line_to(cr, 0.35, 0.1);
  cairo_line_to(cr, 0.65, 0.2);
  cairo_line_to(cr, 0.95, 0.1);
  cairo_line_to(cr, 0.95, 0.8);
  cairo_line_to(cr, 0.65, 0.9);
  cairo_line_to(cr, 0.35, 0.8);
  cairo_line_to(cr, 0.05, 0.9);
  cairo_close_path(cr);
  // The folds stand at the x positions where the map's edge bends, and even-odd cuts them out as
  // thin gaps.
  thickLine(cr, 0.35, 0.14, 0.35, 0.8, 0.03);
  thickLine(cr, 0.65, 0.24, 0.65, 0.86, 0.03);
}

void ladder(cairo_t* cr, double) {
  cairo_rectangle(cr, 0.36, 0.3, 0.28, 0.6);
  cairo_rectangle(cr, 0.06, 0.5, 0.28, 0.4);
  cairo_rectangle(cr, 0.66, 0.62, 0.28, 0.28);
  starPath(cr, 0.5, 0.15, 0.13, 0.45, 5);
}

void timer(cairo_t* cr, double) {
  // Two discs leave a ring under even-odd, and the hands inside it count as filled again. The knob
  // ends at y = 0.12, just above the ring's top at 0.13; an overlap would be cut out.
  disc(cr, 0.5, 0.55, 0.42);
  disc(cr, 0.5, 0.55, 0.33);
  cairo_rectangle(cr, 0.42, 0.02, 0.16, 0.1);
  thickLine(cr, 0.5, 0.55, 0.5, 0.32, 0.07);
  thickLine(cr, 0.5, 0.55, 0.66, 0.62, 0.07);
}

void mail(cairo_t* cr, double) {
  roundedRect(cr, 0.05, 0.2, 0.9, 0.6, 0.06);
  cairo_move_to(cr, 0.1, 0.26);
  cairo_line_to(cr, 0.5, 0.56);
  cairo_line_to(cr, 0.9, 0.26);
  cairo_line_to(cr, 0.9, 0.34);
  cairo_line_to(cr, 0.5, 0.64);
  cairo_line_to(cr, 0.1, 0.34);
  cairo_close_path(cr);
}

void user(cairo_t* cr, double) {
  disc(cr, 0.5, 0.3, 0.2);
  cairo_new_sub_path(cr);
  // The shoulders are the upper half of a circle with its top at 0.95 - 0.42 = 0.53, leaving a
  // small gap below the head, which ends at 0.5.
  cairo_arc(cr, 0.5, 0.95, 0.42, M_PI, 2 * M_PI);
  cairo_close_path(cr);
}

void plus(cairo_t* cr, double) {
  cairo_rectangle(cr, 0.4, 0.1, 0.2, 0.8);
  // The horizontal bar comes in two pieces that meet the vertical one at 0.4 and 0.6 without
  // overlapping, so the sign stays solid under either fill rule.
  cairo_rectangle(cr, 0.1, 0.4, 0.3, 0.2);
  cairo_rectangle(cr, 0.6, 0.4, 0.3, 0.2);
}

}  // namespace

void addMenuIconSprites(SpriteCatalogue& catalogue) {
  // One row for each single-layer glyph. holes must suit the way the glyph is built: a shape with
  // cut-outs turns into a solid blob without it, and one made of overlapping strokes gets gaps
  // with it.
  struct Entry {
    const char* name;
    Glyph glyph;
    bool holes;
  };
  const Entry glyphs[] = {
      {"icon_settings", gear, true},       {"icon_close", cross, false},
      {"icon_back", back, false},          {"icon_next", next, false},
      {"icon_trophy", trophy, true},       {"icon_crown", crown, false},
      {"icon_wheel", wheel, true},         {"icon_gift", gift, true},
      {"icon_book", book, true},           {"icon_hammer", hammer, false},
      {"icon_pickaxe", pickaxe, false},    {"icon_shop", shop, false},
      {"icon_chat", chat, true},           {"icon_music", music, false},
      {"icon_sound", sound, false},        {"icon_mute", mute, false},
      {"icon_vibration", vibration, true}, {"icon_info", info, true},
      {"icon_news", news, true},           {"icon_arena", arena, false},
      {"icon_campaign", campaign, true},   {"icon_ladder", ladder, false},
      {"icon_timer", timer, true},         {"icon_mail", mail, true},
      {"icon_user", user, false},          {"icon_plus", plus, false},
  };
  for (const Entry& e : glyphs) {
    // The painter is called after this function has returned, when the local table is gone. It
    // therefore captures copies of the two values and not a reference to the row.
    Glyph glyph = e.glyph;
    bool holes = e.holes;
    catalogue[e.name] = {
        96, 96, [glyph, holes](cairo_t* cr, int w, int h) { fillGlyph(cr, w, h, glyph, holes); }};
  }
  // Registered apart from the table because its two layers need different fill rules. The back
  // layer is finished with shadow and white before the front starts, so the front card's shadow
  // falls on the card behind.
  catalogue["icon_deck"] = {96, 96, [](cairo_t* cr, int w, int h) {
                              fillGlyph(cr, w, h, deck, false);
                              fillGlyph(cr, w, h, deckFront, true);
                            }};
}

}  // namespace quorlin::assets
