// The reverse proxies (nginx in front of several server processes) whose word on the client's
// address is taken. A request arriving from one of them names its client in X-Forwarded-For
// (each proxy appends the address it was reached from) or X-Real-IP; a request from any other
// peer is that peer's own, whatever its headers say, since anyone can write them. The client
// address feeds the rate limits, the audit log and the country of an account.
#pragma once

#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gameserver {

class TrustedProxies {
 public:
  // Entries are addresses ("127.0.0.1", "::1") or networks ("10.0.0.0/8", "fd00::/8").
  // nullopt with `error` naming the entry when one is neither.
  static std::optional<TrustedProxies> parse(const std::vector<std::string>& entries,
                                             std::string* error);

  bool empty() const { return v4_.empty() && v6_.empty(); }
  // True when `address` (as text) lies in one of the entries; false for anything unparsable.
  bool trusts(std::string_view address) const;

  // The client's address for a request from `peer`. From a trusted peer: X-Forwarded-For read
  // from the right, the first hop that is not itself a trusted proxy (when every hop is
  // trusted, the leftmost); without that header, X-Real-IP. A hop that is not an address ends
  // the walk at the last trusted one, so a forged or broken header never names anyone else.
  // From any other peer, or with neither header: `peer`.
  std::string clientAddress(const std::string& peer, std::string_view realIp,
                            std::string_view forwardedFor) const;

 private:
  std::vector<boost::asio::ip::network_v4> v4_;
  std::vector<boost::asio::ip::network_v6> v6_;
};

}  // namespace gameserver
