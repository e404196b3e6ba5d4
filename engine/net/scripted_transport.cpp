/*
 * Plays the HTTP transport without a network. Both classes queue in send() and deliver in poll();
 * the scripted one picks its answer from the rules at send time, the in-process one runs its
 * handler only at delivery.
 */
#include "engine/net/scripted_transport.h"

#include "engine/core/log.h"

namespace engine {

ScriptedTransport& ScriptedTransport::on(std::string text, std::string answer, int times) {
  rules_.push_back(Rule{std::move(text), false, std::move(answer), times});
  return *this;
}

ScriptedTransport& ScriptedTransport::onPrefix(std::string prefix, std::string answer, int times) {
  rules_.push_back(Rule{std::move(prefix), true, std::move(answer), times});
  return *this;
}

void ScriptedTransport::clearRecord() {
  texts_.clear();
  requests_.clear();
}

void ScriptedTransport::send(HttpRequest request, Done done) {
  std::string text = requestText(request);
  std::string answer;
  bool answered = false;
  for (Rule& rule : rules_) {
    bool matches = rule.prefix ? text.starts_with(rule.text) : text == rule.text;
    // A used-up rule is passed over, so a later one can take its text: on("x", "a", 1) then
    // on("x", "b") gives a once, then b.
    if (!matches || rule.usesLeft <= 0) continue;
    if (rule.usesLeft != kAlways) --rule.usesLeft;
    answer = rule.answer;
    answered = true;
    break;
  }
  if (!answered) log::warn("Scripted HTTP: no answer for {}", text);
  texts_.push_back(std::move(text));
  requests_.push_back(std::move(request));
  queued_.emplace_back(std::move(done), std::move(answer));
}

void ScriptedTransport::poll() {
  // Taken out first: a done may send again, and growing queued_ would break a loop over it.
  // clear() gives the moved-from vector a known state.
  auto due = std::move(queued_);
  queued_.clear();
  for (auto& [done, answer] : due) done(std::move(answer));
}

void InProcessTransport::send(HttpRequest request, Done done) {
  queued_.emplace_back(std::move(request), std::move(done));
}

void InProcessTransport::poll() {
  auto due = std::move(queued_);
  queued_.clear();
  for (auto& [request, done] : due) done(handler_(request));
}

}  // namespace engine
