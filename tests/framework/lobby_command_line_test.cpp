#include "framework/lobby_start.h"

#include <gtest/gtest.h>

TEST(LobbyCommandLine, NeedsNineFields) {
  struct Case { const char* line; bool lobby; } cases[] = {
    {nullptr, false},
    {"", false},
    {"\"\"", false},
    {"velka.exe", false},
    {"\"C:\\Games\\velka.exe\"", false},
    {"1|host|2|3|4|5|6|7", false},                       // eight fields
    {"1|host|2|3|4|5|6|7|0", true},                      // nine
    {"\"1|host|2|3|4|5|6|7|0|0|title|22386\"", true},    // quoted, twelve
    {"||||||||", true},                                  // nine empty fields still count
    {"\"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasLobbyCommandLine(c.line), c.lobby) << (c.line ? c.line : "(null)");
}
