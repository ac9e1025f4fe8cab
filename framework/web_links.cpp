#include "framework/web_links.h"

#include <cctype>
#include <cstdio>

#include "framework/text_case.h"
#include "net/krn_log.h"

namespace {

bool IsHostChar(unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; }

}  // namespace

bool IsSafeWebAddress(const std::string& address) {
  size_t hostStart;
  if (StartsWithNoCase(address, "http://"))
    hostStart = 7;
  else if (StartsWithNoCase(address, "https://"))
    hostStart = 8;
  else
    return false;
  if (hostStart >= address.size() || !IsHostChar(static_cast<unsigned char>(address[hostStart]))) return false;
  // Bytes 0x80 and above pass, so GBK text in a path is kept.
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7F || c == '"') return false;
  return true;
}

bool IsPlainHost(const std::string& host) {
  const size_t colon = host.find(':');
  const std::string name = host.substr(0, colon);
  if (name.empty() || name.size() > 63) return false;
  for (unsigned char c : name)
    if (!IsHostChar(c)) return false;
  if (colon == std::string::npos) return true;
  const std::string port = host.substr(colon + 1);
  // A port is 1 to 5 digits; its value is not range-checked.
  if (port.empty() || port.size() > 5) return false;
  for (unsigned char c : port)
    if (!std::isdigit(c)) return false;
  return true;
}

std::string BuildAdvertUrl(const std::string& www3, const std::string& webHost, int gameId) {
  if (IsSafeWebAddress(www3)) return www3;
  // A host and path without a scheme ("www.example.com/a.htm") is an http page.
  if (IsPlainHost(www3.substr(0, www3.find('/'))) && IsSafeWebAddress("http://" + www3)) return "http://" + www3;
  if (!IsPlainHost(webHost)) return std::string();
  char path[64];
  std::snprintf(path, sizeof path, "/advert/window/%d/kw.htm", gameId);
  return "http://" + webHost + path;
}

std::string BuildRulesUrl(const std::string& appName) {
  return std::string(kOperatorWebBase) + "rules/" + appName + ".html";
}

std::string BuildSkinsPageUrl(const std::string& appName) {
  return std::string(kOperatorWebBase) + "skin/" + appName + "/";
}

std::string BrowserWaitText(const std::string& address) {
  std::string shown = address;
  CutGbkText(shown, 32);
  return "正在打开" + shown + "...";
}
