#include "framework/web_links.h"

#include <gtest/gtest.h>

TEST(WebLinks, OnlyHttpAndHttpsAddressesReachTheBrowser) {
  struct Case {
    const char* address;
    bool web;
  } cases[] = {
      {"http://www.example.com/", true},
      {"HTTPS://example.com/a?b=c", true},
      {"http://10.0.0.1:8080/x", true},
      {"", false},
      {"http://", false},  // no host
      {"http:///etc/passwd", false},
      {"file:///C:/Windows/system32/calc.exe", false},
      {"javascript:alert(1)", false},
      {"C:\\Windows\\notepad.exe", false},
      {"ftp://example.com/", false},
      {"http://a.com/ -new-window", false},  // a blank would add an argument
      {"http://a.com/\"x", false},
      {"http://a.com/\r\nx", false},
      {" http://a.com/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeWebAddress(c.address), c.web) << c.address;
}

TEST(WebLinks, PlainHostsOnly) {
  struct Case {
    const char* host;
    bool plain;
  } cases[] = {
      {"notice.example.com", true}, {"127.0.0.1:8080", true}, {"my_host-1", true},  {"", false},
      {"a.com/evil", false},        {"a.com:", false},        {"a.com:80x", false}, {"user@a.com", false},
      {"a.com?x", false},           {"a com", false},         {":80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainHost(c.host), c.plain) << c.host;
}

TEST(WebLinks, AdvertAddressFromTheSettingOrTheWebHost) {
  EXPECT_EQ(BuildAdvertUrl("http://ads.example.com/p.htm", "web.example.com", 66), "http://ads.example.com/p.htm");
  EXPECT_EQ(BuildAdvertUrl("", "web.example.com", 66), "http://web.example.com/advert/window/66/kw.htm");
  // A setting that is no web address falls back to the table's host; a bad host gives none.
  EXPECT_EQ(BuildAdvertUrl("file:///c:/x.htm", "web.example.com", 7), "http://web.example.com/advert/window/7/kw.htm");
  EXPECT_EQ(BuildAdvertUrl("", "evil.com/x?", 7), "");
  EXPECT_EQ(BuildAdvertUrl("", "", 7), "");
}

// Stored INI files name the page without a scheme: it is an http page on that host.
TEST(WebLinks, AdvertSettingWithoutASchemeIsAnHttpPage) {
  struct Case {
    const char* www3;
    const char* url;
  } cases[] = {
      {"www.example.com/a.htm", "http://www.example.com/a.htm"},
      {"ads.example.com:8080/p/q.htm?x=1", "http://ads.example.com:8080/p/q.htm?x=1"},
      {"ads.example.com", "http://ads.example.com"},
      // No host before the path: the table's host, as for any other setting that is no page.
      {"javascript:alert(1)", "http://web.example.com/advert/window/66/kw.htm"},
      {"\\\\server\\ad.htm", "http://web.example.com/advert/window/66/kw.htm"},
      {"/ad.htm", "http://web.example.com/advert/window/66/kw.htm"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildAdvertUrl(c.www3, "web.example.com", 66), c.url) << c.www3;
}

TEST(WebLinks, OperatorPages) {
  EXPECT_EQ(BuildRulesUrl("velka"), std::string(kOperatorWebBase) + "rules/velka.html");
  EXPECT_EQ(BuildSkinsPageUrl("dorna"), std::string(kOperatorWebBase) + "skin/dorna/");
  EXPECT_TRUE(IsSafeWebAddress(BuildRulesUrl("velka")));
}

TEST(WebLinks, WaitTextShowsTheFirst32BytesWithoutSplittingACharacter) {
  const std::string longAddress = "http://www.example.com/a/very/long/path/page.html";
  EXPECT_EQ(BrowserWaitText(longAddress), "正在打开" + longAddress.substr(0, 32) + "...");
  EXPECT_EQ(BrowserWaitText("http://a.com/"), "正在打开http://a.com/...");
  // 31 ASCII bytes then a double-byte character: the character is left out whole.
  const std::string wide = std::string(31, 'a') + "中";
  EXPECT_EQ(BrowserWaitText(wide), "正在打开" + std::string(31, 'a') + "...");
}
