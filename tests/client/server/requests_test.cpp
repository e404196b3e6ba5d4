// The request kinds as routines: key fetching, the device check, the recovery path and the
// silent stops, values read when the text is built, exact answers.
#include "client/server/requests.h"

#include <gtest/gtest.h>

#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/server_settings.h"
#include "engine/net/scripted_transport.h"
#include "engine/services/preference_store.h"

namespace quorlin::server {
namespace {

const std::string B = "http://game.test/quorlin_php/";

// Runs requests against a scripted transport with prepared answers. Tests state what the server
// would say, run a keyed request for some frames, and then look at three things: the result, the
// list of texts that were sent, and how often the recovery path was taken.
class Requests : public ::testing::Test {
 protected:
  Requests() {
    app.provide(std::make_unique<engine::PreferenceStore>());
    auto& settings = app.provide(std::make_unique<ServerSettings>(B, "Q7rL2mXv9KpT4wZs8NbC"));
    // The real recovery is replaced by a counter, so a test can tell a request that recovers from
    // one that stops silently.
    settings.setRecovery([this] { ++recoveries; });
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    // The pointer is taken before ownership moves on to the HTTP client. It is for looking only
    // and is valid as long as the app keeps that client.
    transport = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
    engine::prefs().setInt("Id", 12);
    engine::prefs().setString("Id_Dev", "abcdefghij12345");
    engine::prefs().setInt("Gold", 500);
  }
  // Ten frames leave room for the device check, the key and the request itself, one after the
  // other. The result lives in the test and has to outlast the routine that fills it.
  void run(engine::Routine routine) {
    app.routines().start(std::move(routine), this);
    for (int i = 0; i < 10; ++i) app.runFrame();
  }
  // A small save that needs just the key and the stored gold. The text is built by a function
  // because the key is not known until the server has answered.
  static KeyedRequest goldSave() {
    return KeyedRequest{
        .build = [](const std::string& key) { return texts::rewardVideoSave(key); }};
  }
  engine::App app{engine::AppOptions{}};
  engine::ScriptedTransport* transport = nullptr;
  int recoveries = 0;
};

TEST_F(Requests, KeyedRequestSendsTheSignedTextWithTheKey) {
  transport->on(B + "crypt_key_dev.php?id=12&id_d=abcdefghij12345", "k1");
  transport->onPrefix(B + "updateGeneric.php", "OK");
  KeyedResult result;
  run(sendKeyed(goldSave(), result));
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.key, "k1");
  // Two texts and no more: the key request, then the save signed with the key "k1" it returned.
  ASSERT_EQ(transport->texts().size(), 2u);
  EXPECT_EQ(transport->texts()[1], texts::rewardVideoSave("k1"));
  EXPECT_EQ(recoveries, 0);
}

TEST_F(Requests, RefusedKeyLoadsLoginAndSendsNothingMore) {
  transport->onPrefix(B + "crypt_key_dev.php", "-1");
  KeyedResult result;
  run(sendKeyed(goldSave(), result));
  // The answer "-1" is a refusal, not a key. The save is not sent, so the key request stays the
  // only text.
  EXPECT_EQ(result.outcome, KeyedResult::Outcome::keyRefused);
  EXPECT_EQ(transport->texts().size(), 1u);
  EXPECT_EQ(recoveries, 1);
}

// The same refusal as above, but with recoverOnKeyRefusal off: the outcome is still reported to
// the caller, and the recovery is not called.
TEST_F(Requests, ChestCallsStopSilently) {
  transport->onPrefix(B + "crypt_key_dev.php", "-1");
  KeyedRequest chest{
      .recoverOnKeyRefusal = false,
      .build = [](const std::string& key) { return texts::chestCall(key, "get_chest.php"); },
      .form = texts::getChestForm(0, 3)};
  KeyedResult result;
  run(sendKeyed(chest, result));
  EXPECT_EQ(result.outcome, KeyedResult::Outcome::keyRefused);
  EXPECT_EQ(recoveries, 0);
  EXPECT_EQ(transport->texts().size(), 1u);
}

TEST_F(Requests, ChestCallPostsItsFormToTheSignedText) {
  transport->onPrefix(B + "crypt_key_dev.php", "k2");
  transport->onPrefix(B + "get_chest.php", "OK");
  KeyedRequest chest{
      .recoverOnKeyRefusal = false,
      .build = [](const std::string& key) { return texts::chestCall(key, "get_chest.php"); },
      .form = texts::getChestForm(1, 0)};
  KeyedResult result;
  run(sendKeyed(chest, result));
  ASSERT_EQ(transport->requests().size(), 2u);
  // With a form the request becomes a POST: the form travels in the body while the signed text
  // stays the address, so the digest does not cover the form's fields.
  EXPECT_EQ(transport->requests()[1].method, engine::HttpRequest::Method::post);
  EXPECT_EQ(transport->requests()[1].form, texts::getChestForm(1, 0));
  EXPECT_EQ(transport->requests()[1].url, texts::chestCall("k2", "get_chest.php"));
}

TEST_F(Requests, DeviceMismatchStopsBeforeTheKey) {
  // Differs from the stored device identifier. Since the check comes first, the whole list of sent
  // texts below holds just that check, and no key is used up.
  transport->onPrefix(B + "check_device.php", "otherdevice0000");
  KeyedRequest deck = goldSave();
  deck.deviceBound = true;
  KeyedResult result;
  run(sendKeyed(deck, result));
  EXPECT_EQ(result.outcome, KeyedResult::Outcome::deviceMismatch);
  EXPECT_EQ(transport->texts(), std::vector<std::string>{B + "check_device.php?id=12"});
  EXPECT_EQ(recoveries, 1);
  // The push registration just stops.
  deck.recoverOnDeviceMismatch = false;
  // The counter runs on from the first attempt, so staying at 1 means that this second mismatch
  // added nothing.
  run(sendKeyed(deck, result));
  EXPECT_EQ(recoveries, 1);
}

TEST_F(Requests, ValuesAreReadWhenTheTextIsBuilt) {
  transport->onPrefix(B + "crypt_key_dev.php", "k3");
  transport->onPrefix(B + "updateGeneric.php", "OK");
  KeyedResult result;
  // Started by hand instead of through run(), so that the gold can change after the start and
  // before any frame delivers the key. A text built too early would carry 500.
  app.routines().start(sendKeyed(goldSave(), result), this);
  engine::prefs().setInt("Gold", 650);  // written while the key is on its way
  for (int i = 0; i < 5; ++i) app.runFrame();
  // The closing "&" makes the match exact; without it, 6500 would pass too.
  EXPECT_NE(result.text.find("&gold=650&"), std::string::npos);
}

TEST_F(Requests, OkFollowedByALineEndIsNotOk) {
  transport->onPrefix(B + "crypt_key_dev.php", "k4");
  transport->onPrefix(B + "updateGeneric.php", "OK\n");
  KeyedResult result;
  run(sendKeyed(goldSave(), result));
  // The exchange itself succeeded, so the outcome is "answered", but ok() compares the answer
  // exactly and one extra line end is enough to make it false.
  EXPECT_EQ(result.outcome, KeyedResult::Outcome::answered);
  EXPECT_FALSE(result.ok());
}

TEST_F(Requests, TwoKeyedRequestsInOneFrameUseTwoKeys) {
  // Each of these two answers is good for one use, so the first request gets "ka" and the second
  // "kb". Sharing or caching a key between the routines would show as equal keys.
  transport->onPrefix(B + "crypt_key_dev.php", "ka", 1);
  transport->onPrefix(B + "crypt_key_dev.php", "kb", 1);
  transport->onPrefix(B + "updateGeneric.php", "OK");
  KeyedResult first, second;
  app.routines().start(sendKeyed(goldSave(), first), this);
  app.routines().start(sendKeyed(goldSave(), second), this);
  for (int i = 0; i < 5; ++i) app.runFrame();
  EXPECT_EQ(first.key, "ka");
  EXPECT_EQ(second.key, "kb");
  // The saved values are identical, so the texts differ through their keys and digests.
  EXPECT_NE(first.text, second.text);
  EXPECT_TRUE(first.ok() && second.ok());
}

}  // namespace
}  // namespace quorlin::server
