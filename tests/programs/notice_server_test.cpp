/*
 * Tests the notice server's HTTP helpers. NoticeRequestPath takes the path from a complete GET
 * request line. NoticeFileFor maps only paths under notify/game naming a numeric .txt file to a
 * file in a folder. NoticeResponse answers with that file under an HTTP/1.0 200 header, or with a
 * 404.
 */
#include "tools/notice_server/notice_http.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

TEST(NoticeServer, RequestLine) {
  EXPECT_EQ(NoticeRequestPath("GET //notify/game/66.txt HTTP/1.1\r\nHost: x\r\n\r\n"), "//notify/game/66.txt");
  EXPECT_EQ(NoticeRequestPath("POST /x HTTP/1.1\r\n\r\n"), "");
  EXPECT_EQ(NoticeRequestPath("GET /x HTTP/1.1"), "");  // no line end yet
  // A line end right after the method leaves no path, so the result is empty.
  EXPECT_EQ(NoticeRequestPath("GET\r\n /x HTTP/1.1\r\n"), "");
}

TEST(NoticeServer, OnlyNoticePathsNameAFile) {
  struct Case {
    const char* path;
    const char* file;
  } cases[] = {
      {"/notify/game/66.txt", "d/66.txt"},
      {"//notify/game/66.txt", "d/66.txt"},
      {"/notify/game/../../etc/passwd.txt", ""},
      {"/notify/game/6a.txt", ""},
      {"/notify/game/.txt", ""},
      {"/notify/game/66.htm", ""},
      {"notify/game/66.txt", ""},
      {"", ""},
  };
  // A doubled leading slash still names a file. Traversal, non-digit or empty names, other
  // extensions and relative paths give an empty name.
  for (const Case& c : cases) EXPECT_EQ(NoticeFileFor("d", c.path), c.file) << c.path;
}

TEST(NoticeServer, AnswersTheFileOr404) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/7.txt", std::ios::binary) << "<notify>hi";
  const std::string ok = NoticeResponse(dir, "//notify/game/7.txt");
  EXPECT_EQ(ok.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
  // The body "<notify>hi" is 8 plus 2 bytes, so the length is 10 and the body fills the last 10
  // bytes.
  EXPECT_NE(ok.find("Content-Length: 10\r\n"), std::string::npos);
  EXPECT_EQ(ok.substr(ok.size() - 10), "<notify>hi");
  EXPECT_EQ(NoticeResponse(dir, "/notify/game/8.txt").rfind("HTTP/1.0 404", 0), 0u);
  std::remove((dir + "/7.txt").c_str());
}
