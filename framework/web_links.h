// Web addresses the program opens or fetches: the guard that lets only http and https
// addresses through, the advert, rules and skins pages, and the wait-bar text shown while
// the browser starts. Portable; the browser itself is started by the Windows part.
#pragma once
#include <string>

// The operator's web site; ends in a slash.
constexpr char kOperatorWebBase[] = "http://www.quendaltrove.com/";

// "http://" or "https://" (any case) followed by a host, with no blank, control character
// or double quote anywhere: what the browser may be given.
bool IsSafeWebAddress(const std::string& address);

// A host name as the table data gives it: letters, digits, '.', '-', '_', optionally ":port"
// (digits). Nothing that could add a path, a query or a second address.
bool IsPlainHost(const std::string& host);

// [ADVERT] WWW3 (blanks already trimmed) when it is a web address, with "http://" in front
// when it begins with a plain host and no scheme; otherwise the page on the table's web host,
// "http://<host>/advert/window/<game id>/kw.htm"; empty when the host is not a plain host name either.
std::string BuildAdvertUrl(const std::string& www3, const std::string& webHost, int gameId);

std::string BuildRulesUrl(const std::string& appName);      // "<base>rules/<app>.html"
std::string BuildSkinsPageUrl(const std::string& appName);  // "<base>skin/<app>/"

// "正在打开<the address's first 32 bytes>...", cut at a character boundary.
std::string BrowserWaitText(const std::string& address);
