#include "client/server/requests.h"

#include "client/server/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/server_settings.h"

namespace quorlin::server {

engine::Routine sendPlain(std::string url, std::string& answer) {
  answer = co_await engine::http().get(std::move(url));
}

engine::Routine sendKeyed(KeyedRequest request, KeyedResult& result) {
  result = KeyedResult{};
  if (request.deviceBound) {
    std::string device = co_await engine::http().get(texts::checkDevice());
    if (device != profile::read(profile::keys::Id_Dev)) {
      result.outcome = KeyedResult::Outcome::deviceMismatch;
      if (request.recoverOnDeviceMismatch) serverSettings().recover();
      co_return;
    }
  }
  std::string key = co_await engine::http().get(request.key == KeyKind::device ? texts::deviceKey()
                                                                               : texts::openKey());
  if (key == "-1") {
    result.outcome = KeyedResult::Outcome::keyRefused;
    if (request.recoverOnKeyRefusal) serverSettings().recover();
    co_return;
  }
  result.key = key;
  result.text = request.build(key);
  result.outcome = KeyedResult::Outcome::answered;
  if (request.form)
    result.answer = co_await engine::http().post(result.text, *request.form);
  else
    result.answer = co_await engine::http().get(result.text);
}

}  // namespace quorlin::server
