/*
 * Builds the console's pages as strings of HTML, piece by piece. Plain text passes through
 * escape() on its way in, while a Cell already holds finished HTML, so table() copies it
 * unchanged. The functions share no data: the page functions call them and join the results.
 */
#include "services/game-server/admin_console/html.h"

#include <algorithm>
#include <cctype>

namespace gameserver::console {

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A single pass, so the ampersand of a reference just written is not escaped again. A second
  // call on the result would do that, so each text must pass through once.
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
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Cell Cell::text(std::string_view text) { return Cell{escape(text)}; }

Cell Cell::number(long long value) { return Cell{std::to_string(value)}; }

Cell Cell::link(std::string_view href, std::string_view text) {
  return Cell{"<a href=\"" + escape(href) + "\">" + escape(text) + "</a>"};
}

std::string table(const std::vector<std::string>& head, const std::vector<std::vector<Cell>>& rows,
                  std::string_view empty) {
  std::string out = "<div class=\"scroll\"><table>";
  // A table of names and values has no heading row.
  if (std::any_of(head.begin(), head.end(), [](const std::string& h) { return !h.empty(); })) {
    out += "<thead><tr>";
    for (const auto& h : head) out += "<th>" + escape(h) + "</th>";
    out += "</tr></thead>";
  }
  out += "<tbody>";
  // The one cell spans as many columns as head has entries, so head needs an entry per column even
  // when all of them are empty.
  if (rows.empty())
    out += "<tr><td colspan=\"" + std::to_string(head.size()) + "\" class=\"muted\">" +
           escape(empty) + "</td></tr>";
  for (const auto& row : rows) {
    out += "<tr>";
    for (const auto& cell : row) out += "<td>" + cell.html + "</td>";
    out += "</tr>";
  }
  return out + "</tbody></table></div>";
}

std::string postForm(std::string_view action, std::string_view csrf, const std::string& html,
                     std::string_view confirm) {
  std::string out = "<form method=\"post\" action=\"" + escape(action) + "\"";
  if (!confirm.empty()) out += " data-confirm=\"" + escape(confirm) + "\"";
  return out + "><input type=\"hidden\" name=\"csrf\" value=\"" + escape(csrf) + "\">" + html +
         "</form>";
}

std::string input(std::string_view label, std::string_view name, std::string_view value,
                  std::string_view type, std::string_view extra) {
  // extra is written as bare attributes, so the caller has to escape the values in it.
  return "<label>" + escape(label) + " <input type=\"" + escape(type) + "\" name=\"" +
         escape(name) + "\" value=\"" + escape(value) + "\"" +
         (extra.empty() ? "" : " " + std::string(extra)) + "></label>";
}

std::string urlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // unsigned char matters: where char is signed, a byte above 127 would be negative, an invalid
  // argument to isalnum and a negative index into hex. A space gives %20, and é in UTF-8 gives
  // %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace gameserver::console
