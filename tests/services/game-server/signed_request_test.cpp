// Keys and digest checks of signed requests, through updateGeneric (a gold save) and the
// registration and chest endpoints.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "protocol/digest.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Every test starts with one registered account, Alice, whose id goes into goldSave. That helper
// returns plain unsigned text, so a test has to pass it through t.sign before the server can
// accept it.
class SignedRequests : public ::testing::Test {
 protected:
  void SetUp() override { id = t.registerPlayer("Alice"); }
  std::string goldSave(int gold) {
    return "/quorlin_php/updateGeneric.php?id=" + std::to_string(id) +
           "&gold=" + std::to_string(gold);
  }
  TestServer t;
  std::int32_t id = 0;
};

// A 32-character key is handed out only when account and device belong together. A wrong device,
// an unknown id and an id that is no number all get the same "-1", so the answer does not tell
// which part was wrong.
TEST_F(SignedRequests, DeviceKeyOnlyForTheBoundDevice) {
  std::string device = t.deviceOf(id);
  EXPECT_EQ(
      t.get("/quorlin_php/crypt_key_dev.php?id=" + std::to_string(id) + "&id_d=" + device).size(),
      32u);
  EXPECT_EQ(
      t.get("/quorlin_php/crypt_key_dev.php?id=" + std::to_string(id) + "&id_d=zzzzzzzzzzzzzzz"),
      "-1");
  EXPECT_EQ(t.get("/quorlin_php/crypt_key_dev.php?id=999&id_d=" + device), "-1");
  EXPECT_EQ(t.get("/quorlin_php/crypt_key_dev.php?id=abc&id_d=" + device), "-1");
}

// Replaying the identical text fails although its digests are still right, because the first
// accepted request consumed the key.
TEST_F(SignedRequests, AcceptsTheClientsTextOnce) {
  std::string target = t.sign(goldSave(834), t.keyFor(id));
  EXPECT_EQ(t.get(target), "OK");
  EXPECT_EQ(t.profile(id).gold, 834);
  EXPECT_EQ(t.get(target), "-1");  // the key is used up
}

// Each case turns a fresh key into one faulty target. The answer must be "-1" and the gold must
// still be the 1000 a new account holds, so a refusal that had already stored something would
// show.
TEST_F(SignedRequests, RefusalsStoreNothing) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string& key)> target;
  };
  const Case cases[] = {
      {"unknown key",
       [&](const std::string&) { return t.sign(goldSave(7), std::string(32, 'a')); }},
      {"wrong key digest",
       [&](const std::string& key) {
         auto s = t.sign(goldSave(7), key);
         // The 5 is the length of "&key=", so this points at the first character of the key
         // digest.
         auto at = s.find("&key=") + 5;
         // Swapping in '0', or '1' where a '0' stood, changes the character whatever it was: 'f'
         // becomes '0', '0' becomes '1'.
         s[at] = s[at] == '0' ? '1' : '0';
         return s;
       }},
      {"wrong crypt",
       [&](const std::string& key) {
         auto s = t.sign(goldSave(7), key);
         // The crypt value ends the signed text, so its last character is the last one of the
         // whole target.
         s.back() = s.back() == '0' ? '1' : '0';
         return s;
       }},
      {"value changed after signing",
       [&](const std::string& key) {
         auto s = t.sign(goldSave(7), key);
         return s.replace(s.find("gold=7"), 6, "gold=8");
       }},
      {"flag added after signing",
       [&](const std::string& key) {
         auto s = t.sign(goldSave(7), key);
         // The flag goes in before "&crypt=", which keeps crypt last. The refusal then comes from
         // the digest and not from the order of the fields, which has a case of its own below.
         return s.insert(s.find("&crypt="), "&cardB=1");
       }},
      {"another host signed",
       [&](const std::string& key) {
         // sign cuts the base off again, so the target looks like any other and only its digests
         // were made for the other host.
         return t.sign(goldSave(7), key, "", "&id_key=", "http://other.test");
       }},
      {"crypt not last",
       [&](const std::string& key) { return t.sign(goldSave(7), key) + "&gold=9"; }},
      {"no crypt",
       [&](const std::string& key) {
         // Built by hand, since sign always appends the crypt. The key digest here is correct, so
         // only the missing field can cause the refusal.
         return goldSave(7) + "&id_key=" + key + "&key=" + Utils::GeneratePass(key, kSecret);
       }},
      {"key of another account",
       [&](const std::string&) { return t.sign(goldSave(7), t.keyFor(t.registerPlayer("Bob"))); }},
      {"open key for a keyed update",
       [&](const std::string&) {
         // An open key is bound to no account. It is enough for registering, but not for an update
         // of an existing account.
         return t.sign(goldSave(7), t.get("/quorlin_php/crypt_key.php"));
       }},
  };
  for (const auto& c : cases) {
    // A new key for every case, so that none is refused merely because an earlier case used the
    // key up.
    std::string key = t.keyFor(id);
    EXPECT_EQ(t.get(c.target(key)), "-1") << c.what;
    EXPECT_EQ(t.profile(id).gold, 1000) << c.what;
  }
}

