// Request bodies byte for byte, result texts, time-outs, version decisions and key settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/wire_words.h"
#include "framework/game_protocol.h"
#include "tests/framework/lobby_fixture.h"

namespace {

// context holds raw pointers to line and lobby, so it is valid only while the fixture lives; SetUp
// stores an entry in which user 1002 sits in chair 1, so the builders can find the own record.
struct ProtocolFixture : ::testing::Test {
  LobbyCommandLine line;
  LobbyData lobby;
  RequestContext context;
  void SetUp() override {
    line.gameId = 7;
    line.lobbyNumber = 55;
    line.userId = 1002;
    line.table = 3;
    line.chair = 1;
    UserRecord me = User(1002, 1, "south");
    // These four values are read back from the record at offsets 4, 60, 64 and 68.
    me.status = 0x1234;
    me.score = 900;
    me.silver = 5000;
    me.enterValue = 77;
    auto entry = Entry({User(1001, 0, "east"), me}, {User(2001, 5, "watcher", "", 1)});
    auto put = [&entry](size_t at, int32_t v) { std::memcpy(&entry[at], &v, 4); };
    // Each of six words holds its own offset as its value, so the expected list shows which source
    // word landed where: 296 goes to record offset 80 and 292 to 84, in swapped order.
    for (size_t at : {292, 296, 304, 308, 312, 316}) put(at, int32_t(at));
    // StoreTableEntry returns 1 only when the entry matches user 1002, chair 1, look-on 0; the
    // ASSERT stops SetUp before context is pointed at empty data.
    ASSERT_EQ(lobby.StoreTableEntry(entry.data(), entry.size(), {1002, 1, 0}), 1);
    context.line = &line;
    context.lobby = &lobby;
    context.machineId = "0123456789abcdef0123456789abcdefXYZ";  // longer than the field
    context.quickCatch = 1;
  }
};

TEST_F(ProtocolFixture, EnterGameRecordCarriesOwnRecordLineAndTableWords) {
  EnterGameRecord r;
  ASSERT_TRUE(FillEnterGameRecord(context, &r));
  // Pairs of byte offset and expected word: user, status, game id, lobby number, table and chair
  // first, then score, silver and enter value at 60 to 68, the entry's flags word 0x4000 at 76,
  // and the six table words from 80 on.
  const int32_t expected[][2] = {{0, 1002}, {4, 0x1234}, {8, 7},     {12, 55},  {16, 3},   {20, 1},
                                 {56, 0},   {60, 900},   {64, 5000}, {68, 77},  {72, 1},   {76, 0x4000},
                                 {80, 296}, {84, 292},   {88, 304},  {92, 308}, {96, 312}, {100, 316}};
  for (auto& e : expected) EXPECT_EQ(WordAt(r.data(), e[0]), e[1]) << "offset " << e[0];
  // The machine id field runs from 24 to 55, 32 bytes, so the 35-character id keeps its first 31
  // bytes and a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&r[24])), context.machineId.substr(0, 31));
  // Every byte from 104 on is zero; comparing against 104 zeros also fixes the record at 208
  // bytes.
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 104, r.end()), std::vector<uint8_t>(104, 0));
}

TEST_F(ProtocolFixture, EnterGameRecordNeedsTheOwnRecord) {
  // A command-line user absent from the entry makes the lookup fail; the 0xAB fill proves nothing
  // is written on failure.
  line.userId = 4242;
  EnterGameRecord r;
  r.fill(0xAB);
  EXPECT_FALSE(FillEnterGameRecord(context, &r));
  EXPECT_EQ(r[0], 0xAB);  // untouched
}

TEST_F(ProtocolFixture, LeaveTableBodyForSelfAndForAnother) {
  for (int other : {0, 1}) {
    // other 0 is the own user in chair 1, other 1 the seated user 1001 in chair 0; the fifth word
    // is the flag itself and the last three always come from the command line: table 3, chair 1,
    // user 1002.
    const int user = other ? 1001 : 1002, chair = other ? 0 : 1;
    LeaveTableBody b = BuildLeaveTableBody(context, user, chair);
    const int32_t expected[] = {user, 55, 3, chair, other, 3, 1, 1002};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(WordAt(b.data(), 4 * i), expected[i]) << "word " << i;
    // The machine id at 32 keeps 31 bytes, and the field's last byte is zero.
    EXPECT_EQ(b[32 + 31], 0);
    EXPECT_EQ(std::memcmp(&b[32], context.machineId.data(), 31), 0);
  }
}

