// Listener lists of the controls: a button's onClick, a toggle's onValueChanged, an input
// field's onEndEdit. Listeners run in the order they were added. A listener may add or
// remove listeners (or destroy the control) while the list is being invoked: the call works
// on a copy, so removed listeners of that round still run and added ones wait for the next.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class Listeners {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns a token for remove().
  int add(Listener listener) {
    entries_.push_back({nextToken_, std::move(listener)});
    return nextToken_++;
  }
  void remove(int token) {
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
  }
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

  void invoke(Args... args) const {
    auto round = entries_;
    for (auto& e : round) e.fn(args...);
  }

 private:
  struct Entry {
    int token;
    Listener fn;
  };
  std::vector<Entry> entries_;
  int nextToken_ = 1;
};

}  // namespace engine::ui
