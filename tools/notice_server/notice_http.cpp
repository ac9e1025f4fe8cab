/*
 * Turns a raw request head into a whole HTTP answer: NoticeRequestPath cuts the path out of the
 * GET line, NoticeFileFor maps that path to a file in the notice folder or to empty, and
 * NoticeResponse serves the file's bytes as a 200 answer or gives a bodiless 404.
 */
#include "tools/notice_server/notice_http.h"

#include <cctype>
#include <fstream>
#include <sstream>

std::string NoticeRequestPath(const std::string& head) {
  const size_t end = head.find("\r\n");
  // The path runs from offset 4 to the first space, which must come before the first CRLF: "GET /a
  // HTTP/1.0\r\n" gives "/a", and a request line with no space after the path gives empty.
  if (end == std::string::npos || head.compare(0, 4, "GET ") != 0) return std::string();
  const size_t pathEnd = head.find(' ', 4);
  if (pathEnd == std::string::npos || pathEnd > end) return std::string();
  return head.substr(4, pathEnd - 4);
}

std::string NoticeFileFor(const std::string& folder, const std::string& path) {
  const size_t start = path.find_first_not_of('/');
  // Start 0 means the path has no leading slash, and npos means it is only slashes; neither is a
  // notice path.
  if (start == std::string::npos || start == 0) return std::string();
  const std::string rest = path.substr(start);
  const std::string prefix = "notify/game/", suffix = ".txt";
  if (rest.size() <= prefix.size() + suffix.size() || rest.compare(0, prefix.size(), prefix) != 0 ||
      rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::string();
  const std::string id = rest.substr(prefix.size(), rest.size() - prefix.size() - suffix.size());
  // Only digits pass, so an id holding "." or "/" yields empty; "//notify/game/42.txt" gives
  // FOLDER/42.txt.
  for (unsigned char c : id)
    if (!std::isdigit(c)) return std::string();
  return folder + "/" + id + suffix;
}

std::string NoticeResponse(const std::string& folder, const std::string& path) {
  const std::string file = NoticeFileFor(folder, path);
  std::ifstream in(file, std::ios::binary);
  if (file.empty() || !in) return "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  std::stringstream body;
  body << in.rdbuf();
  const std::string text = body.str();
  return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(text.size()) +
         "\r\nConnection: close\r\n\r\n" + text;
}
