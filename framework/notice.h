// The operator's notices: where a notice file is fetched from and stored, and the reading
// of the fetched bytes. A notice file begins with "<notify>" (any case); anything else is
// not a notice and shows nothing. Portable: the transfer comes through a byte source.
#pragma once
#include <cstddef>
#include <string>

// One download, as the frame keeps it.
struct NoticeRequest {
  std::string host;       // the table data's notice host
  std::string path;       // "/notify/game/<game id>.txt"
  std::string localFile;  // "<temp dir><notice file number>_<game id>.txt"
};

NoticeRequest BuildNoticeRequest(const std::string& host, int gameId, const std::string& tempDir, int fileNumber);

// "http://<host>/<path>": the path's own slash makes a double slash after the host, which
// is what the notice servers are asked. Empty when the host is not a plain host name.
std::string NoticeAddress(const NoticeRequest& request);

constexpr char kNoticeMarker[] = "<notify>";
constexpr size_t kNoticeMarkerSize = 8;
constexpr size_t kNoticeBlockSize = 1023;     // bytes asked of the transfer at a time
constexpr size_t kNoticeMaxSize = 64 * 1024;  // a larger file is not a notice

// The transfer: fills up to `capacity` bytes; 0 at the end of the data, -1 on an error.
class NoticeSource {
 public:
  virtual ~NoticeSource() = default;
  virtual long Read(char* buffer, size_t capacity) = 0;
};

// Reads the whole notice from the source into `text`; false when the transfer fails, the
// data does not begin with the marker or exceeds kNoticeMaxSize. The marker is checked on
// the first eight bytes however the transfer splits them.
bool ReadNotice(NoticeSource& source, std::string* text);
