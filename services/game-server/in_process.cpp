/*
 * Builds a Request from a URL and form fields and passes it straight to GameServer::handle, with
 * no socket involved. Form names and values are escaped strictly, while the URL's own text is
 * mostly left as the caller wrote it.
 */
#include "services/game-server/in_process.h"

namespace gameserver {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void escapeByte(std::string& out, unsigned char byte) {
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

// Escaping '&', '=' and '%' keeps a value from being read as a separator or an escape; a space
// becomes "%20", not '+'.
std::string formValue(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '.' || c == '_' || c == '~';
    if (keep)
      out.push_back(static_cast<char>(c));
    else
      escapeByte(out, c);
  }
  return out;
}

}  // namespace

Answer handleUrl(GameServer& server, std::string_view method, std::string_view url,
                 const std::vector<std::pair<std::string, std::string>>& form) {
  auto scheme = url.find("://");
  std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  // The first slash after the host starts the target; a URL without one becomes "/".
  auto slash = rest.find('/');
  std::string target;
  for (unsigned char c :
       slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash)) {
    // A '%' passes through unchanged, so escapes already in the URL are not doubled.
    if (c >= 0x80 || c == ' ')
      escapeByte(target, c);
    else
      target.push_back(static_cast<char>(c));
  }
  std::string body;
  // Fields keep their order: {a, 1} and {b, "x y"} give "a=1&b=x%20y".
  for (const auto& [name, value] : form)
    body += (body.empty() ? "" : "&") + formValue(name) + "=" + formValue(value);
  return server.handle(Request{std::string(method), std::move(target), std::move(body)});
}

}  // namespace gameserver
