// The system's texts are GBK in both builds, whatever the host's locale.
#include <gtest/gtest.h>

#include <string>

TEST(Charset, LiteralsAreGbkBytes) {
  EXPECT_EQ(std::string("游戏大厅"), std::string("\xD3\xCE\xCF\xB7\xB4\xF3\xCC\xFC"));
  EXPECT_EQ(std::string("程序").size(), 4u);  // two bytes a character, no UTF-8 left over
}
