// Player names: which characters a name may hold, under which form names are unique, and
// names stored before these rules.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "services/game-server/player_name.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Runs isPlayerName over a table of names, each with a label that a failure prints.
TEST(PlayerName, CharacterClasses) {
  struct Case {
    const char* what;
    std::string name;
    bool accepted;
  };
  // The control character case joins two literals because a hex escape takes in all hex digits
  // after it, and "c" and "d" are such digits. The last four cases are raw malformed bytes: 0xff
  // begins no sequence, c0 af is a slash stretched to two bytes, ed a0 80 encodes the surrogate
  // U+D800, and c3 lacks its second byte.
  const std::vector<Case> cases = {
      {"ASCII letters and digits", "John42", true},
      {"precomposed accent", "Zo\u00eb", true},
      {"combining accent", "Zoe\u0308", true},
      {"Cyrillic", "\u0418\u0432\u0430\u043d", true},
      {"CJK", "\u738b\u5c0f\u660e", true},
      {"Devanagari with vowel sign (Mc)", "\u0915\u093e", true},
      {"Arabic-Indic digits", "\u0661\u0662", true},
      {"right-to-left override U+202E", "ab\u202ecd", false},
      {"left-to-right mark U+200E", "ab\u200ecd", false},
      {"bidi isolate U+2066", "ab\u2066cd", false},
      {"zero-width space U+200B", "ab\u200bcd", false},
      {"zero-width joiner U+200D", "ab\u200dcd", false},
      {"byte order mark U+FEFF", "\ufeffJohn", false},
      {"line separator U+2028", "ab\u2028cd", false},
      {"paragraph separator U+2029", "ab\u2029cd", false},
      {"next line U+0085 (C1 control)", "ab\u0085cd", false},
      {"C0 control", std::string("ab\x01") + "cd", false},
      {"no-break space U+00A0", "ab\u00a0cd", false},
      {"ideographic space U+3000", "ab\u3000cd", false},
      {"soft hyphen U+00AD", "ab\u00adcd", false},
      {"combining grapheme joiner U+034F (ignorable mark)", "ab\u034fcd", false},
      {"Hangul filler U+3164 (ignorable letter)", "\u3164", false},
      {"private use U+E000", "ab\ue000", false},
      {"unassigned U+0378", "ab\u0378", false},
      {"mark with no base", "\u0308abc", false},
      {"symbol", "ab\u2605", false},
      {"punctuation", "ab\u00bfcd", false},
      {"ASCII separator", "a/b", false},
      {"space", "a b", false},
      {"empty", "", false},
      {"over 32 bytes", std::string(33, 'x'), false},
      {"32 bytes", std::string(32, 'x'), true},
      {"invalid UTF-8", "bad\xff", false},
      {"overlong encoding", "a\xc0\xaf", false},
      {"encoded surrogate", "a\xed\xa0\x80", false},
      {"cut sequence", "a\xc3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPlayerName(c.name), c.accepted) << c.what;
}

// Compares the two keys with each other instead of with a fixed text, so the test states which
// names collide and not how a key is spelled.
TEST(PlayerName, KeyJoinsNormalisationAndCasePairs) {
  struct Pair {
    const char* what;
    std::string a, b;
    bool same;
  };
  // Some pairs need more than lower-casing: the final sigma must meet the ordinary one, and the
  // sharp s becomes two letters, so "Straße" and "STRASSE" share a key although their lengths
  // differ.
  const std::vector<Pair> pairs = {
      {"NFC and NFD", "Zo\u00eb", "Zoe\u0308", true},
      {"ASCII case", "JOHN", "john", true},
      {"accented upper and lower", "ZO\u00cb", "zo\u00eb", true},
      {"accented upper NFD and lower NFC", "ZOE\u0308", "zo\u00eb", true},
      {"Cyrillic case", "\u0418\u0412\u0410\u041d", "\u0438\u0432\u0430\u043d", true},
      {"Greek final sigma", "\u03a3\u039f\u03a3", "\u03c3\u03bf\u03c2", true},
      {"sharp s folds to ss", "Stra\u00dfe", "STRASSE", true},
      {"Angstrom sign and A with ring", "\u212b", "\u00c5", true},
      {"different accents stay apart", "Zo\u00eb", "Zo\u00e9", false},
      {"accent and none stay apart", "Zoe", "Zo\u00eb", false},
  };
  for (const auto& p : pairs) EXPECT_EQ(nameKey(p.a) == nameKey(p.b), p.same) << p.what;
}

TEST(PlayerName, RegistrationIsUniqueUnderTheKey) {
  TestServer t;
  t.registerPlayer("Zo\u00eb");  // precomposed
  // Fetches a new key for each attempt, since a request key is good for one use.
  auto answerFor = [&](const std::string& name) {
    std::string key = t.get("/quorlin_php/crypt_key.php");
    return t.get(t.sign("/quorlin_php/register.php?id_device=abcdefghij12345&name=" + name, key));
  };
  EXPECT_EQ(answerFor("Zoe\u0308"), "userAlreadyInUse");  // e + combining diaeresis
  EXPECT_EQ(answerFor("ZO\u00cb"), "userAlreadyInUse");
  // The override is refused as a bad name, with "-3", and not as a name already taken.
  EXPECT_EQ(answerFor("Zo\u202e"), "-3");  // with a right-to-left override
  // A different accent gives a different key, so this name must not count as taken.
  EXPECT_NE(answerFor("Zo\u00e9"), "userAlreadyInUse");
}

// A database whose names were keyed by ASCII lower case: on opening, the keys move to the
// new form; of two names that now share a key, both stay readable and the name stays taken.
TEST(PlayerName, StoredNamesSurviveTheNewKeys) {
  TestServer t;
  auto precomposed = t.registerPlayer("Zo\u00eb");
  auto upper = t.registerPlayer("ANNA");
  auto dbPath = std::filesystem::path(t.config().dataDir) / t.config().database;
  sqlite3* raw = nullptr;
  // A second, direct connection to the server's database file, used to rewrite the rows behind the
  // storage layer's back.
  ASSERT_EQ(sqlite3_open(dbPath.string().c_str(), &raw), SQLITE_OK);
  // Back to the first schema: old keys, and a decomposed twin that the old rules allowed.
  std::string twin = "INSERT INTO accounts SELECT NULL,device,'Zoe\xcc\x88','zoe\xcc\x88'," +
                     std::string("collection,collection_foil,deck0,deck1,mail,fb_id,push_id,") +
                     "country,elo,gold,gem,dust,total_match,total_wins,wheel_wins,card_b," +
                     "card_rare,card_epic,card_foil,evo,dest,max_l,starter_pack,fb_shared," +
                     "mining,pick,arenas,arena_best_pos,chest_count,daily_index,chest_credits," +
                     "last_wheel,last_daily,last_match,created,is_bot,c0_status,c0_type," +
                     "c0_end,c1_status,c1_type,c1_end,c2_status,c2_type,c2_end,c3_status," +
                     "c3_type,c3_end,redeemed,pending_kind,pending_enemy,pending_elo_before," +
                     "pending_arena FROM accounts WHERE id=" + std::to_string(precomposed);
  // The built-in lower() changes ASCII letters only, so "ANNA" gets the key "anna" while the
  // precomposed "ë" stays as it is. The twin copies the first account's row, with NULL as the id
  // so that SQLite assigns a new one, and with its own name and old key. Setting user_version back
  // to 1 makes the next opening treat the file as the first schema.
  for (const std::string& sql : {std::string("UPDATE accounts SET name_key=lower(name)"), twin,
                                 std::string("PRAGMA user_version=1")})
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  auto twinId = static_cast<std::int32_t>(sqlite3_last_insert_rowid(raw));
  sqlite3_close(raw);

  std::string error;
  // Opening the file is what moves the keys to the new form, so the checks below see the result of
  // that step.
  auto storage = openSqliteStorage(dbPath.string(), &error, 1);
  ASSERT_TRUE(storage) << error;
  storage->write([&](StorageSession& s) {
    // The lower-case precomposed spelling finds the account registered first, not the twin,
    // although both names now lead to this key.
    EXPECT_EQ(s.accountByName("zo\xc3\xab"), precomposed);
    // This key is the same under the old rule and the new one, so the account must still be found.
    EXPECT_EQ(s.accountByName("anna"), upper);
    // The twin can no longer be reached by name, so it is read by its id; its name must keep the
    // decomposed bytes it was stored with.
    auto p = s.profile(twinId);
    EXPECT_TRUE(p && p->name == "Zoe\xcc\x88");
    // The twin keeps saving although its name's new key is held by another account.
    p->gold = 77;
    s.updateProfile(*p);
    EXPECT_EQ(s.profile(twinId)->gold, 77);
    return true;
  });
}

}  // namespace
}  // namespace gameserver::testing
