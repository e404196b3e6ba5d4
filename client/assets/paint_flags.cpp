// Flags of every country code of the country table, named by the code in lower case ("it",
// "us"). Each flag is a base pattern with overlays from a small vocabulary, simplified so that
// it reads at icon size, with a soft border and a gloss.
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "client/assets/paint_families.h"
#include "client/assets/paint_flags.h"
#include "engine/core/text.h"

namespace quorlin::assets {

using namespace engine::paint;
namespace text = engine::text;

namespace {

struct FlagEntry {
  const char* code;
  const char* recipe;
};

const FlagEntry flagTable[] = {
    {"AF", "v:K,R,G|emblem:W"},
    {"AX", "fill:L|nordic2:Y,R"},
    {"AL", "fill:R|emblem:K"},
    {"DZ", "v:G,W|crescent:R"},
    {"AS", "fill:N|tri:W|emblem:R"},
    {"AD", "v:B,Y,R|emblem:8a6d1d"},
    {"AO", "h:R,K|emblem:Y"},
    {"AI", "fill:N|ukcanton|emblemr:O"},
    {"AQ", "fill:L|emblem:W"},
    {"AG", "fill:R|diamond:K|sun:Y"},
    {"AR", "h:L,W,L|sun:Y"},
    {"AM", "h:R,B,O"},
    {"AW", "fill:L|hbar:Y|starl:R"},
    {"AU", "fill:N|ukcanton|starsr:W"},
    {"AT", "h:R,W,R"},
    {"AZ", "h:L,R,G|crescent:W"},
    {"BS", "h:L,Y,L|tri:K"},
    {"BH", "fill:R|hoist:W"},
    {"BD", "fill:G|discl:R"},
    {"BB", "v:N,Y,N|emblem:K"},
    {"BY", "h:R,R,G|hoistthin:W"},
    {"BE", "v:K,Y,R"},
    {"BZ", "h:R,B,B,B,B,R|disc:W"},
    {"BJ", "h:Y,R|hoist:G"},
    {"BM", "fill:R|ukcanton|emblemr:W"},
    {"BT", "diag:Y,O|emblem:W"},
    {"BO", "h:R,Y,G"},
    {"BQ", "diag:Y,B|disc:W"},
    {"BA", "fill:B|diamond:Y"},
    {"BW", "h:L,W,K,W,L"},
    {"BV", "fill:R|nordic2:W,N"},
    {"BR", "fill:G|diamond:Y|disc:B"},
    {"IO", "h:W,B,W,B,W|ukcanton"},
    {"BN", "fill:Y|diagband:W,K|emblem:R"},
    {"BG", "h:W,G,R"},
    {"BF", "h:R,G|star:Y"},
    {"BI", "fill:G|saltire:W|disc:W|star:R"},
    {"KH", "h:B,R,R,B|emblem:W"},
    {"CM", "v:G,R,Y|star:Y"},
    {"CA", "v:R,W,W,R|maple:R"},
    {"CV", "fill:B|hbarlow:R|ringl:Y"},
    {"KY", "fill:N|ukcanton|emblemr:W"},
    {"CF", "h:B,W,G,Y|vbar:R|cantonstar:Y"},
    {"TD", "v:B,Y,R"},
    {"CL", "h:W,R|canton:B|cantonstar:W"},
    {"CN", "fill:R|cantonstar:Y"},
    {"CX", "diag:G,B|disc:Y"},
    {"CC", "fill:G|crescent:Y"},
    {"CO", "h:Y,Y,B,R"},
    {"KM", "h:Y,W,R,B|tri:G|crescent:W"},
    {"CG", "diag:G,R|diagband:Y"},
    {"CD", "fill:L|diagband:R,Y|cantonstar:Y"},
    {"CK", "fill:N|ukcanton|ringr:W"},
    {"CR", "h:B,W,R,R,W,B"},
    {"CI", "v:O,W,G"},
    {"HR", "h:R,W,B|emblem:R"},
    {"CU", "h:B,W,B,W,B|tri:R|starl:W"},
    {"CW", "fill:N|hbarlow:Y|cantonstar:W"},
    {"CY", "fill:W|emblem:O"},
    {"CZ", "h:W,R|tri:B"},
    {"DK", "fill:R|nordic:W"},
    {"DJ", "h:L,G|tri:W|starl:R"},
    {"DM", "fill:G|cross:Y|disc:R"},
    {"DO", "quarters:B,R,R,B|cross:W|emblem:G"},
    {"EC", "h:Y,Y,B,R|emblem:6b4a2b"},
    {"EG", "h:R,W,K|emblem:c09300"},
    {"SV", "h:B,W,B|emblem:Y"},
    {"GQ", "h:G,W,R|tri:B"},
    {"ER", "diag:G,B|tri:R|starl:Y"},
    {"EE", "h:B,K,W"},
    {"ET", "h:G,Y,R|disc:B|star:Y"},
    {"FK", "fill:N|ukcanton|emblemr:W"},
    {"FO", "fill:W|nordic2:L,R"},
    {"FJ", "fill:L|ukcanton|emblemr:W"},
    {"FI", "fill:W|nordic:B"},
    {"FR", "v:B,W,R"},
    {"GF", "diag:G,Y|star:R"},
    {"PF", "h:R,W,W,R|emblem:B"},
    {"TF", "fill:N|frcanton|starsr:W"},
    {"GA", "h:G,Y,B"},
    {"GM", "h:R,W,B,W,G"},
    {"GE", "fill:W|cross:R|quadstars:R"},
    {"DE", "h:K,R,Y"},
    {"GH", "h:R,Y,G|star:K"},
    {"GI", "h:W,W,R|emblem:R"},
    {"GR", "stripes:B,W,9|canton:B|cantoncross:W"},
    {"GL", "h:W,R|halfdisc:R,W"},
    {"GD", "fill:R|inner:G|saltire:Y|disc:R"},
    {"GP", "v:B,W,R"},
    {"GU", "fill:N|border:R|emblem:L"},
    {"GT", "v:L,W,L|emblem:G"},
    {"GG", "fill:W|cross:R"},
    {"GN", "v:R,Y,G"},
    {"GW", "h:Y,G|hoist:R|starl:K"},
    {"GY", "fill:G|tri:Y|tri2:R"},
    {"HT", "h:B,R|emblem:W"},
    {"HM", "fill:N|ukcanton|starsr:W"},
    {"VA", "v:Y,W|emblem:Y"},
    {"HN", "h:B,W,B|star:B"},
    {"HK", "fill:R|flower:W"},
    {"HU", "h:R,W,G"},
    {"IS", "fill:B|nordic2:W,R"},
    {"IN", "h:O,W,G|ring:N"},
    {"ID", "h:R,W"},
    {"IR", "h:G,W,R|emblem:R"},
    {"IQ", "h:R,W,K|emblem:G"},
    {"IE", "v:G,W,O"},
    {"IM", "fill:R|emblem:W"},
    {"IL", "fill:W|hbars:B|star6:B"},
    {"IT", "v:G,W,R"},
    {"JM", "fill:G|tri:K|trir:K|saltire:Y"},
    {"JP", "fill:W|disc:R"},
    {"JE", "fill:W|saltire:R"},
    {"JO", "h:K,W,G|tri:R|starl:W"},
    {"KZ", "fill:L|sun:Y"},
    {"KE", "h:K,W,R,R,W,G|emblem:R"},
    {"KI", "h:R,R,B|sun:Y"},
    {"KP", "h:B,W,R,R,W,B|discl:W|starl:R"},
    {"KR", "fill:W|yin:R,B"},
    {"KW", "h:G,W,R|tri:K"},
    {"KG", "fill:R|sun:Y"},
    {"LA", "h:R,B,B,R|disc:W"},
    {"LV", "h:M,M,W,M,M"},
    {"LB", "h:R,W,W,R|emblem:G"},
    {"LS", "h:B,W,G|emblem:K"},
    {"LR", "stripes:R,W,11|canton:B|cantonstar:W"},
    {"LY", "h:R,K,K,G|crescent:W"},
    {"LI", "h:B,R|cantonemblem:Y"},
    {"LT", "h:Y,G,R"},
    {"LU", "h:R,W,L"},
    {"MO", "fill:G|flower:W"},
    {"MK", "fill:R|sun:Y"},
    {"MG", "h:R,G|hoist:W"},
    {"MW", "h:K,R,G|suntop:R"},
    {"MY", "stripes:R,W,14|canton:N|cantoncrescent:Y"},
    {"MV", "fill:R|inner:G|crescent:W"},
    {"ML", "v:G,Y,R"},
    {"MT", "v:W,R|cantonemblem:999999"},
    {"MH", "fill:B|diagband:O,W|cantonstar:W"},
    {"MQ", "v:B,W,R"},
    {"MR", "h:R,G,G,G,R|crescent:Y"},
    {"MU", "h:R,B,Y,G"},
    {"YT", "v:B,W,R"},
    {"MX", "v:G,W,R|emblem:6b4a2b"},
    {"FM", "fill:L|quadstars:W"},
    {"MD", "v:B,Y,R|emblem:6b4a2b"},
    {"MC", "h:R,W"},
    {"MN", "v:R,B,R|emblemhoist:Y"},
    {"ME", "fill:R|border:Y|emblem:Y"},
    {"MS", "fill:N|ukcanton|emblemr:L"},
    {"MA", "fill:R|star:G"},
    {"MZ", "h:G,W,K,W,Y|tri:R|starl:Y"},
    {"MM", "h:Y,G,R|star:W"},
    {"NA", "diag:B,G|diagband:R,W|cantonsun:Y"},
    {"NR", "fill:N|hbar:Y|starlow:W"},
    {"NP", "fill:R|border:B|disc:W"},
    {"NL", "h:R,W,B"},
    {"NC", "h:B,R,G|discl:Y"},
    {"NZ", "fill:N|ukcanton|starsr:R"},
    {"NI", "h:B,W,B|emblem:B"},
    {"NE", "h:O,W,G|disc:O"},
    {"NG", "v:G,W,G"},
    {"NU", "fill:Y|ukcanton"},
    {"NF", "v:G,W,G|emblem:G"},
    {"MP", "fill:B|ring:W|star:W"},
    {"NO", "fill:R|nordic2:W,N"},
    {"OM", "h:W,R,G|hoist:R|cantonemblem:W"},
    {"PK", "fill:G|hoist:W|crescent:W"},
    {"PW", "fill:L|discl:Y"},
    {"PS", "h:K,W,G|tri:R"},
    {"PA", "quarters:W,R,B,W|quadstars:B"},
    {"PG", "diag:R,K|cantonsun:Y|starsl:W"},
    {"PY", "h:R,W,B|ring:Y"},
    {"PE", "v:R,W,R"},
    {"PH", "h:B,R|tri:W|sunl:Y"},
    {"PN", "fill:N|ukcanton|emblemr:G"},
    {"PL", "h:W,R"},
    {"PT", "v:G,R,R|discl:Y"},
    {"PR", "stripes:R,W,5|tri:B|starl:W"},
    {"QA", "fill:M|hoist:W"},
    {"RE", "v:B,W,R"},
    {"RO", "v:B,Y,R"},
    {"RU", "h:W,B,R"},
    {"RW", "h:L,L,Y,G|sunr:Y"},
    {"BL", "v:B,W,R"},
    {"SH", "fill:N|ukcanton|emblemr:W"},
    {"KN", "diag:G,R|diagband:K,Y|star:W"},
    {"LC", "fill:L|pyramid:W,K,Y"},
    {"MF", "v:B,W,R"},
    {"PM", "fill:B|emblem:Y"},
    {"VC", "v:B,Y,Y,G|diamond:G"},
    {"WS", "fill:R|canton:N|cantonstar:W"},
    {"SM", "h:W,L|emblem:Y"},
    {"ST", "h:G,Y,G|tri:R|star:K"},
    {"SA", "fill:G|emblem:W"},
    {"SN", "v:G,Y,R|star:G"},
    {"RS", "h:R,B,W|emblemhoist:R"},
    {"SC", "v:B,Y,R,W,G"},
    {"SL", "h:G,W,B"},
    {"SG", "h:R,W|cantoncrescent:W"},
    {"SX", "h:R,B|tri:W|emblemhoist:Y"},
    {"SK", "h:W,B,R|emblemhoist:R"},
    {"SI", "h:W,B,R|emblemhoist:B"},
    {"SB", "diag:B,G|diagband:Y|starsl:W"},
    {"SO", "fill:L|star:W"},
    {"ZA", "h:R,W,G,W,B|tri:G|tri2:K"},
    {"GS", "fill:N|ukcanton|emblemr:W"},
    {"SS", "h:K,W,R,W,G|tri:B|starl:Y"},
    {"ES", "h:R,Y,Y,R|emblemhoist:R"},
    {"LK", "fill:Y|inner:M|hoistbands:G,O"},
    {"SD", "h:R,W,K|tri:G"},
    {"SR", "h:G,W,R,R,W,G|star:Y"},
    {"SJ", "fill:R|nordic2:W,N"},
    {"SZ", "h:B,Y,R,R,Y,B|emblem:K"},
    {"SE", "fill:B|nordic:Y"},
    {"CH", "fill:R|swiss:W"},
    {"SY", "h:R,W,K|twostars:G"},
    {"TW", "fill:R|canton:B|cantonsun:W"},
    {"TJ", "h:R,W,G|emblem:Y"},
    {"TZ", "diag:G,L|diagband:K,Y"},
    {"TH", "h:R,W,B,B,W,R"},
    {"TL", "fill:R|tri:Y|tri2:K|starl:W"},
    {"TG", "stripes:G,Y,5|canton:R|cantonstar:W"},
    {"TK", "fill:B|emblem:Y"},
    {"TO", "fill:R|canton:W|cantoncross:R"},
    {"TT", "fill:R|diagband:K,W"},
    {"TN", "fill:R|disc:W|crescent:R"},
    {"TR", "fill:R|crescent:W"},
    {"TM", "fill:G|hoistbands:M,M"},
    {"TC", "fill:N|ukcanton|emblemr:Y"},
    {"TV", "fill:L|ukcanton|starsr:Y"},
    {"UG", "h:K,Y,R,K,Y,R|disc:W"},
    {"UA", "h:B,Y"},
    {"AE", "h:G,W,K|hoist:R"},
    {"GB", "union"},
    {"US", "stripes:R,W,13|canton:N|cantonstars:W"},
    {"UM", "stripes:R,W,13|canton:N|cantonstars:W"},
    {"UY", "stripes:W,B,9|canton:W|cantonsun:Y"},
    {"UZ", "h:L,W,G|cantoncrescent:W"},
    {"VU", "h:R,G|tri:K|starl:Y"},
    {"VE", "h:Y,B,R|arcstars:W"},
    {"VN", "fill:R|star:Y"},
    {"VG", "fill:N|ukcanton|emblemr:G"},
    {"VI", "fill:W|emblem:Y"},
    {"WF", "fill:R|frcanton"},
    {"EH", "h:K,W,G|tri:R|crescent:R"},
    {"YE", "h:R,W,K"},
    {"ZM", "fill:G|flybands:R,K,O"},
    {"ZW", "h:G,Y,R,K,R,Y,G|tri:W|starl:R"},
};

Rgb colourOf(std::string_view c) {
  if (c.size() == 1) switch (c[0]) {
      case 'R':
        return Rgb::hex("ce1126");
      case 'W':
        return Rgb::hex("ffffff");
      case 'B':
        return Rgb::hex("0039a6");
      case 'N':
        return Rgb::hex("012169");
      case 'L':
        return Rgb::hex("75aadb");
      case 'G':
        return Rgb::hex("009a44");
      case 'Y':
        return Rgb::hex("fcd116");
      case 'K':
        return Rgb::hex("111111");
      case 'O':
        return Rgb::hex("ff8200");
      case 'M':
        return Rgb::hex("8d1b3d");
    }
  return Rgb::hex(c);
}

struct Op {
  std::string name;
  std::vector<std::string> args;
};

std::vector<Op> parseRecipe(std::string_view recipe) {
  std::vector<Op> ops;
  for (const std::string& part : text::split(recipe, '|')) {
    Op op;
    auto colon = part.find(':');
    op.name = part.substr(0, colon);
    if (colon != std::string::npos) op.args = text::split(part.substr(colon + 1), ',');
    ops.push_back(std::move(op));
  }
  return ops;
}

class FlagPainter {
 public:
  FlagPainter(cairo_t* cr, double w, double h) : cr_(cr), w_(w), h_(h) {}

