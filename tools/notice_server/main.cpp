// notice_server --dir FOLDER [--port N] [--record FILE]
// A small HTTP server for the game's notice files. Prints "port P" once it listens, then
// answers one request per connection until killed; every request path goes to the record
// file, one line each.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/notice_server/notice_http.h"

namespace {

void Record(const std::string& recordPath, const std::string& line) {
  if (recordPath.empty()) return;
  if (FILE* f = std::fopen(recordPath.c_str(), "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// Reads up to the end of the request head (or 8 KB); one request per connection.
void Serve(int client, const std::string& folder, const std::string& recordPath) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, size_t(n));
  }
  const std::string path = NoticeRequestPath(head);
  Record(recordPath, "GET " + path);
  const std::string response = NoticeResponse(folder, path);
  for (size_t sent = 0; sent < response.size();) {
    const ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += size_t(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, recordPath;
  int port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--dir")
      folder = argv[i + 1];
    else if (arg == "--port")
      port = std::atoi(argv[i + 1]);
    else if (arg == "--record")
      recordPath = argv[i + 1];
  }
  if (folder.empty()) {
    std::fprintf(stderr, "notice_server: --dir is needed\n");
    return 2;
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(port));
  socklen_t size = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    std::perror("notice_server");
    return 1;
  }
  std::printf("port %d\n", ntohs(address.sin_port));
  std::fflush(stdout);
  for (;;) {
    const int client = accept(listener, nullptr, nullptr);
    if (client < 0) continue;
    Serve(client, folder, recordPath);
    close(client);
  }
}
