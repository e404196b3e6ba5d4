// The console's text page: the news record, the warning notice and the lowest accepted
// client version, the files "news.txt", "warning.txt" and "version_int.txt" answer. A change
// is written to the content folder at once (the endpoints read the files per request).
#include <string>

#include "services/game-server/admin.h"
#include "services/game-server/admin_console/console.h"
#include "services/game-server/admin_console/html.h"
#include "services/game-server/validation.h"

namespace gameserver::console {
namespace {

// A typed text with its line ends made "\n"; nullopt when it holds another control
// character or is longer than `limit` bytes.
std::optional<std::string> typedText(const Params& form, std::string_view name, std::size_t limit) {
  // A field the browser did not send counts as an empty text, not as an error.
  const std::string* value = form.find(name);
  std::string text;
  for (char c : value ? *value : std::string()) {
    if (c == '\r') continue;
    // The cast matters for UTF-8: where char is signed, the bytes of "é" are negative and would
    // count as below 32. Tabs are refused too; apart from the dropped "\r", "\n" is the one
    // control character let through.
    if ((static_cast<unsigned char>(c) < 32 && c != '\n') || c == 127) return std::nullopt;
    text += c;
  }
  // Counted in bytes after "\r" is dropped: "a\r\nb" counts 3, "é" counts 2.
  if (text.size() > limit) return std::nullopt;
  return text;
}

std::string textarea(std::string_view label, std::string_view name, std::string_view value) {
  return "<label>" + escape(label) + " <textarea name=\"" + escape(name) + "\" id=\"" +
         escape(name) + "\" rows=\"3\">" + escape(value) + "</textarea></label>";
}

}  // namespace

Console::Reply Console::texts(Visit& visit) {
  std::string news = server_.contentFile("news.txt");
  // Splits the record at its first three "#"; the last field takes the rest. "A#B#OFF#L" (9 bytes)
  // gives "A", "B", "OFF" and "L" with `at` going 2, 4, 8, 10. A record that ends early sets `at`
  // past the end, which stops the loop and leaves the remaining fields empty.
  std::array<std::string, 4> fields{};
  std::size_t at = 0;
  // `at` may equal the size, as after the "#" of "A#", where substr gives an empty field; beyond
  // the size it would throw.
  for (std::size_t i = 0; i < fields.size() && at <= news.size(); ++i) {
    std::size_t hash = i + 1 < fields.size() ? news.find('#', at) : std::string::npos;
    fields[i] = news.substr(at, hash == std::string::npos ? std::string::npos : hash - at);
    at = hash == std::string::npos ? news.size() + 1 : hash + 1;
  }
  // Shown as "OFF" so the form states what `setNews` stores for an empty button.
  if (fields[2].empty()) fields[2] = "OFF";
  const std::string& csrf = visit.session->csrf;
  std::string html =
      "<h1>Texts</h1><p class=\"muted\">What the game answers at once for news.txt, "
      "warning.txt and version_int.txt.</p>"
      "<section class=\"card\"><h2>News</h2>" +
      postForm("/texts/news", csrf,
               input("Title", "title", fields[0], "text", "id=\"title\" maxlength=\"200\"") +
                   textarea("Text", "text", fields[1]) +
                   input("Button (OFF: none)", "button", fields[2], "text", "maxlength=\"60\"") +
                   input("Link", "link", fields[3], "text", "maxlength=\"500\"") +
                   "<button id=\"save-news\">Save the news</button>") +
      "</section><section class=\"card\"><h2>Warning</h2>" +
      postForm("/texts/warning", csrf,
               textarea("Notice (empty: none)", "warning", server_.contentFile("warning.txt")) +
                   "<button>Save the warning</button>") +
      "</section><section class=\"card\"><h2>Version</h2>" +
      postForm(
          "/texts/version", csrf,
          input("Lowest accepted client version", "version", server_.contentFile("version_int.txt"),
                "text", "inputmode=\"numeric\" required") +
              "<button>Save the version</button>",
          "Clients below this version are asked to update. Save?") +
      "</section>";
  return Reply{200, "Texts", html, ""};
}

Console::Reply Console::setNews(Visit& visit) {
  auto title = typedText(visit.form, "title", 200), text = typedText(visit.form, "text", 2000);
  auto button = typedText(visit.form, "button", 60), link = typedText(visit.form, "link", 500);
  if (!title || !text || !button || !link)
    return errorReply(400, "A news field holds a control character or is too long.", "/texts");
  // A title "A#1" with the text "T" would read back in `texts` as title "A" and text "1", pushing
  // the later fields along.
  for (const auto* f : {&*title, &*text, &*button, &*link})
    if (f->find('#') != std::string::npos)
      return errorReply(400, "A news field may not hold \"#\" (it separates the fields).",
                        "/texts");
  if (button->empty()) *button = "OFF";
  // The qualified name is needed: plain `setNews` would find this member. The lambda may capture
  // the local texts by reference because `writeText` calls it before returning.
  return writeText(
      visit, "news.txt",
      [&](bool& ok) { return gameserver::setNews(server_, *title, *text, *button, *link, ok); },
      "news: " + *title);
}

Console::Reply Console::setWarning(Visit& visit) {
  auto text = typedText(visit.form, "warning", 2000);
  if (!text)
    return errorReply(400, "The warning holds a control character or is too long.", "/texts");
  // An empty text is a valid value here and is passed on like any other; only the logged wording
  // differs.
  return writeText(
      visit, "warning.txt",
      [&](bool& ok) { return writeContentFile(server_, "warning.txt", *text, ok); },
      text->empty() ? "warning removed" : "warning: " + *text);
}

Console::Reply Console::setVersion(Visit& visit) {
  const std::string* value = visit.form.find("version");
  auto version = value ? parseInt32(*value) : std::nullopt;
  // A missing field, a text that `parseInt32` rejects and a number below 1 end alike; `version` is
  // tested before it is read. The typed text can go into the message as it is because `errorReply`
  // escapes it.
  if (!version || *version < 1)
    return errorReply(400,
                      "\"" + (value ? *value : std::string()) +
                          "\" is not a version: a whole number of 1 or more.",
                      "/texts");
  // The file gets the digits of the parsed number, not the typed text.
  const std::string number = std::to_string(*version);
  return writeText(
      visit, "version_int.txt",
      [&](bool& ok) { return writeContentFile(server_, "version_int.txt", number, ok); },
      "lowest client version " + number);
}

}  // namespace gameserver::console