  // Paints one operation; false when the name or its arguments are not understood.
  bool apply(const Op& op);

 private:
  Rgb arg(const Op& op, std::size_t i) const {
    return i < op.args.size() ? colourOf(op.args[i]) : Rgb::hex("ff00ff");
  }
  void rect(double x, double y, double w, double h, Rgb c) {
    cairo_rectangle(cr_, x, y, w, h);
    setColor(cr_, c);
    cairo_fill(cr_);
  }
  void star(double x, double y, double r, Rgb c, int points = 5) {
    starPath(cr_, x, y, r, points == 6 ? 0.58 : 0.4, points);
    setColor(cr_, c);
    cairo_fill(cr_);
  }
  void disc(double x, double y, double r, Rgb c) {
    cairo_arc(cr_, x, y, r, 0, 2 * M_PI);
    setColor(cr_, c);
    cairo_fill(cr_);
  }
  void crescent(double x, double y, double r, Rgb c, bool withStar) {
    cairo_save(cr_);
    cairo_push_group(cr_);
    disc(x, y, r, c);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr_, x + r * 0.3, y, r * 0.82, 0, 2 * M_PI);
    cairo_fill(cr_);
    cairo_pop_group_to_source(cr_);
    cairo_paint(cr_);
    cairo_restore(cr_);
    if (withStar) star(x + r * 0.85, y, r * 0.38, c);
  }
  void triangle(double depth, Rgb c) {
    cairo_move_to(cr_, 0, 0);
    cairo_line_to(cr_, depth, h_ / 2);
    cairo_line_to(cr_, 0, h_);
    cairo_close_path(cr_);
    setColor(cr_, c);
    cairo_fill(cr_);
  }
  void band(double x0, double y0, double x1, double y1, double width, Rgb c) {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_set_line_width(cr_, width);
    setColor(cr_, c);
    cairo_stroke(cr_);
  }
  void emblem(double x, double y, double s, Rgb c) {
    cairo_move_to(cr_, x - s / 2, y - s / 2);
    cairo_line_to(cr_, x + s / 2, y - s / 2);
    cairo_line_to(cr_, x + s / 2, y);
    cairo_curve_to(cr_, x + s / 2, y + s * 0.35, x, y + s / 2, x, y + s / 2);
    cairo_curve_to(cr_, x, y + s / 2, x - s / 2, y + s * 0.35, x - s / 2, y);
    cairo_close_path(cr_);
    setColor(cr_, c);
    cairo_fill_preserve(cr_);
    setColor(cr_, c.darker(0.5));
    cairo_set_line_width(cr_, 1);
    cairo_stroke(cr_);
  }
  void sun(double x, double y, double r, Rgb c) {
    for (int i = 0; i < 16; ++i) {
      double a = i * M_PI / 8;
      band(x + r * 0.9 * std::cos(a), y + r * 0.9 * std::sin(a), x + r * 1.6 * std::cos(a),
           y + r * 1.6 * std::sin(a), r * 0.25, c);
    }
    disc(x, y, r, c);
  }
  void cross(double cx, double cy, double t, Rgb c) {
    rect(cx - t / 2, 0, t, h_, c);
    rect(0, cy - t / 2, w_, t, c);
  }
  void union_(double w, double h) {
    cairo_save(cr_);
    cairo_rectangle(cr_, 0, 0, w, h);
    cairo_clip(cr_);
    rect(0, 0, w, h, colourOf("N"));
    const double t = h / 5;
    for (auto [x0, y0, x1, y1] : {std::array{0.0, 0.0, w, h}, std::array{0.0, h, w, 0.0}}) {
      band(x0, y0, x1, y1, t, colourOf("W"));
      band(x0, y0, x1, y1, t / 2.5, colourOf("R"));
    }
    rect(w / 2 - t * 0.85, 0, t * 1.7, h, colourOf("W"));
    rect(0, h / 2 - t * 0.85, w, t * 1.7, colourOf("W"));
    rect(w / 2 - t / 2, 0, t, h, colourOf("R"));
    rect(0, h / 2 - t / 2, w, t, colourOf("R"));
    cairo_restore(cr_);
  }
  void stripes(const std::vector<Rgb>& colours, bool vertical) {
    const double n = colours.size();
    for (std::size_t i = 0; i < colours.size(); ++i) {
      if (vertical)
        rect(w_ * i / n, 0, w_ / n + 0.5, h_, colours[i]);
      else
        rect(0, h_ * i / n, w_, h_ / n + 0.5, colours[i]);
    }
  }