TEST_F(ProtocolFixture, ChatTextIsCutTo61BytesAtACharacterBoundary) {
  // An 80-byte text keeps 61 bytes, and the builder puts a terminator after them, which ends the
  // string read here.
  ChatBody b = BuildChatBody(context, std::string(80, 'a'));
  EXPECT_EQ(WordAt(b.data(), 0), 1002);
  EXPECT_EQ(WordAt(b.data(), 4), 55);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[kChatTextAt])), std::string(61, 'a'));
  // 60 single bytes then a double-byte character: the character does not fit and goes whole.
  ChatBody c = BuildChatBody(context, std::string(60, 'b') + "中");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&c[kChatTextAt])), std::string(60, 'b'));
}

TEST_F(ProtocolFixture, CallPlayerSendsTheChairOrMinusOne) {
  // A watcher found in the lobby data sends its chair 5 at offset 20; an unknown user 9999 is
  // still sent at 16, with -1 where the chair goes.
  EXPECT_EQ(WordAt(BuildCallPlayerBody(context, 2001).data(), 20), 5);
  CallPlayerBody b = BuildCallPlayerBody(context, 9999);
  EXPECT_EQ(WordAt(b.data(), 12), 1);
  EXPECT_EQ(WordAt(b.data(), 16), 9999);
  EXPECT_EQ(WordAt(b.data(), 20), -1);
}

TEST_F(ProtocolFixture, IdentityRequestAndCode201180) {
  IdentityRequest r = BuildIdentityRequest(line);
  // Only the first four words carry command-line values (user, lobby number, table, chair); the
  // other four stay zero.
  const int32_t identity[] = {1002, 55, 3, 1, 0, 0, 0, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(WordAt(r.data(), 4 * i), identity[i]);
  // The value passed in lands at offset 16, negative numbers included.
  EXPECT_EQ(WordAt(BuildCode201180Body(line, -8).data(), 16), -8);
}

TEST(GameProtocol, ResultTextsAndTimeouts) {
  EXPECT_STREQ(ResultCodeText(RC_TIMEOUT), "请求处理超时。");
  EXPECT_STREQ(ResultCodeText(RC_ENTER_FAILED_2), "进入游戏失败，请重新开始。");
  EXPECT_STREQ(ResultCodeText(RC_GAME_NOT_READY), "游戏还没有准备好,请稍候再旁观。");
  // Codes without a text, an unknown 12345 among them, give null, so callers show nothing for
  // them.
  for (int silent : std::vector<int>{RC_OK, RC_FAILED, RC_ENTERED, RC_GAME_RUNNING, 12345})
    EXPECT_EQ(ResultCodeText(silent), nullptr) << silent;
  EXPECT_EQ(ReplyTimeoutSeconds(GM_ENTER_GAME), 30);
  EXPECT_EQ(ReplyTimeoutSeconds(GM_CHECK_VERSION), 15);
  EXPECT_EQ(ReplyTimeoutSeconds(GM_ASK_GAME_RUNNING), 5);
  EXPECT_EQ(ReplyTimeoutSeconds(GM_GET_TABLE_STATE), 10);
  // The hello length counts its closing zero, which is why one is appended before comparing.
  EXPECT_EQ(std::string(kGameHello, kGameHelloLength), std::string("Hello! Quendaltrove.") + '\0');
}

TEST(GameProtocol, VersionDecisions) {
  // The client version passed to DecideVersion is 1.0: an equal version is accepted, a higher
  // major asks for the new major, a higher minor under the same major asks for the new minor, and
  // a lower major gives the same text as a server that is behind.
  struct Case {
    int major, minor;
    bool accepted;
    const char* text;
    bool setsMajor, setsMinor;
  } cases[] = {
      {1, 0, true, "", false, false},
      {2, 0, false, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", true, false},
      {0, 5, false, "服务正在更新中，请稍候再试。", false, false},
      {1, 3, false, "您的游戏程序需要更新。", false, true},
  };
  for (const Case& c : cases) {
    // Major goes in the first four bytes and minor in the next four; the other 20 stay zero.
    uint8_t payload[28] = {};
    std::memcpy(payload, &c.major, 4);
    std::memcpy(payload + 4, &c.minor, 4);
    VersionDecision d = DecideVersion(payload, sizeof payload, 1, 0);
    EXPECT_EQ(d.accepted, c.accepted) << c.major << "." << c.minor;
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.setsMajor, c.setsMajor);
    EXPECT_EQ(d.setsMinor, c.setsMinor);
    // requiredMajor and requiredMinor are checked only in the cases that set them.
    if (c.setsMajor) {
      EXPECT_EQ(d.requiredMajor, c.major);
    }
    if (c.setsMinor) {
      EXPECT_EQ(d.requiredMinor, c.minor);
    }
  }
  // Same major, lower minor: the server is behind.
  uint8_t behind[8] = {2, 0, 0, 0, 1, 0, 0, 0};
  // The little-endian words read 2 and 1, so server 2.1 against client 2.4 is a lower minor under
  // the same major.
  EXPECT_EQ(DecideVersion(behind, 8, 2, 4).text, "服务正在更新中，请稍候再试。");
  // No payload or a short one: busy.
  EXPECT_EQ(DecideVersion(nullptr, 0, 1, 0).text, kTextServerBusy);
  // Seven bytes, one short of the two words, is refused like a missing payload.
  EXPECT_FALSE(DecideVersion(behind, 7, 1, 0).accepted);
}

TEST(GameProtocol, KeysFromSettings) {
  Key128 key;
  ASSERT_TRUE(ParseKey128(kDefaultServerKey, &key));
  EXPECT_EQ(key[0], 0x9e);
  EXPECT_EQ(key[15], 0x3e);
  // Surrounding blanks and upper-case digits are accepted; the bad inputs are empty, 31 digits, a
  // non-hex digit and 34 digits.
  EXPECT_TRUE(ParseKey128("  5CA177E03B92D4086F1EC349B72A85F6 ", &key));
  EXPECT_EQ(key[1], 0xa1);
  for (const char* bad : {"", "5ca177e03b92d4086f1ec349b72a85f", "5ca177e03b92d4086f1ec349b72a85fz",
                          "5ca177e03b92d4086f1ec349b72a85f600"})
    EXPECT_FALSE(ParseKey128(bad, &key)) << bad;
  // KeyFromSetting falls back to the given default when the setting does not parse and uses the
  // setting when it does.
  EXPECT_EQ(KeyFromSetting("garbage", kDefaultLobbyKey)[0], 0x5c);
  EXPECT_EQ(KeyFromSetting("00112233445566778899aabbccddeeff", kDefaultLobbyKey)[15], 0xff);
}

}  // namespace

