// The shared seams: the daily log's file name and its one append lock, and the random
// source's bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/daily_log.h"
#include "base/counting_random.h"
#include "base/random_source.h"

namespace {

// Records the files appended to and whether two appends ever ran at the same time.
class OverlapAppender : public LogFileAppender {
 public:
  bool Append(const std::string& path, const std::string& bytes) override {
    if (inside_.exchange(true)) overlapped = true;
    lastPath = path;
    for (volatile int i = 0; i < 200; ++i) {
    }
    inside_ = false;
    ++appends;
    return !bytes.empty();
  }
  std::atomic<bool> overlapped{false};
  std::atomic<int> appends{0};
  std::string lastPath;

 private:
  std::atomic<bool> inside_{false};
};

}  // namespace

TEST(DailyLog, FileNameAndTheAppendersAnswer) {
  OverlapAppender appender;
  const LocalTime t{2026, 3, 5, 23, 59, 59};
  EXPECT_EQ(DailyLogFileName("C:\\games\\", "Game", t), "C:\\games\\Game20260305.log");
  EXPECT_TRUE(AppendDailyLog(appender, "dir/", "KRNLog", t, "line\r\n"));
  EXPECT_EQ(appender.lastPath, "dir/KRNLog20260305.log");
  EXPECT_FALSE(AppendDailyLog(appender, "dir/", "KRNLog", t, ""));  // a failed append is reported
}

// Writers of the same daily file (the network log and the engine log) take one lock.
TEST(DailyLog, WritersNeverAppendAtTheSameTime) {
  OverlapAppender appender;
  auto writer = [&] {
    for (int i = 0; i < 2000; ++i) AppendDailyLog(appender, "", "Game", LocalTime{2026, 1, 1}, "x");
  };
  std::thread a(writer), b(writer);
  a.join();
  b.join();
  EXPECT_EQ(appender.appends, 4000);
  EXPECT_FALSE(appender.overlapped);
}

// By default each byte is the low byte of one value: the hand ids keep the bytes they had.
TEST(RandomSourceBytes, OneValuePerByteLowByteFirst) {
  CCountingRandom source(0x12345600u);
  uint8_t bytes[3] = {};
  EXPECT_TRUE(source.FillRandomBytes(bytes, 3));
  EXPECT_EQ(source.draws, 3);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[2], 0x02);
}