  cairo_t* cr_;
  double w_, h_;
};

bool FlagPainter::apply(const Op& op) {
  const std::string& n = op.name;
  const double cw = w_ * 0.42, ch = h_ * 0.54;  // canton
  if (n == "fill") {
    rect(0, 0, w_, h_, arg(op, 0));
  } else if (n == "h" || n == "v") {
    std::vector<Rgb> colours;
    for (std::size_t i = 0; i < op.args.size(); ++i) colours.push_back(arg(op, i));
    if (colours.empty()) return false;
    stripes(colours, n == "v");
  } else if (n == "stripes") {
    auto count = op.args.size() == 3 ? text::parseInt(op.args[2]) : std::nullopt;
    if (!count || *count < 2) return false;
    std::vector<Rgb> colours;
    for (int i = 0; i < *count; ++i) colours.push_back(arg(op, i % 2));
    stripes(colours, false);
  } else if (n == "quarters") {
    rect(0, 0, w_ / 2, h_ / 2, arg(op, 0));
    rect(w_ / 2, 0, w_ / 2, h_ / 2, arg(op, 1));
    rect(0, h_ / 2, w_ / 2, h_ / 2, arg(op, 2));
    rect(w_ / 2, h_ / 2, w_ / 2, h_ / 2, arg(op, 3));
  } else if (n == "diag") {
    cairo_move_to(cr_, 0, 0);
    cairo_line_to(cr_, w_, 0);
    cairo_line_to(cr_, 0, h_);
    cairo_close_path(cr_);
    setColor(cr_, arg(op, 0));
    cairo_fill(cr_);
    cairo_move_to(cr_, w_, 0);
    cairo_line_to(cr_, w_, h_);
    cairo_line_to(cr_, 0, h_);
    cairo_close_path(cr_);
    setColor(cr_, arg(op, 1));
    cairo_fill(cr_);
  } else if (n == "diagband") {
    if (op.args.size() > 1) band(0, h_, w_, 0, h_ * 0.42, arg(op, 1));
    band(0, h_, w_, 0, h_ * 0.28, arg(op, 0));
  } else if (n == "union") {
    union_(w_, h_);
  } else if (n == "ukcanton") {
    union_(w_ / 2, h_ / 2);
  } else if (n == "frcanton") {
    for (int i = 0; i < 3; ++i)
      rect(w_ / 6 * i, 0, w_ / 6, h_ / 2, colourOf(i == 0 ? "N" : i == 1 ? "W" : "R"));
  } else if (n == "nordic" || n == "nordic2") {
    const double cx = w_ * 0.36, t = h_ / 4.5;
    if (n == "nordic2") {
      cross(cx, h_ / 2, t * 1.6, arg(op, 0));
      cross(cx, h_ / 2, t * 0.8, arg(op, 1));
    } else {
      cross(cx, h_ / 2, t, arg(op, 0));
    }
  } else if (n == "cross") {
    cross(w_ / 2, h_ / 2, h_ / 5, arg(op, 0));
  } else if (n == "swiss") {
    rect(w_ / 2 - h_ * 0.1, h_ * 0.2, h_ * 0.2, h_ * 0.6, arg(op, 0));
    rect(w_ / 2 - h_ * 0.3, h_ * 0.4, h_ * 0.6, h_ * 0.2, arg(op, 0));
  } else if (n == "saltire") {
    band(0, 0, w_, h_, h_ * 0.18, arg(op, 0));
    band(0, h_, w_, 0, h_ * 0.18, arg(op, 0));
  } else if (n == "disc") {
    disc(w_ / 2, h_ / 2, h_ * 0.3, arg(op, 0));
  } else if (n == "discl") {
    disc(w_ * 0.42, h_ / 2, h_ * 0.3, arg(op, 0));
  } else if (n == "halfdisc") {
    cairo_arc(cr_, w_ * 0.38, h_ / 2, h_ * 0.32, M_PI, 2 * M_PI);
    setColor(cr_, arg(op, 0));
    cairo_fill(cr_);
    cairo_arc(cr_, w_ * 0.38, h_ / 2, h_ * 0.32, 0, M_PI);
    setColor(cr_, arg(op, 1));
    cairo_fill(cr_);
  } else if (n == "ring" || n == "ringl" || n == "ringr") {
    double x = n == "ring" ? w_ / 2 : n == "ringl" ? w_ * 0.35 : w_ * 0.72;
    cairo_arc(cr_, x, h_ / 2, h_ * 0.2, 0, 2 * M_PI);
    setColor(cr_, arg(op, 0));
    cairo_set_line_width(cr_, h_ * 0.05);
    cairo_stroke(cr_);
  } else if (n == "star") {
    star(w_ / 2, h_ / 2, h_ * 0.28, arg(op, 0));
  } else if (n == "star6") {
    star(w_ / 2, h_ / 2, h_ * 0.26, arg(op, 0), 6);
  } else if (n == "starl") {
    star(h_ * 0.24, h_ / 2, h_ * 0.14, arg(op, 0));
  } else if (n == "starlow") {
    star(w_ * 0.3, h_ * 0.75, h_ * 0.12, arg(op, 0), 12);
  } else if (n == "starsr" || n == "starsl") {
    const double x0 = n == "starsr" ? w_ * 0.75 : w_ * 0.3;
    for (auto [dx, dy] : {std::pair{0.0, -0.3}, {0.12, -0.05}, {-0.1, 0.05}, {0.0, 0.32}})
      star(x0 + dx * w_, h_ / 2 + dy * h_, h_ * 0.07, arg(op, 0));
  } else if (n == "twostars") {
    star(w_ * 0.35, h_ / 2, h_ * 0.11, arg(op, 0));
    star(w_ * 0.65, h_ / 2, h_ * 0.11, arg(op, 0));
  } else if (n == "quadstars") {
    for (auto [dx, dy] : {std::pair{0.0, -0.22}, {0.16, 0.0}, {0.0, 0.22}, {-0.16, 0.0}})
      star(w_ / 2 + dx * w_, h_ / 2 + dy * h_, h_ * 0.08, arg(op, 0));
  } else if (n == "arcstars") {
    for (int i = 0; i < 8; ++i) {
      double a = M_PI * (1.15 + 0.7 * i / 7.0);
      star(w_ / 2 + h_ * 0.3 * std::cos(a), h_ * 0.62 + h_ * 0.3 * std::sin(a), h_ * 0.05,
           arg(op, 0));
    }
  } else if (n == "crescent") {
    crescent(w_ * 0.42, h_ / 2, h_ * 0.24, arg(op, 0), true);
  } else if (n == "tri") {
    triangle(w_ * 0.4, arg(op, 0));
  } else if (n == "tri2") {
    triangle(w_ * 0.26, arg(op, 0));
  } else if (n == "trir") {
    cairo_move_to(cr_, w_, 0);
    cairo_line_to(cr_, w_ * 0.6, h_ / 2);
    cairo_line_to(cr_, w_, h_);
    cairo_close_path(cr_);
    setColor(cr_, arg(op, 0));
    cairo_fill(cr_);
  } else if (n == "hoist") {
    rect(0, 0, w_ * 0.28, h_, arg(op, 0));
  } else if (n == "hoistthin") {
    rect(0, 0, w_ * 0.1, h_, arg(op, 0));
  } else if (n == "hoistbands") {
    rect(0, 0, w_ * 0.12, h_, arg(op, 0));
    rect(w_ * 0.12, 0, w_ * 0.12, h_, arg(op, 1));
  } else if (n == "flybands") {
    for (int i = 0; i < 3; ++i)
      rect(w_ * (0.64 + 0.1 * i), h_ * 0.4, w_ * 0.1, h_ * 0.6, arg(op, i));
  } else if (n == "vbar") {
    rect(w_ * 0.42, 0, w_ * 0.16, h_, arg(op, 0));
  } else if (n == "hbar") {
    rect(0, h_ * 0.6, w_, h_ * 0.08, arg(op, 0));
  } else if (n == "hbarlow") {
    rect(0, h_ * 0.66, w_, h_ * 0.12, arg(op, 0));
  } else if (n == "hbars") {
    rect(0, h_ * 0.1, w_, h_ * 0.14, arg(op, 0));
    rect(0, h_ * 0.76, w_, h_ * 0.14, arg(op, 0));
  } else if (n == "canton") {
    rect(0, 0, cw, ch, arg(op, 0));
  } else if (n == "cantonstar") {
    star(cw / 2, ch / 2, ch * 0.32, arg(op, 0));
  } else if (n == "cantonstars") {
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 6; ++c) disc(cw * (c + 0.5) / 6, ch * (r + 0.5) / 5, 1.3, arg(op, 0));
  } else if (n == "cantoncross") {
    rect(cw / 2 - ch * 0.1, 0, ch * 0.2, ch, arg(op, 0));
    rect(0, ch / 2 - ch * 0.1, cw, ch * 0.2, arg(op, 0));
  } else if (n == "cantonsun") {
    sun(cw / 2, ch / 2, ch * 0.18, arg(op, 0));
  } else if (n == "cantoncrescent") {
    crescent(cw * 0.4, ch / 2, ch * 0.3, arg(op, 0), true);
  } else if (n == "cantonemblem") {
    emblem(cw / 2, ch / 2, ch * 0.5, arg(op, 0));
  } else if (n == "emblem") {
    emblem(w_ / 2, h_ / 2, h_ * 0.36, arg(op, 0));
  } else if (n == "emblemr") {
    emblem(w_ * 0.75, h_ / 2, h_ * 0.34, arg(op, 0));
  } else if (n == "emblemhoist") {
    emblem(w_ * 0.32, h_ / 2, h_ * 0.36, arg(op, 0));
  } else if (n == "sun") {
    sun(w_ / 2, h_ / 2, h_ * 0.14, arg(op, 0));
  } else if (n == "sunl") {
    sun(h_ * 0.26, h_ / 2, h_ * 0.1, arg(op, 0));
  } else if (n == "sunr") {
    sun(w_ * 0.8, h_ * 0.25, h_ * 0.1, arg(op, 0));
  } else if (n == "suntop") {
    sun(w_ / 2, h_ * 0.33, h_ * 0.09, arg(op, 0));
  } else if (n == "diamond") {
    cairo_move_to(cr_, w_ / 2, h_ * 0.1);
    cairo_line_to(cr_, w_ * 0.9, h_ / 2);
    cairo_line_to(cr_, w_ / 2, h_ * 0.9);
    cairo_line_to(cr_, w_ * 0.1, h_ / 2);
    cairo_close_path(cr_);
    setColor(cr_, arg(op, 0));
    cairo_fill(cr_);
  } else if (n == "border") {
    cairo_rectangle(cr_, h_ * 0.05, h_ * 0.05, w_ - h_ * 0.1, h_ * 0.9);
    setColor(cr_, arg(op, 0));
    cairo_set_line_width(cr_, h_ * 0.1);
    cairo_stroke(cr_);
  } else if (n == "inner") {
    rect(w_ * 0.15, h_ * 0.18, w_ * 0.7, h_ * 0.64, arg(op, 0));
  } else if (n == "yin") {
    cairo_arc(cr_, w_ / 2, h_ / 2, h_ * 0.25, M_PI, 2 * M_PI);
    setColor(cr_, arg(op, 0));
    cairo_fill(cr_);
    cairo_arc(cr_, w_ / 2, h_ / 2, h_ * 0.25, 0, M_PI);
    setColor(cr_, arg(op, 1));
    cairo_fill(cr_);
  } else if (n == "maple") {
    star(w_ / 2, h_ / 2, h_ * 0.3, arg(op, 0), 11);
    rect(w_ / 2 - 1, h_ * 0.6, 2, h_ * 0.2, arg(op, 0));
  } else if (n == "flower") {
    for (int i = 0; i < 5; ++i) {
      double a = -M_PI / 2 + i * 2 * M_PI / 5;
      disc(w_ / 2 + h_ * 0.14 * std::cos(a), h_ / 2 + h_ * 0.14 * std::sin(a), h_ * 0.11,
           arg(op, 0));
    }
  } else if (n == "pyramid") {
    for (int i = 0; i < 3; ++i) {
      double s = 1 - i * 0.25;
      cairo_move_to(cr_, w_ / 2, h_ * (0.1 + 0.12 * i));
      cairo_line_to(cr_, w_ / 2 + w_ * 0.2 * s, h_ * 0.9);
      cairo_line_to(cr_, w_ / 2 - w_ * 0.2 * s, h_ * 0.9);
      cairo_close_path(cr_);
      setColor(cr_, arg(op, i));
      cairo_fill(cr_);
    }
  } else {
    return false;
  }
  return true;
}

