// The practice server end to end over loopback: the hello, the session requests and their
// replies, notifications on command and the record of decoded requests.
#include "tests/programs/practice_client.h"

namespace {

using namespace practice_test;

TEST_F(PracticeServerTest, AnswersTheSessionRequests) {
  config_.versionMajor = 2;
  config_.versionMinor = 3;
  Start(config_);
  Client c(server_->Port(), server_->Config());
  Received version = Ask(c, 201001, {});
  EXPECT_EQ(version.type, kKrnRecordTypeReply);
  EXPECT_EQ(version.code, 10);
  ASSERT_EQ(version.payload.size(), 28u);
  EXPECT_EQ(KrnLoad32(version.payload.data()), 2);
  EXPECT_EQ(KrnLoad32(version.payload.data() + 4), 3);

  Received enter = Ask(c, 200110, std::vector<uint8_t>(208, 1));
  EXPECT_EQ(enter.code, 200500);
  EXPECT_TRUE(enter.payload.empty());
  EXPECT_EQ(Ask(c, 200110, std::vector<uint8_t>(12, 1)).code, 1010);  // not an enter record

  Received state = Ask(c, 201140, std::vector<uint8_t>(32, 0));
  EXPECT_EQ(state.code, 10);
  ASSERT_EQ(state.payload.size(), 5048u);
  EXPECT_EQ(KrnLoad32(state.payload.data() + 400), 100);
  EXPECT_EQ(Ask(c, 201130, std::vector<uint8_t>(32, 0)).code, 10100);  // no game running
  EXPECT_EQ(Ask(c, 999, {}).code, 10000);
}

TEST_F(PracticeServerTest, SettingsChangeTheAnswers) {
  Start(config_);
  EXPECT_EQ(Command("set running 1"), "ok");
  EXPECT_EQ(Command("set state 1"), "ok");
  EXPECT_EQ(Command("set nonsense 1"), "error");
  Client c(server_->Port(), server_->Config());
  EXPECT_EQ(Ask(c, 201130, std::vector<uint8_t>(32, 0)).code, 210030);
  EXPECT_EQ(Ask(c, 200110, std::vector<uint8_t>(208, 0)).payload.size(), 5048u);
}

// A client shows its own chat line, call and start itself: they go to the other clients, and
// to the sender too only when the server is told to echo them.
TEST_F(PracticeServerTest, ChatCallsAndStartsGoToTheOtherClientsAndNotificationsOnCommand) {
  Start(config_);
  Client a(server_->Port(), server_->Config()), b(server_->Port(), server_->Config());
  Ask(a, 201001, {});  // both sessions are up before the chat
  Ask(b, 201001, {});
  std::vector<uint8_t> chat(128, 0);
  chat[48] = 'h';
  for (int code : {201210, 201200, 201160}) {
    a.Request(code, chat, false);
    Received r = b.Next();
    EXPECT_EQ(r.type, kKrnRecordTypeMessage);
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.payload, chat);
  }
  EXPECT_EQ(Command("notify 211110 e9030000"), "ok");
  for (Client* c : {&a, &b}) {
    Received silver = c->Next();
    EXPECT_EQ(silver.code, 211110) << "the sender heard his own";
    EXPECT_EQ(KrnLoad32(silver.payload.data()), 1001);
  }
  EXPECT_EQ(Command("notify 211110 e9z3"), "error");
  EXPECT_EQ(Command("set echo 1"), "ok");
  a.Request(201210, chat, false);
  for (Client* c : {&a, &b}) EXPECT_EQ(c->Next().code, 201210);
}

// A dropped link first gets what was queued for it, here more than the socket takes at once
// from a client that is not reading yet.
TEST_F(PracticeServerTest, ADroppedLinkGetsWhatWasQueuedForIt) {
  config_.maxUnsentBytes = 0;
  Start(config_);
  Client c(server_->Port(), server_->Config());
  Ask(c, 201001, {});
  const std::string payload = ToHex(std::vector<uint8_t>(32 * 1024, 0x5a));
  constexpr int kNotices = 200;
  for (int i = 0; i < kNotices; ++i) ASSERT_EQ(Command("notify 211110 " + payload), "ok");
  ASSERT_EQ(Command("drop"), "ok");
  int got = 0;
  for (Received r; (r = c.Next()).type != 0; ++got) EXPECT_EQ(r.payload.size(), 32u * 1024) << got;
  EXPECT_EQ(got, kNotices);
  EXPECT_TRUE(c.WaitClosed());
}

TEST_F(PracticeServerTest, RecordsEveryDecodedRequest) {
  Start(config_);
  {
    Client c(server_->Port(), server_->Config());
    Ask(c, 201001, {});
    c.Request(201120, {1, 2, 3, 4}, false);
    Ask(c, 201001, {});  // the leave request was handled before this reply
  }
  const std::string text = RecordText();
  EXPECT_NE(text.find("session=1 hello=48656c6c6f21205175656e64616c74726f76652e00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("session=1 code=201001 wait=1 length=0 body=\n"), std::string::npos) << text;
  EXPECT_NE(text.find("session=1 code=201120 wait=0 length=4 body=01020304\n"), std::string::npos) << text;
}

TEST_F(PracticeServerTest, ClosesASessionWhoseMessagesDoNotDecode) {
  Start(config_);
  PracticeConfig otherKey = server_->Config();
  FromHex("00112233445566778899aabbccddeeff", &otherKey.key);
  Client wrong(server_->Port(), otherKey);
  wrong.Request(201001, {}, true);
  wrong.ExpectReply();
  EXPECT_EQ(wrong.Next().type, 0);  // the link closes: no reply, no waiting for one
  EXPECT_NE(RecordText().find("session=1 closed: a message does not decode with the server's key"), std::string::npos)
      << RecordText();
  Client right(server_->Port(), server_->Config());  // the server goes on serving others
  EXPECT_EQ(Ask(right, 201001, {}).code, 10);
}

}  // namespace
