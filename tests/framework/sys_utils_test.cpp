// Portable utilities: trimming, colors, wealth titles, the machine identifier.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/sys_utils.h"

namespace {

TEST(TrimBlanks, TrimsOnlyBlanksInPlace) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", ""}, {"   ", ""}, {"  a b  ", "a b"}, {"\tx ", "\tx"}, {"x", "x"}};
  for (const Case& c : cases) {
    char buffer[16] = "#";  // a guard byte before the text must survive
    std::strcpy(buffer + 1, c.in);
    // Only spaces are trimmed; a tab stays. The char version works in place and returns a pointer
    // into the caller's buffer, and the guard byte shows nothing is written before the text.
    EXPECT_STREQ(TrimBlanks(buffer + 1), c.out) << '"' << c.in << '"';
    EXPECT_EQ(buffer[0], '#');
    // The string overload must give the same result as the in-place version.
    EXPECT_EQ(TrimBlanks(std::string(c.in)), c.out);
  }
}

TEST(ParseRgbText, ReadsOneTwoOrThreeNumbers) {
  const ColorRef fallback = Rgb(1, 2, 3);
  struct Case {
    const char* text;
    ColorRef expected;
  } cases[] = {
      {"255 0 0", Rgb(255, 0, 0)}, {"", fallback},
      {nullptr, fallback},         {"300 0 0", Rgb(44, 0, 0)},
      {"10 20", Rgb(10, 20, 20)},  {"128", Rgb(128, 128, 128)},
      {"1   2   3", Rgb(1, 2, 3)}, {"46 70 26", 0x1A462E},
  };
  // A value above 255 keeps its low byte (300 gives 44). Two numbers repeat the second for blue,
  // one number fills all three, and empty or null text gives the fallback. Red sits in the lowest
  // byte: 46, 70, 26 gives 0x1A462E.
  for (const Case& c : cases) EXPECT_EQ(ParseRgbText(c.text, fallback), c.expected) << (c.text ? c.text : "null");
}

TEST(WealthTitle, BandsDoubleFromOneHundred) {
  struct Case {
    long long amount;
    const char* title;
  } cases[] = {{-1, "负债"},           {0, "待业"},
               {99, "待业"},           {100, "临时工"},
               {199, "临时工"},        {200, "合同工"},
               {1600, "主管"},         {26214399, "超级大富豪"},
               {26214400, "世界首富"}, {1LL << 40, "世界首富"}};
  char buffer[kWealthTitleSize];
  // Negative amounts and 0-99 get their own titles. From 100, each band spans a doubling (100-199,
  // 200-399, and so on). The top band starts at 100 x 2^18 = 26214400 and covers everything above
  // it.
  for (const Case& c : cases) EXPECT_STREQ(WealthTitle(c.amount, buffer), c.title) << c.amount;
}

// A machine with a scripted adapter list and settings file.
class FakeMachine : public MachineIdSource {
 public:
  std::vector<AdapterInfo> adapters;
  bool listFails = false;
  std::string stored;
  int randomCalls = 0;
  // Setting listFails makes the adapter list report -1, as a failed query would.
  int CollectEthernetMacs(uint8_t* out) override { return listFails ? -1 : CollectMacsFromAdapters(adapters, out); }
  std::string ReadStoredId() override { return stored; }
  void WriteStoredId(const std::string& id) override { stored = id; }
  std::string RandomHexDigits(int count) override {
    ++randomCalls;
    // Each call yields count copies of one hex digit picked by the call count, so successive calls
    // give different ids.
    return std::string(size_t(count), "0123456789abcdef"[randomCalls % 16]);
  }
};

AdapterInfo Adapter(bool ethernet, std::vector<uint8_t> address) { return AdapterInfo{ethernet, address}; }

TEST(MachineUniqueId, EthernetAddressesInAdapterOrderMakeThirtyOneDigits) {
  FakeMachine machine;
  machine.adapters = {Adapter(false, {9, 9, 9, 9, 9, 9}), Adapter(true, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}),
                      Adapter(true, {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01})};
  char id[32];
  GetMachineUniqueId(machine, id);
  // The non-Ethernet adapter is skipped. The two Ethernet addresses give 12 hex digits each, and
  // zeros pad the id to 31 digits.
  EXPECT_STREQ(id, "001a2b3c4d5edeadbeef00010000000");
  EXPECT_EQ(machine.randomCalls, 0);
  machine.adapters.resize(2);  // one adapter: the second twelve digits are zeros
  GetMachineUniqueId(machine, id);
  EXPECT_STREQ(id, "001a2b3c4d5e0000000000000000000");
}

TEST(MachineUniqueId, WithoutEthernetTheStoredIdOrANewStoredRandomOne) {
  FakeMachine machine;
  machine.adapters = {Adapter(false, {1, 2, 3, 4, 5, 6})};
  machine.stored = "  abc  ";
  char id[32];
  GetMachineUniqueId(machine, id);
  // With no Ethernet adapter, the stored id is used after trimming.
  EXPECT_STREQ(id, "abc");
  machine.stored = "   ";
  machine.listFails = true;
  GetMachineUniqueId(machine, id);
  // A blank stored id and a failed list lead to 30 random digits, which are stored for next time.
  EXPECT_EQ(std::strlen(id), 30u);
  EXPECT_EQ(machine.stored, id);  // written back
  char again[32];
  GetMachineUniqueId(machine, again);
  EXPECT_STREQ(again, id);
  // The third call reads the stored id back, so random digits were made only once.
  EXPECT_EQ(machine.randomCalls, 1);
}

TEST(CollectMacs, KeepsWholeAddressesWithinTheBufferAndCountsEveryEthernetAdapter) {
  std::vector<AdapterInfo> adapters;
  for (int i = 0; i < 25; ++i) adapters.push_back(Adapter(true, std::vector<uint8_t>(6, uint8_t(i + 1))));
  uint8_t buffer[kMacBufferSize + 4];
  std::memset(buffer, 0xEE, sizeof buffer);
  // The return value counts all 25 Ethernet adapters, even those that did not fit.
  EXPECT_EQ(CollectMacsFromAdapters(adapters, buffer), 25);
  // 21 x 6 = 126 bytes, so the 21st address ends at byte 125. The 22nd would overrun the 128
  // bytes, so it is not written even in part.
  EXPECT_EQ(buffer[125], 21);  // 21 whole addresses fit in 128 bytes
  EXPECT_EQ(buffer[126], 0xEE);
  EXPECT_EQ(buffer[kMacBufferSize], 0xEE);
}

}  // namespace
