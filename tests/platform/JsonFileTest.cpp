// The limits every JSON text passes through, and the short one-line quoting of error lines.
#include <gtest/gtest.h>

#include <string>

#include "common/LoadError.h"
#include "platform/JsonFile.h"

namespace gw {
namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonLimits, NestingUpToTheLimitReadsOneLevelMoreIsRefused) {
    EXPECT_TRUE(parseJsonText(nested(limits::kJsonDepth), "f").ok());
    auto deep = parseJsonText("{\"a\":\n" + nested(limits::kJsonDepth), "f");
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error().message(), "f:2: arrays and objects nested deeper than 64 levels");
    // Brackets inside texts, escaped quotes included, are not nesting.
    auto text = parseJsonText("[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", "f");
    ASSERT_TRUE(text.ok()) << text.error().message();
    // 100 brackets, one quote and 100 braces: the escape counts as a single character once read.
    EXPECT_EQ(text->doc[0].get<std::string>().size(), 201u);
}

TEST(JsonLimits, ATextLargerThanItsLimitIsRefusedBeforeParsing) {
    auto big = parseJsonText("[" + std::string(100, ' ') + "]", "f", 64);
    ASSERT_FALSE(big.ok());
    EXPECT_EQ(big.error().message(), "f: the file is larger than 64 bytes");
    // 62 spaces and two brackets make exactly 64 bytes, so the limit itself is still allowed.
    EXPECT_TRUE(parseJsonText("[" + std::string(62, ' ') + "]", "f", 64).ok());
}

TEST(ErrorQuoting, CutsLongValuesAtACharacterAndKeepsOneLine) {
    EXPECT_EQ(quotedValue("short"), "\"short\"");
    EXPECT_EQ(quotedValue(std::string(80, 'a')), "\"" + std::string(80, 'a') + "\"");
    EXPECT_EQ(quotedValue(std::string(81, 'a')), "\"" + std::string(80, 'a') + "...\"");
    std::string han;
    for (int i = 0; i < 100; ++i) han += "步";  // three bytes each
    std::string cut;
    for (int i = 0; i < 80; ++i) cut += "步";
    // The limit counts characters, not bytes: 80 of them are kept here, 240 bytes, and none is
    // split.
    EXPECT_EQ(excerpt(han), cut + "...");
    EXPECT_EQ(excerpt("a\nb\r\tc\x01"), "a\\nb\\r\\tc\\x01");
    // The key and the message are both escaped, so neither can break the error line in two.
    EXPECT_EQ((LoadError{"f", 3, "key\nx", "two\nlines"}.message()), "f:3: key\\nx: two\\nlines");
}

}  // namespace
}  // namespace gw
