// The UTF-8 check that decides whether a row is refused, and the decoder of
// other encodings fed in blocks that cut characters apart.
#include "batch/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

// Tables of byte strings drive the checks of UTF-8 validation and repair and of the guess made
// from a file's first bytes, while plain tests cover the block decoder and the encoding names. A
// row's tag is printed through operator<< and also becomes the suffix of its test name, so tags
// must be unique within a table and made of letters, digits and underscores. The tables are built
// during static initialization from constants and helpers defined above them, so that order in the
// file matters. Expected texts are spelled out as bytes wherever the encoding itself is being
// tested.
struct Utf8Case {
  const char* tag;
  std::string text;
  bool valid;
  std::string repaired;  // with U+FFFD for each byte that is not UTF-8
};
// GoogleTest finds this through the type's namespace when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Utf8Case& c) { return os << c.tag; }

// Must stay above kUtf8Cases: the table concatenates it during dynamic initialization, which runs
// in order of definition within a file.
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

// Repair puts in one marker per bad byte, not one per broken sequence: "12345678\xE2\x82" keeps
// its eight ASCII bytes and gains two three-byte markers, 14 bytes in all.
TEST_P(Utf8, CheckedAndRepaired) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(batch::IsValidUtf8(c.text), c.valid);
  std::string repaired;
  batch::AppendRepairedUtf8(c.text, repaired);
  EXPECT_EQ(repaired, c.repaired);
  // Holds for the refused texts too, because the marker is itself a valid three-byte sequence.
  EXPECT_TRUE(batch::IsValidUtf8(repaired));
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8, testing::ValuesIn(kUtf8Cases),
                         [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.tag); });

TEST(InputDecoder, CharacterCutBetweenBlocksIsJoined) {
  batch::InputDecoder decoder("UTF-16LE");
  std::string out;
  // The bytes 1F 04 make U+041F at once; the lone 40 has to be kept by the decoder until the next
  // block.
  decoder.Decode(std::string("\x1F\x04\x40", 3), out);  // П and half of р
  // The kept 40 joins 04 as U+0440, then 3B 00 is the semicolon. The explicit length keeps the
  // final zero byte, which a plain C string would lose.
  decoder.Decode(std::string("\x04;\x00", 3), out);
  decoder.Finish(out);
  EXPECT_EQ(out, "Пр;");
}

TEST(InputDecoder, BadAndUnfinishedBytesBecomeMarkers) {
  batch::InputDecoder decoder("CP1251");
  std::string out;
  // C0 becomes U+0410, written D0 90 in UTF-8; 98 has no character, so it yields one marker and
  // decoding goes on with the semicolon.
  decoder.Decode("\xC0\x98;", out);  // А, a byte CP1251 lacks, ;
  decoder.Finish(out);
  EXPECT_EQ(out, std::string("\xD0\x90") + batch::kUndecodableByte + ";");
  // The marker is not valid UTF-8, so undecodable input still fails the validity check after
  // decoding.
  EXPECT_FALSE(batch::IsValidUtf8(out));

  batch::InputDecoder cut("UTF-16LE");
  std::string cut_out;
  cut.Decode(std::string("A\x00\x42", 3), cut_out);
  // 41 00 decodes to A and leaves 42 as half a unit. A half may yet be completed by another block,
  // so it turns into a marker only when the input is declared finished.
  cut.Finish(cut_out);
  EXPECT_EQ(cut_out, std::string("A") + batch::kUndecodableByte);
}

struct GuessCase {
  const char* tag;
  std::string head;
  // Empty when the bytes suggest no other encoding, as for ASCII, UTF-8 without a mark and an
  // empty head. Compared exactly, so "cp1251" and "KOI8-R" must keep their letter case.
  std::string name;
  bool from_mark;
};
std::ostream& operator<<(std::ostream& os, const GuessCase& c) { return os << c.tag; }

