// The UTF-8 check that decides whether a row is refused, and the decoder of
// other encodings fed in blocks that cut characters apart.
#include "batch/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
  const char* tag;
  std::string text;
  bool valid;
  std::string repaired;  // with U+FFFD for each byte that is not UTF-8
};
std::ostream& operator<<(std::ostream& os, const Utf8Case& c) { return os << c.tag; }

const std::string kReplacement = "\xEF\xBF\xBD";

// clang-format off
const Utf8Case kUtf8Cases[] = {
    {"ascii_past_eight_bytes",  "0123456789abcdef-1,25", true,  "0123456789abcdef-1,25"},
    {"two_bytes_after_ascii",   "abcdefgh\xD0\x9F", true, "abcdefgh\xD0\x9F"},
    {"four_bytes",              "\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
    {"cp1251_letters",          "\xCF\xF0\xE8", false, kReplacement + kReplacement + kReplacement},
    {"overlong_slash",          "\xC0\xAF", false, kReplacement + kReplacement},
    {"overlong_three_bytes",    "\xE0\x80\xAF", false, kReplacement + kReplacement + kReplacement},
    {"surrogate",               "\xED\xA0\x80", false, kReplacement + kReplacement + kReplacement},
    {"beyond_10ffff",           "\xF4\x90\x80\x80", false, kReplacement + kReplacement + kReplacement + kReplacement},
    {"cut_at_the_end",          "12345678\xE2\x82", false, "12345678" + kReplacement + kReplacement},
    {"high_byte_in_ninth_place", "12345678\xFF", false, "12345678" + kReplacement},
};
// clang-format on

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, CheckedAndRepaired) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(batch::IsValidUtf8(c.text), c.valid);
  std::string repaired;
  batch::AppendRepairedUtf8(c.text, repaired);
  EXPECT_EQ(repaired, c.repaired);
  EXPECT_TRUE(batch::IsValidUtf8(repaired));
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8, testing::ValuesIn(kUtf8Cases),
                         [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.tag); });

TEST(InputDecoder, CharacterCutBetweenBlocksIsJoined) {
  batch::InputDecoder decoder("UTF-16LE");
  std::string out;
  decoder.Decode(std::string("\x1F\x04\x40", 3), out);  // П and half of р
  decoder.Decode(std::string("\x04;\x00", 3), out);
  decoder.Finish(out);
  EXPECT_EQ(out, "Пр;");
}

TEST(InputDecoder, BadAndUnfinishedBytesBecomeMarkers) {
  batch::InputDecoder decoder("CP1251");
  std::string out;
  decoder.Decode("\xC0\x98;", out);  // А, a byte CP1251 lacks, ;
  decoder.Finish(out);
  EXPECT_EQ(out, std::string("\xD0\x90") + batch::kUndecodableByte + ";");
  EXPECT_FALSE(batch::IsValidUtf8(out));

  batch::InputDecoder cut("UTF-16LE");
  std::string cut_out;
  cut.Decode(std::string("A\x00\x42", 3), cut_out);
  cut.Finish(cut_out);
  EXPECT_EQ(cut_out, std::string("A") + batch::kUndecodableByte);
}

TEST(EncodingNames, Utf8SpellingsAndUnknownNames) {
  EXPECT_TRUE(batch::IsUtf8Name("utf-8"));
  EXPECT_TRUE(batch::IsUtf8Name("UTF8"));
  EXPECT_FALSE(batch::IsUtf8Name("cp1251"));
  EXPECT_TRUE(batch::IsKnownEncoding("cp1251"));
  EXPECT_FALSE(batch::IsKnownEncoding("no-such-code"));
  EXPECT_FALSE(batch::IsKnownEncoding(""));
}

}  // namespace
