// HTML pieces of the operator console. Every text from outside (player names, mails, notes,
// news, anything stored or typed) goes through escape(); the builders below take plain text
// and escape it themselves, except where a parameter is named `html`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gameserver::console {

// & < > " ' as character references: safe inside element text and quoted attributes.
std::string escape(std::string_view text);

// One table cell: escaped text, or a link.
struct Cell {
  std::string html;
  static Cell text(std::string_view text);
  static Cell number(long long value);
  static Cell link(std::string_view href, std::string_view text);
};
// A table with a header row; `empty` is shown as its only row when there are no rows.
std::string table(const std::vector<std::string>& head, const std::vector<std::vector<Cell>>& rows,
                  std::string_view empty = "none");

// A form posting to `action` with the session's CSRF token; `html` holds its fields and
// button. `confirm` (optional) is a question the page's script asks before sending.
std::string postForm(std::string_view action, std::string_view csrf, const std::string& html,
                     std::string_view confirm = "");
// A labelled input: <label>Label <input name=... value=...></label>.
std::string input(std::string_view label, std::string_view name, std::string_view value = "",
                  std::string_view type = "text", std::string_view extra = "");

// "/player?q=" + the value percent-encoded for a URL.
std::string urlEncode(std::string_view text);

}  // namespace gameserver::console
