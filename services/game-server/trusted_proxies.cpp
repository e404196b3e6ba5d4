/*
 * Decides which address a request really came from when it passed through proxies. parse turns the
 * configured entries into networks in canonical form, trusts compares an address with them, and
 * clientAddress uses trusts to decide how far the forwarding headers count. Addresses go through
 * addressOf on all these paths, so an IPv4-mapped IPv6 address matches IPv4 networks.
 */
#include "services/game-server/trusted_proxies.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>

namespace gameserver {

namespace ip = boost::asio::ip;

namespace {

// Returns a view into the same characters, so the text passed in must outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<ip::address> addressOf(std::string_view text) {
  boost::system::error_code ec;
  auto address = ip::make_address(std::string(trimmed(text)), ec);
  if (ec) return std::nullopt;
  // An IPv4 client reached over an IPv6 socket is the IPv4 address, as everywhere else.
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return ip::make_address_v4(ip::v4_mapped, address.to_v6());
  return address;
}

}  // namespace

std::optional<TrustedProxies> TrustedProxies::parse(const std::vector<std::string>& entries,
                                                    std::string* error) {
  TrustedProxies proxies;
  for (const auto& entry : entries) {
    std::string_view text = entry;
    auto slash = text.find('/');
    // Without a slash the position is npos and the whole entry is taken as the address. The prefix
    // then covers the full address, 32 or 128 bits, so the network is that single host.
    auto address = addressOf(text.substr(0, slash));
    int prefix = address && address->is_v4() ? 32 : 128;
    bool ok = address.has_value();
    if (ok && slash != std::string_view::npos) {
      auto digits = text.substr(slash + 1);
      int length = -1;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
      // The digits must be read to the end, so "8x" is refused, as are an empty length and one
      // beyond 32 for IPv4 or 128 for IPv6.
      ok = ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
           length >= 0 && length <= prefix;
      prefix = length;
    }
    if (!ok) {
      *error = "server.trusted_proxies: \"" + entry + "\" is no address or network";
      return std::nullopt;
    }
    // The network of the address, so that "10.1.2.3/8" means 10.0.0.0/8.
    if (address->is_v4())
      proxies.v4_.push_back(ip::network_v4(address->to_v4(), prefix).canonical());
    else
      proxies.v6_.push_back(
          ip::network_v6(address->to_v6(), static_cast<unsigned short>(prefix)).canonical());
  }
  return proxies;
}

// Text that is no address belongs to no network, and the two address families are compared
// separately.
bool TrustedProxies::trusts(std::string_view text) const {
  auto address = addressOf(text);
  if (!address) return false;
  // In a network when the address, cut to the network's prefix, is the network's own.
  if (address->is_v4()) {
    for (const auto& network : v4_)
      if (ip::network_v4(address->to_v4(), network.prefix_length()).canonical() == network)
        return true;
    return false;
  }
  for (const auto& network : v6_)
    if (ip::network_v6(address->to_v6(), network.prefix_length()).canonical() == network)
      return true;
  return false;
}

// The headers count only when the peer itself is in a listed network. The single address in
// `realIp` is used just when there is no forwarding list.
std::string TrustedProxies::clientAddress(const std::string& peer, std::string_view realIp,
                                          std::string_view forwardedFor) const {
  if (!trusts(peer)) return peer;
  if (forwardedFor.empty()) {
    auto address = addressOf(realIp);
    return address ? address->to_string() : peer;
  }
  // Walks the list from its right end, where the nearest proxy appended its entry, and stops at
  // the first address outside the listed networks. For "A, B, C" with only C listed, the result is
  // B and A is not looked at. If every hop is listed, the leftmost one is returned.
  std::string client = peer;
  while (true) {
    auto comma = forwardedFor.rfind(',');
    auto hop = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    auto address = addressOf(hop);
    // An unreadable hop ends the walk with the last address that could be read, which is the peer
    // if none was.
    if (!address) return client;
    client = address->to_string();
    if (!trusts(client) || comma == std::string_view::npos) return client;
    forwardedFor = forwardedFor.substr(0, comma);
  }
}

}  // namespace gameserver
