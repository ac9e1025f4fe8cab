/*
 * Checks the engine's shared helpers against fixed expected values: three resource-key hashes,
 * GBK-aware lower-casing, file-name splitting, array growth, text parsing, the daily log file and
 * its line format, whole-file reads, the executable's directory, block-pool byte counts and
 * record-vector release. Most log tests use FixedTime and MemoryAppender. The concurrency test
 * instead writes through StdioAppender to a temporary directory and reads the file back with
 * ReadWholeFile.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/block_pool.h"
#include "engine/engine_util.h"
#include "engine/game_log.h"
#include "engine/shared_helpers.h"
#include "tests/engine/engine_fakes.h"

namespace {

using namespace engine;

// One text and the results that ResourceKeyHash, ResourceKeyHash2 and ResourceKeyHash3 must give
// for it, in rs, js and h3.
struct HashCase {
  const char* name;
  const char* text;
  std::uint32_t rs, js, h3;
};

// Values computed independently from the hash definitions.
const HashCase kHashes[] = {
    {"empty", "", 0, 1315423911u, 0},
    {"one byte", "a", 97, 787808333u, 97},
    {"image kind key", ".imge", 1397249876u, 1032105973u, 45718064u},
    {"pps kind key", ".pps", 1612805297u, 1131452899u, 1481605u},
    {"gbk bytes signed in the first two", "\xB0\xA1", 1825028337u, 615011094u, 5617u},
    {"file name", "tile_01.png", 1134298821u, 183746115u, 681026413u},
    {"gbk literal", "宋体", 56821470u, 1086347852u, 6252092u},
};

TEST(ResourceKeyHashes, MatchTheDefinitions) {
  for (const HashCase& c : kHashes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResourceKeyHash(c.text), c.rs);
    EXPECT_EQ(ResourceKeyHash2(c.text), c.js);
    EXPECT_EQ(ResourceKeyHash3(c.text), c.h3);
  }
}

TEST(ResourceKeyHashes, HighBytesAreSignedInRsHash) {
  // Taken as unsigned, 0xB0 would give 176, not 0x7FFFFFB0.
  EXPECT_EQ(ResourceKeyHash("\xB0"), 0x7FFFFFB0u);
  // The third hash takes the same byte unsigned.
  EXPECT_EQ(ResourceKeyHash3("\xB0"), 0xB0u);
}

TEST(LowerCaseAscii, SkipsGbkTrailBytes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"AB\xC4"
       "AC",
       "ab\xC4"
       "Ac"},  // the trail byte stays upper-case
      {"Hello.PNG", "hello.png"},
      {"X\xC4", "x\xC4"},  // a lead byte just before the end
      {"", ""},
      {"\xB0\xA1Z", "\xB0\xA1z"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    LowerCaseAscii(text.data());
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(FileNameParts, SplitLikeThePathSplitter) {
  struct Case {
    const char* path;
    const char* ext;
    const char* base;
  } cases[] = {
      {"c:\\game\\res\\tile.png", ".png", "tile"},
      {"res/pic.back.pps", ".pps", "pic.back"},
      {"noext", "", "noext"},
      {"dir.d\\file", "", "file"},
      {"", "", ""},
      {"\xB0\\\\x.bmp", ".bmp", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(GetFileBaseName(c.path), c.base) << c.path;
  }
  std::string longName(400, 'a');
  // Base names are capped at 259 bytes, so a 400-byte name comes back cut.
  EXPECT_EQ(GetFileBaseName(longName.c_str()).size(), 259u);
}

TEST(GrowArray, DoublesOrStepsAndKeepsElements) {
  std::uint32_t capacity = 10;
  auto* block = static_cast<std::int32_t*>(std::calloc(10, 4));
  for (int i = 0; i < 10; ++i) block[i] = i + 1;
  // With step 0 the capacity doubles from 10 to 20. The old elements are kept and the new tail is
  // zeroed.
  block = static_cast<std::int32_t*>(GrowArray(block, 4, capacity, 0));
  ASSERT_EQ(capacity, 20u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(block[i], i + 1);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(block[i], 0);
  // A nonzero step adds that many slots: 20 + 5 = 25.
  block = static_cast<std::int32_t*>(GrowArray(block, 4, capacity, 5));
  EXPECT_EQ(capacity, 25u);
  EXPECT_EQ(block[9], 10);
  std::free(block);

  std::uint32_t zero = 0;
  // Growing zero slots by doubling leaves the capacity 0. The returned pointer is still passed to
  // free.
  void* empty = GrowArray(nullptr, 4, zero, 0);
  EXPECT_EQ(zero, 0u);
  std::free(empty);
}

TEST(TextHelpers, TextToIntUnquoteAndSplit) {
  // TextToInt skips leading spaces, takes an optional sign and stops at the first non-digit. A
  // text with no digits gives 0, and values out of range clamp to the int32 limits.
  EXPECT_EQ(TextToInt("  -42x"), -42);
  EXPECT_EQ(TextToInt("+7"), 7);
  EXPECT_EQ(TextToInt("abc"), 0);
  EXPECT_EQ(TextToInt("99999999999"), 2147483647);
  EXPECT_EQ(TextToInt("-99999999999"), -2147483647 - 1);

  EXPECT_EQ(UnquoteText("宋体"), "宋体");
  EXPECT_EQ(UnquoteText("\"宋体\""), "宋体");
  EXPECT_EQ(UnquoteText("a\"b"), "a\"b");
  // The text between the first and the last quote is kept when there are at least two quotes. A
  // lone quote leaves the text unchanged.
  EXPECT_EQ(UnquoteText("x\"a\"b\"c"), "a\"b");

  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"255,0,128", {"255", "0", "128"}}, {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> list;
    EXPECT_EQ(SplitCommaList(c.text, list), c.pieces.size()) << c.text;
    EXPECT_EQ(list, c.pieces) << c.text;
  }
  std::vector<std::string> list = {"x", "y"};
  // The list is appended to, not cleared, and the count returned is its new size: 2 + 3 = 5.
  EXPECT_EQ(SplitCommaList("255,0,128", list), 5u);
}

TEST(GameLog, WritesTheDailyFileAndLineFormat) {
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  GameLog log(time, appender, "/exe/");
  log.Write("%s", "x");
  // The file is the directory plus "Game", the date digits and ".log". A line is a 29-byte date
  // and time stamp, the text and CRLF.
  ASSERT_EQ(appender.files.count("/exe/Game20260305.log"), 1u);
  EXPECT_EQ(appender.files["/exe/Game20260305.log"], "2026/03/05     07:04:09      x\r\n");

  // A new day's time writes to a new day's file.
  time.now = {2026, 12, 13, 23, 59, 58};
  log.Write("%d%s", 5, "件");
  EXPECT_EQ(appender.files["/exe/Game20261213.log"], "2026/12/13     23:59:58      5件\r\n");
}

TEST(GameLog, LongTextIsCutAtACharacterBoundary) {
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  GameLog log(time, appender, "");
  std::string text = "a" + std::string(600 * 2, '\xB0');  // 1 + 1200 bytes of GBK pairs
  log.Write("%s", text.c_str());
  const std::string& line = appender.files.begin()->second;
  // The body lies between the 29-byte stamp and the closing CRLF.
  std::string body = line.substr(29, line.size() - 31);
  EXPECT_EQ(body.size(), 1023u);  // 1 + 511 whole characters
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");

  appender.fail = true;
  log.Write("dropped");  // a file that cannot be opened drops the line quietly
}

TEST(GameLog, ConcurrentWritersNeverInterleaveLines) {
  namespace fs = std::filesystem;
  fs::path dir =
      fs::temp_directory_path() / ("mj_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  engine_test::FixedTime time;
  GameLog log(time, StdioAppender(), dir.string() + "/");
  auto writer = [&](char c) {
    // Two threads each write 200 lines of 300 identical bytes. Each line read back must be all one
    // letter, and exactly 400 lines must arrive.
    for (int i = 0; i < 200; ++i) log.Write("%s", std::string(300, c).c_str());
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  std::string path = (dir / "Game20260305.log").string();
  std::string content;
  FileBytes bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes, log));
  content.assign(bytes.bytes.data(), bytes.length);
  std::size_t lines = 0, pos = 0;
  for (std::size_t end; (end = content.find("\r\n", pos)) != std::string::npos; pos = end + 2, ++lines) {
    std::string body = content.substr(pos + 29, end - pos - 29);
    ASSERT_TRUE(body == std::string(300, 'a') || body == std::string(300, 'b'));
  }
  EXPECT_EQ(lines, 400u);
  fs::remove_all(dir);
}

TEST(ReadWholeFile, ReadsBytesAndAcceptsEitherSeparator) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "mj_read_whole";
  fs::create_directories(dir);
  // The data holds a CRLF and an embedded NUL, so the read must be byte-exact and must not stop at
  // the NUL.
  std::string data("a\r\nb\0c", 6);
  {
    std::FILE* f = std::fopen((dir / "f.bin").string().c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  GameLog log(time, appender, "");

  std::string path = dir.string() + "\\f.bin";  // the other separator
  FileBytes bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes, log));
  EXPECT_EQ(bytes.length, 6u);
  EXPECT_EQ(std::string(bytes.bytes.data(), 6), data);
  // A NUL is placed after the last byte, beyond the reported length.
  EXPECT_EQ(bytes.bytes[6], '\0');

  std::string missing = dir.string() + "/none.bin";
  // A missing file returns false and logs exactly one line that names the path.
  EXPECT_FALSE(ReadWholeFile(missing, bytes, log));
  ASSERT_EQ(appender.Texts().size(), 1u);
  EXPECT_EQ(appender.Texts()[0], "文件" + missing + " 打开失败!");

  std::string empty;
  EXPECT_FALSE(ReadWholeFile(empty, bytes, log));
  fs::remove_all(dir);
}

TEST(ExeDir, EndsWithASeparatorAndFindsFiles) {
  const std::string& dir = EngineExeDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(dir.back() == '/' || dir.back() == '\\');
  EXPECT_EQ(GetExePath("x.ini"), dir + "x.ini");
  EXPECT_FALSE(ExeDirFileExists("no-such-file.zzz"));
  EXPECT_FALSE(ExeDirFileExists(""));
}

TEST(BlockPool, BlocksAreCountedAndFreed) {
  std::uint32_t before = PoolBytesTotal();
  {
    BlockPool pool;
    pool.Init(16, 32);
    EXPECT_EQ(pool.BlockSize(), 768u);
    EXPECT_EQ(pool.BlockCount(), 1u);
    ASSERT_NE(pool.FirstBlock(), nullptr);
    EXPECT_EQ(pool.FirstBlock()->size, 768u);
    // The first block's free run is 8 bytes short of the block size: 760 of 768.
    EXPECT_EQ(pool.FirstBlock()->firstFree->freeBytes, 760u);
    EXPECT_EQ(pool.FirstBlock()->firstFree->next, nullptr);
    EXPECT_EQ(PoolBytesTotal(), before + 768);

    // The unlinked block still counts in the pool's totals and the global byte total. FreeBlocks
    // takes its 100 bytes back off the global total, and the pool's destructor releases the rest.
    PoolBlock* loose = pool.NewBlock(100);  // not linked to the pool's chain
    EXPECT_EQ(pool.BlockCount(), 2u);
    EXPECT_EQ(pool.TotalBytes(), 868u);
    EXPECT_EQ(PoolBytesTotal(), before + 868);
    BlockPool::FreeBlocks(loose);
    EXPECT_EQ(PoolBytesTotal(), before + 768);
  }
  EXPECT_EQ(PoolBytesTotal(), before);
}

TEST(SharedHelpers, FreeRecordVectorReleasesStorage) {
  std::vector<int> v(100, 1);
  // The vector is emptied and its capacity released as well, not just cleared.
  FreeRecordVector(v);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.capacity(), 0u);
  EmptyMethod1(v);
}

}  // namespace
