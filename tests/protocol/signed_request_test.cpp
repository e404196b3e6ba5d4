/*
 * Checks the exact text of signed request addresses, since a digest over them changes with one
 * character. A request is built from a base, a path and an id, then takes its values, its key pair
 * and any flags in call order; signedText appends the crypt digest to what text returns. The
 * expected digests are literals, so the tests do not depend on the code they check.
 */
#include "protocol/signed_request.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kSecret = "abcdefghij0123456789";
constexpr const char* kKeyDigest = "0a6d8e139269c51ae833adcc97b7c281";  // GeneratePass("k3y")

// Returns the request before signing, so that a caller can still append flags or compare text with
// signedText.
protocol::SignedRequest goldUpdate(const char* base) {
  protocol::SignedRequest r(base, "/quorlin_php/updateGeneric.php?id=", 12);
  r.add("&gold=", 500).keyPair("k3y", kSecret);
  return r;
}

TEST(SignedRequest, BuildsFragmentsKeyPairAndCryptLast) {
  EXPECT_EQ(goldUpdate("http://h").signedText(kSecret),
            std::string("http://h/quorlin_php/updateGeneric.php?id=12&gold=500&id_key=k3y&key=") +
                kKeyDigest + "&crypt=b621952b44a4eb4bf5d593429c713d2c");
}

TEST(SignedRequest, FlagsChangeCryptButNotKey) {
  auto plain = goldUpdate("http://h");
  auto offline = goldUpdate("http://h");
  // The flag is added after keyPair, so it follows the key in the text and leaves the key digest
  // alone, but the crypt covers it.
  offline.flag("&offline=1");
  EXPECT_EQ(offline.signedText(kSecret),
            offline.text() + "&crypt=547b5442274c6c9cd921a9951ef26541");
  // Cutting off the unsigned text leaves just the crypt part of each, so the difference can't come
  // from the flag itself.
  EXPECT_NE(plain.signedText(kSecret).substr(plain.text().size()),
            offline.signedText(kSecret).substr(offline.text().size()));
  EXPECT_NE(offline.text().find(std::string("&key=") + kKeyDigest + "&offline=1"),
            std::string::npos);
}

TEST(SignedRequest, HostIsCoveredByTheDigest) {
  auto a = goldUpdate("http://h").signedText(kSecret);
  auto b = goldUpdate("http://other").signedText(kSecret);
  // An MD5 digest is 32 hex digits, so the last 32 characters are the crypt value without its
  // name.
  EXPECT_NE(a.substr(a.size() - 32), b.substr(b.size() - 32));
}

TEST(SignedRequest, FlagCanOpenTheKeyPairAndChestsOpenWithTheKey) {
  protocol::SignedRequest wheel("http://h", "/quorlin_php/updateGeneric.php?id=", 12);
  // The third argument replaces the usual opening of the key pair, which puts the flag before the
  // key instead of after it.
  wheel.add("&gold=", 1).add("&gem=", 2).keyPair("k3y", kSecret, "&wheel=1&id_key=");
  EXPECT_EQ(wheel.text(), std::string("http://h/quorlin_php/updateGeneric.php?id=12&gold=1&gem=2"
                                      "&wheel=1&id_key=k3y&key=") +
                              kKeyDigest);
  auto chest = protocol::SignedRequest::openedWithKey("http://h", "/quorlin_php/get_chest.php",
                                                      "k3y", kSecret);
  EXPECT_EQ(chest.text(),
            std::string("http://h/quorlin_php/get_chest.php?id_key=k3y&key=") + kKeyDigest);
}

}  // namespace
