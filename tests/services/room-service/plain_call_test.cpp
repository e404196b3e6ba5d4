// The quick reading of calls: whatever it accepts, it reads exactly as the full JSON reading
// would (and relays the arguments exactly as the full reading writes them back); whatever
// could be read or written differently, it leaves to the full reading.
#include "services/room-service/plain_call.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace roomservice {
namespace {

using nlohmann::json;

TEST(PlainCall, AcceptedCallsReadAsTheFullReadingReadsThem) {
  const std::string accepted[] = {
      R"({"op":"call","target":"others","name":"SendPlayedCardInfos","args":[123,5,false,0,7,1766534400123456789]})",
      R"({"op":"call","target":"all","name":"M"})",  // no args: []
      R"(  { "name" : "M" , "args" : [] , "target":"allKept", "op" : "call" }  )",
      R"({"op":"call","target":"x","name":"","args":[null,true,-12,0,"a b/c"]})",
      R"({"op":"call","target":"others","name":"N","args":[[1,[2]],{"a":1,"b":{"c":[]}},{}]})",
      R"({"op":"call","target":"others","name":"N","args":[],"extra":{"a":[true],"z":1},"x":7})",
      R"({"op":"call","target":"others","name":"N","args":[9999999999999999999,-9223372036854775808]})",
  };
  for (const auto& text : accepted) {
    SCOPED_TRACE(text);
    auto call = readPlainCall(text);
    ASSERT_TRUE(call);
    json j = json::parse(text);
    EXPECT_EQ(call->target, j["target"].get<std::string>());
    EXPECT_EQ(call->name, j["name"].get<std::string>());
    EXPECT_EQ(call->args, (j.contains("args") ? j["args"] : json::array()).dump());
  }
}

TEST(PlainCall, LeavesEverythingElseToTheFullReading) {
  const std::string refused[] = {
      "",
      "not json",
      "[1,2]",
      R"({"op":"ping"})",
      R"({"op":"call","target":"others"})",                    // no name
      R"({"op":"call","name":"M"})",                           // no target
      R"({"op":"call","target":7,"name":"M"})",                // a target of the wrong kind
      R"({"op":"call","target":"all","name":"M","args":{}})",  // args not a list
      R"({"op":"call","target":"all","name":"M","args":[1,2})",
      R"({"op":"call","target":"all","name":"M","args":[1]} x)",
      R"({"op":"call","target":"all","name":"M","args":[1]},)",
      R"({"op":"call","target":"all","name":"M","args":[1],})",
      R"({"op":"call","target":"all","name":"M","bad":[1,}})",   // invalid elsewhere
      R"({"op":"call","op":"call","target":"all","name":"M"})",  // a key twice
      R"({"op":"call","target":"all","target":"others","name":"M"})",
      R"({"op":"call","target":"all","name":"M","args":[1],"args":[2]})",
      // Forms the full reading writes back differently.
      R"({"op":"call","target":"all","name":"M","args":[1, 2]})",
      R"({"op":"call","target":"all","name":"M","args":[1.5]})",
      R"({"op":"call","target":"all","name":"M","args":[1e3]})",
      R"({"op":"call","target":"all","name":"M","args":[-0]})",
      R"({"op":"call","target":"all","name":"M","args":[01]})",
      R"({"op":"call","target":"all","name":"M","args":[12345678901234567890]})",
      R"({"op":"call","target":"all","name":"M","args":[-9223372036854775809]})",
      R"({"op":"call","target":"all","name":"M","args":["\u0041"]})",
      R"({"op":"call","target":"all","name":"M\n","args":[]})",
      "{\"op\":\"call\",\"target\":\"all\",\"name\":\"M\",\"args\":[\"\xc3\xa9\"]}",
      R"({"op":"call","target":"all","name":"M","args":[{"b":1,"a":2}]})",
      R"({"op":"call","target":"all","name":"M","args":[{"a":1,"a":2}]})",
      R"({"op":"call","target":"all","name":"M","args":[tru]})",
      "\xEF\xBB\xBF{\"op\":\"call\",\"target\":\"all\",\"name\":\"M\"}",
      R"({"op":"call","target":"all","name":"M","args":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
  };
  for (const auto& text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(readPlainCall(text));
  }
}

}  // namespace
}  // namespace roomservice