void paintFlag(cairo_t* cr, int w, int h, std::string_view recipe) {
  const double inset = 3;
  cairo_save(cr);
  roundedRect(cr, inset, inset + 1, w - 2 * inset, h - 2 * inset, 4);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_translate(cr, inset, inset - 1);
  const double fw = w - 2 * inset, fh = h - 2 * inset;
  roundedRect(cr, 0, 0, fw, fh, 4);
  cairo_clip(cr);
  FlagPainter painter(cr, fw, fh);
  for (const Op& op : parseRecipe(recipe)) painter.apply(op);
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 0, fw, fh);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.3);
  cairo_pattern_add_color_stop_rgba(gloss, 0.5, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 0, 0, 0, 0.2);
  cairo_set_source(cr, gloss);
  cairo_paint(cr);
  cairo_pattern_destroy(gloss);
  cairo_restore(cr);
  cairo_translate(cr, inset, inset - 1);
  roundedRect(cr, 0.5, 0.5, fw - 1, fh - 1, 4);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

std::string lower(std::string_view code) {
  std::string out(code);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::vector<std::string> flagCodes() {
  std::vector<std::string> codes;
  for (const FlagEntry& f : flagTable) codes.push_back(f.code);
  return codes;
}

std::vector<std::string> flagRecipeProblems() {
  std::vector<std::string> problems;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  FlagPainter painter(cr, 8, 8);
  for (const FlagEntry& f : flagTable)
    for (const Op& op : parseRecipe(f.recipe))
      if (!painter.apply(op)) problems.push_back(std::string(f.code) + ": " + op.name);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return problems;
}

void addFlagSprites(SpriteCatalogue& catalogue) {
  for (const FlagEntry& f : flagTable) {
    std::string_view recipe = f.recipe;
    catalogue[lower(f.code)] = {
        96, 64, [recipe](cairo_t* cr, int w, int h) { paintFlag(cr, w, h, recipe); }};
  }
}

}  // namespace quorlin::assets