// `text`, none of it beyond U+FFFF, in UTF-16 or UTF-32 of either byte
// order, written out here byte by byte.
std::string Wide(const std::u16string& text, int width, bool little) {
  std::string out;
  for (const char16_t unit : text) {
    // The width must be at least 2, since two bytes are always stored; the rest stay zero. U+043F
    // at width 4 gives 3F 04 00 00, or 00 00 04 3F once reversed.
    std::string bytes(static_cast<std::size_t>(width), '\0');
    bytes[0] = static_cast<char>(unit & 0xFF);
    bytes[1] = static_cast<char>(unit >> 8);
    if (!little) std::reverse(bytes.begin(), bytes.end());
    out += bytes;
  }
  return out;
}

const std::u16string kHeader = u"span;tx_power;\u043F\u0440\u043E\u043B\u0451\u0442\r\nA;5;x\r\n";
std::string Utf8Cyrillic(std::size_t bytes) {
  // One byte plus two-byte characters puts each character at an odd offset, so the one at 511
  // straddles the cut. The length comes out odd: asking for 600 gives 601.
  std::string out = "a";  // so that the cut at 512 falls inside a character
  while (out.size() < bytes) out += "\xD0\xBF";  // п
  return out;
}

// clang-format off
const GuessCase kGuessCases[] = {
    {"utf8_mark",            "\xEF\xBB\xBFspan",               "UTF-8",    true},
    {"utf16le_mark",         "\xFF\xFEs\0",                   "UTF-16LE", true},
    {"utf16be_mark",         std::string("\xFE\xFF\0s", 4),    "UTF-16BE", true},
    {"utf32le_mark",         std::string("\xFF\xFE\0\0s\0\0\0", 8), "UTF-32LE", true},
    {"utf32be_mark",         std::string("\0\0\xFE\xFF\0\0\0s", 8), "UTF-32BE", true},
    {"utf16le_without_mark", Wide(kHeader, 2, true),         "UTF-16LE", false},
    {"utf16be_without_mark", Wide(kHeader, 2, false),        "UTF-16BE", false},
    {"utf32le_without_mark", Wide(kHeader, 4, true),         "UTF-32LE", false},
    {"utf32be_without_mark", Wide(kHeader, 4, false),        "UTF-32BE", false},
    // пролёт;Узел in each: lower case mostly, as column names are.
    {"cp1251",               "\xEF\xF0\xEE\xEB\xB8\xF2;\xD3\xE7\xE5\xEB", "cp1251", false},
    {"koi8r",                "\xD0\xD2\xCF\xCC\xA3\xD4;\xF5\xDA\xC5\xCC", "KOI8-R", false},
    {"utf8_text",            "span;\xD0\xBF\xD1\x80",           "",         false},
    // The head is cut at 512 bytes, here inside a character.
    {"utf8_cut_inside_a_character", Utf8Cyrillic(600),      "",         false},
    {"ascii",                "span;tx_power\n",                "",         false},
    {"empty",                "",                               "",         false},
};
// clang-format on

class Guess : public testing::TestWithParam<GuessCase> {};

TEST_P(Guess, NamesWhatTheFirstBytesSuggest) {
  // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so the table holds both to
  // show that the longer one is not taken for the shorter.
  const batch::EncodingGuess guess = batch::GuessEncoding(GetParam().head);
  EXPECT_EQ(guess.name, GetParam().name);
  EXPECT_EQ(guess.from_mark, GetParam().from_mark);
}

INSTANTIATE_TEST_SUITE_P(Heads, Guess, testing::ValuesIn(kGuessCases),
                         [](const testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.tag); });

TEST(EncodingNames, Utf8SpellingsAndUnknownNames) {
  EXPECT_TRUE(batch::IsUtf8Name("utf-8"));
  EXPECT_TRUE(batch::IsUtf8Name("UTF8"));
  EXPECT_FALSE(batch::IsUtf8Name("cp1251"));
  EXPECT_TRUE(batch::IsKnownEncoding("cp1251"));
  EXPECT_FALSE(batch::IsKnownEncoding("no-such-code"));
  // An empty name is also what a guess without a suggestion carries, so it must not pass for an
  // encoding.
  EXPECT_FALSE(batch::IsKnownEncoding(""));
}

}  // namespace