// The virtual clock brackets the lifetime of a key: 119 seconds after issue it still works, at 121
// it does not. The second half takes a new key, as the first is already too old.
TEST_F(SignedRequests, ExpiredKeyIsRefused) {
  std::string key = t.keyFor(id);
  t.advance(121);
  EXPECT_EQ(t.get(t.sign(goldSave(5), key)), "-1");
  key = t.keyFor(id);
  t.advance(119);
  EXPECT_EQ(t.get(t.sign(goldSave(5), key)), "OK");
}

// The key is issued while the old device is bound and used after the move, so the binding has to
// be checked again when the request arrives.
TEST_F(SignedRequests, KeyOfAMovedAccountIsRefused) {
  std::string key = t.keyFor(id);
  EXPECT_EQ(
      t.get("/quorlin_php/updateDevice.php?id_device=newdevice000000&id=" + std::to_string(id)),
      "OK");
  EXPECT_EQ(t.get(t.sign(goldSave(5), key)), "-1");
}

// Asking for a second key must not cancel the first, and the keys may be used in either order. The
// gold goes from 1000 to 20 and then to 10, following the order of sending and not of signing.
TEST_F(SignedRequests, TwoKeysInFlightAreIndependent) {
  std::string first = t.keyFor(id), second = t.keyFor(id);
  EXPECT_NE(first, second);
  std::string a = t.sign(goldSave(10), first), b = t.sign(goldSave(20), second);
  EXPECT_EQ(t.get(b), "OK");
  EXPECT_EQ(t.get(a), "OK");
  EXPECT_EQ(t.profile(id).gold, 10);
}

TEST_F(SignedRequests, NonAsciiNameIsDigestedWithQuestionMarks) {
  // The client signs the raw UTF-8 text; the HTTP layer sends the bytes escaped.
  std::string key = t.get("/quorlin_php/crypt_key.php");
  std::string raw =
      t.sign("/quorlin_php/register.php?id_device=abcdefghij12345&name=Jos\xC3\xA9", key);
  std::string wire = raw;
  // Done after signing: the two raw bytes become six escaped characters while the digests stay
  // those of the raw text.
  wire.replace(wire.find("\xC3\xA9"), 2, "%C3%A9");
  std::string answer = t.get(wire);
  // Checked before std::stoi, which would read the refusal "-3" as an account id.
  ASSERT_NE(answer, "-3");
  EXPECT_EQ(t.profile(std::stoi(answer)).name, "Jos\xC3\xA9");
}

TEST_F(SignedRequests, PostFormFieldsLieOutsideTheDigests) {
  // Credits are put straight into the store, so the chest request has something to spend without
  // matches being played first.
  t.server().storage().write([&](StorageSession& s) {
    auto p = s.profile(id);
    p->chestCredits = 2;
    s.updateProfile(*p);
    return true;
  });
  // This target has no query of its own, so the key field must open one with '?' where the other
  // requests continue with '&'.
  std::string target = t.sign("/quorlin_php/get_chest.php", t.keyFor(id), "", "?id_key=");
  // The same signed text carries any form; only the account must match the key.
  EXPECT_EQ(t.post(target, "id_user=" + std::to_string(id) + "&id_chest=2&chest_type=3"), "OK");
  EXPECT_EQ(t.profile(id).chests[2].status, 1);
  // The first key is spent, so another is taken for Alice. The form then names Carol, and that
  // mismatch alone must bring "-3".
  std::string other = t.sign("/quorlin_php/get_chest.php", t.keyFor(id), "", "?id_key=");
  EXPECT_EQ(t.post(other, "id_user=" + std::to_string(t.registerPlayer("Carol")) +
                              "&id_chest=0&chest_type=3"),
            "-3");
}

TEST_F(SignedRequests, LogNeverCarriesKeysOrDigests) {
  std::ostringstream captured;
  auto logger = std::make_shared<spdlog::logger>(
      "capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(captured));
  auto previous = spdlog::default_logger();
  // The default logger is shared by the whole process, so the previous one is kept and put back
  // below.
  spdlog::set_default_logger(logger);
  std::string key = t.keyFor(id);
  std::string target = t.sign(goldSave(3), key);
  target.back() = target.back() == '0' ? '1' : '0';
  t.get(target);
  std::string bad = t.sign(goldSave(-3), t.keyFor(id));
  t.get(bad);
  // Restored before the checks, because the capturing sink writes to a local stream that ends with
  // this test.
  spdlog::set_default_logger(previous);
  std::string log = captured.str();
  // Shows that the refusal really was captured; on an empty log the absence checks below would
  // pass without proving anything.
  EXPECT_NE(log.find("refused"), std::string::npos);
  EXPECT_EQ(log.find(key), std::string::npos);
  EXPECT_EQ(log.find(Utils::GeneratePass(key, kSecret)), std::string::npos);
  EXPECT_EQ(log.find(target.substr(target.size() - 32)), std::string::npos);
  EXPECT_EQ(log.find(kSecret), std::string::npos);
}

}  // namespace
}  // namespace gameserver::testing