#include "framework/lobby_cipher.h"

namespace {

TEST(LobbyCipher, RoundTripsPayloadsOfEveryTailLength) {
  const Key128 key = KeyFromSetting("", kDefaultLobbyKey);
  // Sizes are one byte, one short of a block, a whole block, one over, and 620 plus 640 = 1260
  // bytes; since the sealed size is larger even for 16 bytes, whole blocks also gain padding.
  for (size_t size : {1u, 15u, 16u, 17u, 620u + 2 * 320u}) {
    std::vector<uint8_t> plain(size);
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 1);
    std::vector<uint8_t> sealed = EncryptLobbyPayload(key, plain.data(), plain.size());
    EXPECT_EQ(sealed.size() % 16, 0u) << size;
    EXPECT_GT(sealed.size(), size);
    // Decrypting returns the full padded length, so only the first size bytes are compared with
    // the plaintext.
    std::vector<uint8_t> opened = DecryptLobbyPayload(key, sealed.data(), sealed.size());
    ASSERT_EQ(opened.size(), sealed.size());
    EXPECT_EQ(std::vector<uint8_t>(opened.begin(), opened.begin() + size), plain) << size;
  }
  // A sender's size that is not whole blocks still decrypts into a whole-block buffer.
  std::vector<uint8_t> odd(21, 0x5A);
  EXPECT_EQ(DecryptLobbyPayload(key, odd.data(), odd.size()).size(), 21u);
}

// Bytes 0..31 under the default lobby key, from `openssl enc -aes-128-ecb -nopad`: the link
// speaks the standard cipher, block by block.
TEST(LobbyCipher, MatchesTheStandardCipherUnderTheLobbyKey) {
  // Plaintext bytes 0 to 31 make exactly two blocks; decrypting just those 32 sealed bytes gives
  // the plaintext back with nothing stripped.
  const Key128 key = KeyFromSetting("", kDefaultLobbyKey);
  std::vector<uint8_t> plain(32);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> known = {0xaa, 0xeb, 0xa7, 0x82, 0x12, 0x9c, 0xff, 0x3f, 0xa2, 0x0a, 0x75,
                                      0x3d, 0x52, 0x97, 0xc0, 0x07, 0x07, 0x67, 0x12, 0xb1, 0xc6, 0x7e,
                                      0xe6, 0xa0, 0xe8, 0x30, 0x57, 0x86, 0x07, 0xc1, 0xb4, 0xb8};
  const std::vector<uint8_t> sealed = EncryptLobbyPayload(key, plain.data(), plain.size());
  ASSERT_GE(sealed.size(), known.size());
  EXPECT_EQ(std::vector<uint8_t>(sealed.begin(), sealed.begin() + 32), known);
  EXPECT_EQ(DecryptLobbyPayload(key, known.data(), known.size()), plain);
}

}  // namespace
