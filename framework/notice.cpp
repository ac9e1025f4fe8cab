/*
 * Builds the remote path and the local file name of a game's notice download, and reads a fetched
 * notice, refusing it unless its first eight bytes are the marker.
 */
#include "framework/notice.h"

#include "framework/text_case.h"
#include "framework/web_links.h"

NoticeRequest BuildNoticeRequest(const std::string& host, int gameId, const std::string& tempDir, int fileNumber) {
  NoticeRequest request;
  request.host = host;
  request.path = "/notify/game/" + std::to_string(gameId) + ".txt";
  // With game 12, file number 3 and temp dir "tmp/", the path is "/notify/game/12.txt" and the
  // local file "tmp/3_12.txt"; the temp dir must end in its separator.
  request.localFile = tempDir + std::to_string(fileNumber) + "_" + std::to_string(gameId) + ".txt";
  return request;
}

std::string NoticeAddress(const NoticeRequest& request) {
  if (!IsPlainHost(request.host)) return std::string();
  return "http://" + request.host + "/" + request.path;
}

static bool BeginsWithMarker(const std::string& text) { return StartsWithNoCase(text, kNoticeMarker); }

bool ReadNotice(NoticeSource& source, std::string* text) {
  text->clear();
  char block[kNoticeBlockSize];
  bool checked = false;
  for (;;) {
    const long n = source.Read(block, sizeof block);
    if (n < 0) return false;
    if (n == 0) break;
    text->append(block, size_t(n));
    if (text->size() > kNoticeMaxSize) return false;
    if (!checked && text->size() >= kNoticeMarkerSize) {
      if (!BeginsWithMarker(*text)) return false;
      checked = true;
    }
  }
  // Data shorter than the marker, including no data at all, is never checked and so is refused.
  return checked;
}
