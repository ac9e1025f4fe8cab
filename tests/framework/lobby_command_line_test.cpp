/*
 * Checks how the lobby's command line is recognised, read and written back out.
 * HasLobbyCommandLine decides from the count of pipe-separated fields whether the lobby started
 * the program, and ParseLobbyCommandLine fills a LobbyCommandLine with a default port.
 * FormatRelaunchCommandLine and BuildRunSelfCommandLine write a line for starting the program
 * again, and the relaunch test feeds the formatted text back to the parser, so format and parse
 * must agree on quoting, field order and numbers above 2^31.
 */
#include "framework/lobby_start.h"

#include <gtest/gtest.h>

// Fields are counted inside optional surrounding quotes; a program path or a lone quote never has
// nine, while eight pipes give nine fields even when every field is empty.
TEST(LobbyCommandLine, NeedsNineFields) {
  struct Case {
    const char* line;
    bool lobby;
  } cases[] = {
      {nullptr, false},
      {"", false},
      {"\"\"", false},
      {"velka.exe", false},
      {"\"C:\\Games\\velka.exe\"", false},
      {"1|host|2|3|4|5|6|7", false},                     // eight fields
      {"1|host|2|3|4|5|6|7|0", true},                    // nine
      {"\"1|host|2|3|4|5|6|7|0|0|title|22386\"", true},  // quoted, twelve
      {"||||||||", true},                                // nine empty fields still count
      {"\"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasLobbyCommandLine(c.line), c.lobby) << (c.line ? c.line : "(null)");
}

#include "framework/lobby_command_line.h"

// Fields one to nine are the same in every case; the port is the twelfth field, and the default
// 22386 passed in is used when the line has only nine fields or that field is 0. Fields after the
// twelfth are ignored.
TEST(LobbyCommandLine, StoresTheFieldsWithTheDefaultPortWhenNoneOrZero) {
  struct Case {
    const char* line;
    int port;
    const char* title;
  } cases[] = {
      {"\"7|game.example|42|655360|9|1001|3|2|0\"", 22386, ""},                 // exactly nine
      {"\"7|game.example|42|655360|9|1001|3|2|0|1|第3桌|0\"", 22386, "第3桌"},  // port 0
      {"7|game.example|42|655360|9|1001|3|2|0|1|t|21386", 21386, "t"},          // unquoted
      {"\"7|game.example|42|655360|9|1001|3|2|0|1||23000|extra\"", 23000, ""},
  };
  for (const Case& c : cases) {
    LobbyCommandLine line;
    ASSERT_TRUE(ParseLobbyCommandLine(c.line, 22386, &line)) << c.line;
    EXPECT_EQ(line.gameId, 7);
    EXPECT_EQ(line.serverHost, "game.example");
    EXPECT_EQ(line.lobbyNumber, 42);
    EXPECT_EQ(line.lobbyWindow, 655360u);
    EXPECT_EQ(line.lobbyWord, 9);
    EXPECT_EQ(line.userId, 1001);
    EXPECT_EQ(line.table, 3);
    EXPECT_EQ(line.chair, 2);
    EXPECT_EQ(line.lookOn, 0);
    EXPECT_EQ(line.port, c.port) << c.line;
    EXPECT_EQ(line.title, c.title) << c.line;
  }
}

TEST(LobbyCommandLine, RefusesShortLinesAndCutsLongHostsAndTitles) {
  LobbyCommandLine line;
  line.userId = 5;
  // Eight fields are refused; the userId set to 5 beforehand shows a refusal writes nothing to the
  // output.
  EXPECT_FALSE(ParseLobbyCommandLine("\"1|h|2|3|4|5|6|7\"", 1, &line));
  EXPECT_FALSE(ParseLobbyCommandLine(nullptr, 1, &line));
  EXPECT_EQ(line.userId, 5);  // untouched on refusal
  // The host keeps its first 31 characters: the program still starts, and the connect to
  // that name fails with its text and the closing notice to the lobby.
  const std::string longHost = std::string(31, 'h') + ".example.com";
  std::string title(200, 't');
  // The 200-character title is kept to 127 characters, and the ninth field 1 is read as lookOn.
  ASSERT_TRUE(ParseLobbyCommandLine(("1|" + longHost + "|2|3|4|5|6|7|1|0|" + title).c_str(), 1, &line));
  EXPECT_EQ(line.serverHost, std::string(31, 'h'));
  EXPECT_EQ(line.title.size(), 127u);
  EXPECT_EQ(line.lookOn, 1);
  ASSERT_TRUE(ParseLobbyCommandLine("1|h|2|4294967295|4|99999999999|6|7|0", 1, &line));
  EXPECT_EQ(line.lobbyWindow, 0xFFFFFFFFu);  // large handles and numbers keep their low 32 bits
}

TEST(LobbyCommandLine, RelaunchLineReadsBackAsTheSameTableWithLookOnCleared) {
  LobbyCommandLine line;
  line.gameId = 66;
  line.serverHost = "game.example.com";
  line.lobbyNumber = 77;
  // 0x80001234 is 2147488308, and 2147488308 - 4294967296 = -2147478988, the number in the
  // expected text.
  line.lobbyWindow = 0x80001234u;  // above 2^31: written as a negative number
  line.lobbyWord = 5;
  line.userId = 1002;
  line.table = 3;
  line.chair = 1;
  line.lookOn = 1;
  line.title = "练习桌 一";
  line.port = 22386;
  std::string text;
  ASSERT_TRUE(FormatRelaunchCommandLine(line, &text));
  // The ninth field is written as 0 whatever lookOn was, so the parsed line has lookOn 0; the
  // tenth field is 1, and the port field present in the text overrides the default 21386.
  EXPECT_EQ(text, "\"66|game.example.com|77|-2147478988|5|1002|3|1|0|1|练习桌 一|22386\"");
  LobbyCommandLine back;
  ASSERT_TRUE(ParseLobbyCommandLine(text.c_str(), 21386, &back));
  EXPECT_EQ(back.lobbyWindow, line.lobbyWindow);
  EXPECT_EQ(back.title, line.title);
  EXPECT_EQ(back.port, 22386);
  EXPECT_EQ(back.lookOn, 0);
  EXPECT_EQ(LobbyCommandLineFields(text.c_str())[9], "1");
}

TEST(LobbyCommandLine, RelaunchRefusesTextsThatWouldChangeTheLine) {
  // Each text holds a pipe, a quote, a line break or a tab, any of which would split or end a
  // field; formatting is refused for the title and for the host, and text is left as it was.
  for (const char* title : {"a|b", "a\"b", "a\r\nb", "a\tb"}) {
    LobbyCommandLine line;
    line.serverHost = "h";
    line.title = title;
    std::string text = "unchanged";
    EXPECT_FALSE(FormatRelaunchCommandLine(line, &text)) << title;
    EXPECT_EQ(text, "unchanged");
    line.title = "t";
    line.serverHost = title;
    EXPECT_FALSE(FormatRelaunchCommandLine(line, &text)) << title;
  }
}

TEST(LobbyCommandLine, RunSelfQuotesTheProgramAndKeepsToTheLimit) {
  std::string text;
  // The program path is quoted because it can contain blanks, then one blank and the argument as
  // given.
  ASSERT_TRUE(BuildRunSelfCommandLine("C:\\Program Files\\game\\velka.exe", "\"1|h|2\"", &text));
  EXPECT_EQ(text, "\"C:\\Program Files\\game\\velka.exe\" \"1|h|2\"");
  const std::string exe = "C:\\g\\velka.exe";  // 14 characters, quoted and a blank: 17
  // 17 + 1006 = 1023 characters is accepted and one more is refused, so 1023 is the limit.
  EXPECT_TRUE(BuildRunSelfCommandLine(exe, std::string(1023 - 17, 'a'), &text));
  EXPECT_EQ(text.size(), 1023u);
  EXPECT_FALSE(BuildRunSelfCommandLine(exe, std::string(1024 - 17, 'a'), &text));
  // A path holding a quote, an argument with a line break and an empty path are all refused.
  EXPECT_FALSE(BuildRunSelfCommandLine("C:\\a\" evil.exe \"", "x", &text));
  EXPECT_FALSE(BuildRunSelfCommandLine(exe, "x\ny", &text));
  EXPECT_FALSE(BuildRunSelfCommandLine("", "x", &text));
}
