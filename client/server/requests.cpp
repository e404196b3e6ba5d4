/*
 * Coroutines that carry a request from key to answer. sendKeyed runs an optional device check, the
 * key fetch, the build of the text and the send strictly in that order, and each of the first two
 * steps can end it early. Results go out through references, so the caller's variables must live
 * until the routine has finished.
 */
#include "client/server/requests.h"

#include "client/profile/profile_keys.h"
#include "client/server/device_identity.h"
#include "client/server/request_texts.h"
#include "client/server/server_settings.h"

namespace quorlin::server {

// Every awaited request is made a named Pending first: GCC 12 destroys some temporaries of a
// co_await expression twice.
engine::Routine sendPlain(std::string url, std::string& answer) {
  engine::Pending<std::string> pending = engine::http().get(std::move(url));
  answer = co_await pending;
}

engine::Routine sendKeyed(KeyedRequest request, KeyedResult& result) {
  // Clears what an earlier use left behind; ok() stays false from here until an answer is in.
  result = KeyedResult{};
  if (request.deviceBound) {
    bool sameDevice = false;
    engine::Routine check = CheckDevice(sameDevice);
    co_await check;
    if (!sameDevice) {
      result.outcome = KeyedResult::Outcome::deviceMismatch;
      if (request.recoverOnDeviceMismatch) serverSettings().recover();
      co_return;
    }
  }
  std::string keyUrl = request.key == KeyKind::device ? texts::deviceKey() : texts::openKey();
  engine::Pending<std::string> keyAnswer = engine::http().get(std::move(keyUrl));
  std::string key = co_await keyAnswer;
  if (key == "-1") {
    result.outcome = KeyedResult::Outcome::keyRefused;
    if (request.recoverOnKeyRefusal) serverSettings().recover();
    co_return;
  }
  result.key = key;
  result.text = request.build(key);
  // Set before the send, so it means that a text was built and sent; only ok() looks at the
  // answer.
  result.outcome = KeyedResult::Outcome::answered;
  engine::Pending<std::string> sending = request.form
                                             ? engine::http().post(result.text, *request.form)
                                             : engine::http().get(result.text);
  result.answer = co_await sending;
}

}  // namespace quorlin::server
