// The UTF-8 check that decides whether a row is refused, the decoder of
// other encodings fed in blocks that cut characters apart, and the encoder
// of the results, which refuses what it cannot hold.
#include "batch/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <optional>
#include <string>

#include "batch/output_encoding.h"

namespace {

// The expected answers of two functions for one text: IsValidUtf8 gives `valid`,
// AppendRepairedUtf8 gives `repaired`. For a valid text `repaired` is the text itself, so repair
// must leave good input untouched.
struct Utf8Case {
  const char* tag;
  std::string text;
  bool valid;
  std::string repaired;  // with U+FFFD for each byte that is not UTF-8
};
// GoogleTest prints a parameter through operator<< when a case fails, so the message shows the tag
// rather than a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const Utf8Case& c) { return os << c.tag; }

// Three bytes, one character. It must stay above the table that concatenates it, because objects
// built at run time in one source file are initialized in the order they are defined.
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
  // The function appends, so the target starts empty here; anything already in it would show up in
  // the comparison below.
  batch::AppendRepairedUtf8(c.text, repaired);
  // Markers are counted per bad byte, not per broken sequence: "12345678\xE2\x82" keeps its eight
  // digits and gains two markers, 8 + 2 * 3 = 14 bytes.
  EXPECT_EQ(repaired, c.repaired);
  // Ties the two functions together: whatever the repair writes must pass the check, also where
  // the input did not.
  EXPECT_TRUE(batch::IsValidUtf8(repaired));
}

// The tag becomes the last part of the test's name, so tags must be unique within a table and hold
// only ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8, testing::ValuesIn(kUtf8Cases),
                         [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.tag); });

TEST(InputDecoder, CharacterCutBetweenBlocksIsJoined) {
  batch::InputDecoder decoder("UTF-16LE");
  std::string out;
  // In UTF-16LE П is 1F 04 and р is 40 04. This block ends after 40, which the decoder has to hold
  // back until the next call.
  decoder.Decode(std::string("\x1F\x04\x40", 3), out);  // П and half of р
  // 04 completes р, then 3B 00 is the semicolon. The explicit length is needed because the last
  // byte is zero: built from the literal alone, the string would end before it and leave the
  // semicolon half read.
  decoder.Decode(std::string("\x04;\x00", 3), out);
  decoder.Finish(out);
  EXPECT_EQ(out, "Пр;");
}

TEST(InputDecoder, BadAndUnfinishedBytesBecomeMarkers) {
  batch::InputDecoder decoder("CP1251");
  std::string out;
  // C0 becomes А (D0 90 in UTF-8), 98 has no character and becomes the marker, and the semicolon
  // after it still comes through, so one bad byte does not cost the rest of the block.
  decoder.Decode("\xC0\x98;", out);  // А, a byte CP1251 lacks, ;
  decoder.Finish(out);
  EXPECT_EQ(out, std::string("\xD0\x90") + batch::kUndecodableByte + ";");
  // The marker is deliberately not UTF-8: text holding it fails IsValidUtf8, so a byte lost in
  // decoding can still be noticed afterwards.
  EXPECT_FALSE(batch::IsValidUtf8(out));

  batch::InputDecoder cut("UTF-16LE");
  std::string cut_out;
  // 41 00 is a whole A, 42 is half a unit. The next block could still complete it, so it can be
  // called unfinished only once Finish says that no more input follows.
  cut.Decode(std::string("A\x00\x42", 3), cut_out);
  cut.Finish(cut_out);
  EXPECT_EQ(cut_out, std::string("A") + batch::kUndecodableByte);
}

// An empty `name` means that nothing is suggested. `from_mark` tells a name read from a byte order
// mark from one inferred from the text's bytes.
struct GuessCase {
  const char* tag;
  std::string head;
  std::string name;
  bool from_mark;
};
std::ostream& operator<<(std::ostream& os, const GuessCase& c) { return os << c.tag; }

// `text`, none of it beyond U+FFFF, in UTF-16 or UTF-32 of either byte
// order, written out here byte by byte.
std::string Wide(const std::u16string& text, int width, bool little) {
  std::string out;
  for (const char16_t unit : text) {
    // Zero-filled, so at width 4 the two upper bytes are already right for units up to U+FFFF. The
    // width must be at least 2, as two bytes are written below.
    std::string bytes(static_cast<std::size_t>(width), '\0');
    bytes[0] = static_cast<char>(unit & 0xFF);
    bytes[1] = static_cast<char>(unit >> 8);
    // The bytes were laid out lowest first; reversing them gives the other order. U+043F at width
    // 4 is 3F 04 00 00, reversed 00 00 04 3F.
    if (!little) std::reverse(bytes.begin(), bytes.end());
    out += bytes;
  }
  return out;
}

// Mixes ASCII with Cyrillic, so the heads made from it hold both units with a zero upper byte and
// units with 04 there. Little-endian puts that byte second in each unit, big-endian just before
// the low one.
const std::u16string kHeader = u"span;tx_power;\u043F\u0440\u043E\u043B\u0451\u0442\r\nA;5;x\r\n";
// The result has at least `bytes` bytes and may have one more: for 600 it is 1 + 2 * 300 = 601.
// After the single "a" each letter starts at an odd offset, so a cut at 512 keeps the lead byte at
// offset 511 and loses its second byte.
std::string Utf8Cyrillic(std::size_t bytes) {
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

// The mark of UTF-32LE, FF FE 00 00, begins with that of UTF-16LE, FF FE, so the longer one has to
// be recognized first; the table holds a case for each.
TEST_P(Guess, NamesWhatTheFirstBytesSuggest) {
  const batch::EncodingGuess guess = batch::GuessEncoding(GetParam().head);
  EXPECT_EQ(guess.name, GetParam().name);
  // Several names occur in the table both with and without a mark, and only this flag tells those
  // cases apart.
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
  // GuessEncoding returns an empty name when it has no suggestion; such a name must not pass for
  // an encoding.
  EXPECT_FALSE(batch::IsKnownEncoding(""));
}

// Either `bytes` or `refused` applies. Where `refused` is set, `bytes` stays empty and is not
// compared.
struct EncodeCase {
  const char* tag;
  const char* encoding;
  std::string text;                 // UTF-8
  std::string bytes;                // what it is written as, when it can be
  std::optional<char32_t> refused;  // else the first character the encoding lacks
};
std::ostream& operator<<(std::ostream& os, const EncodeCase& c) { return os << c.tag; }

// clang-format off
const EncodeCase kEncodeCases[] = {
    {"cp1251_cyrillic_and_euro", "cp1251",  "Узел €;5\n", "\xD3\xE7\xE5\xEB \x88;5\n", std::nullopt},
    {"windows1251_spelling",    "windows-1251", "Ёё", "\xA8\xB8", std::nullopt},
    {"koi8r_cyrillic",          "KOI8-R",  "Узел",      "\xF5\xDA\xC5\xCC", std::nullopt},
    {"latin1_accent",           "ISO-8859-1", "é",     "\xE9", std::nullopt},
    // A look-alike (A for Ā) or a "?" would change the user's text.
    {"cp1251_lacks_a_macron",   "cp1251",  "xĀy",       "", U'\u0100'},
    {"cp1251_lacks_cjk",        "cp1251",  "Узел 日",   "", U'\u65E5'},
    {"cp1251_lacks_an_emoji",   "cp1251",  "A\U0001F600", "", U'\U0001F600'},
    {"koi8r_lacks_the_euro",    "KOI8-R",  "5 €",       "", U'\u20AC'},
    {"latin1_lacks_cyrillic",   "ISO-8859-1", "éЯ",    "", U'\u042F'},
    {"utf16le",                 "UTF-16LE", "A\u042F\U0001F600",
     std::string("A\0\x2F\x04\x3D\xD8\x00\xDE", 8), std::nullopt},
    {"utf16be",                 "UTF-16BE", "A\u042F", std::string("\0A\x04\x2F", 4), std::nullopt},
    {"utf16_without_order_is_little", "utf-16", "A", std::string("A\0", 2), std::nullopt},
    {"utf32be",                 "UTF-32BE", "\U0001F600", std::string("\0\x01\xF6\x00", 4), std::nullopt},
    {"utf32le",                 "UTF-32LE", "\u042F", std::string("\x2F\x04\0\0", 4), std::nullopt},
};
// clang-format on

class Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, WritesWholeOrNamesTheCharacterItLacks) {
  const EncodeCase& c = GetParam();
  batch::OutputEncoder encoder(c.encoding);
  // Text already in the target shows two things at once: that Encode appends, and that a refusal
  // leaves the target as it was.
  std::string out = "kept";
  const std::optional<char32_t> refused = encoder.Encode(c.text, out);
  EXPECT_EQ(refused, c.refused);
  // For "xĀy" in cp1251 the x could be written, yet the target must still be "kept" alone: a text
  // goes out whole or not at all.
  EXPECT_EQ(out, c.refused ? std::string("kept") : "kept" + c.bytes);
  // The converter is left in its first state: the next text comes out as
  // from a new one.
  std::string after;
  std::string fresh;
  // The result is empty on success, hence EXPECT_FALSE. ";1" is ASCII, which each encoding in the
  // table can hold, so a refusal here could only come from what the earlier text left behind.
  EXPECT_FALSE(encoder.Encode(";1", after));
  EXPECT_FALSE(batch::OutputEncoder(c.encoding).Encode(";1", fresh));
  EXPECT_EQ(after, fresh);
}

INSTANTIATE_TEST_SUITE_P(Texts, Encode, testing::ValuesIn(kEncodeCases),
                         [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.tag); });

TEST(OutputEncoder, ByteOrderMarkOnlyWhereTheEncodingHasOne) {
  // Without a stated order the mark is the little-endian one, in step with the "utf-16" case
  // above, where A is written as 41 00. That case also shows that Encode does not write the mark
  // itself.
  EXPECT_EQ(batch::OutputEncoder("UTF-16").Mark(), std::string("\xFF\xFE"));
  EXPECT_EQ(batch::OutputEncoder("UTF-16BE").Mark(), std::string("\xFE\xFF"));
  // The length keeps the two zero bytes; without it the expected string would be FF FE, the mark
  // of UTF-16LE.
  EXPECT_EQ(batch::OutputEncoder("UTF-32LE").Mark(), std::string("\xFF\xFE\0\0", 4));
  EXPECT_EQ(batch::OutputEncoder("cp1251").Mark(), std::nullopt);
}

TEST(OutputEncoder, UnfitEncodingNamesWhatItCannotHold) {
  batch::OutputEncoder latin1("ISO-8859-1");
  try {
    // The flag adds "the input's" to the message, telling the user that the encoding was taken
    // over from the input and not asked for.
    batch::RefuseUnfitEncoding(latin1, ';', true);
    ADD_FAILURE() << "ISO-8859-1 taken for the verdicts";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(),
                 "the output encoding ISO-8859-1, the input's, cannot hold the program's own texts: U+0421 (С) of the "
                 "verdicts; choose another with --output-encoding (UTF-8 holds every character)");
  }
  batch::OutputEncoder koi8("KOI8-R");
  // KOI8-R lacks the euro sign, as a case above shows, but that does not matter here: only the
  // program's own texts and the delimiter have to fit.
  EXPECT_NO_THROW(batch::RefuseUnfitEncoding(koi8, '\t', false));
}

TEST(EncodingNames, WritableNames) {
  EXPECT_TRUE(batch::IsWritableEncoding("cp1251"));
  EXPECT_TRUE(batch::IsWritableEncoding("utf-8"));
  EXPECT_TRUE(batch::IsWritableEncoding("UTF-32BE"));
  EXPECT_FALSE(batch::IsWritableEncoding("no-such-code"));
  // What would replace or drop a character is no encoding of results.
  EXPECT_FALSE(batch::IsWritableEncoding("cp1251//TRANSLIT"));
  // The plain name cp1251 is accepted above, so it is the suffix alone that gets these two names
  // refused.
  EXPECT_FALSE(batch::IsWritableEncoding("cp1251//IGNORE"));
}

// The first fields feed the two steps of the test, the last two are the outcome. An empty `asked`
// means that the results follow the input.
struct ChoiceCase {
  const char* tag;
  std::string input_name;  // as --encoding names it
  std::string head;        // the input's first bytes
  bool text_marked;        // the text read begins with U+FEFF
  std::string asked;       // --output-encoding
  bool asked_mark;         // --output-bom
  std::string name;
  bool mark;
};
std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.tag; }

// clang-format off
const ChoiceCase kChoiceCases[] = {
    {"cp1251_follows",           "cp1251", "\xD3\xE7", false, "",         false, "cp1251",   false},
    {"utf16_by_its_little_mark", "UTF-16", "\xFF\xFEs", false, "",         false, "UTF-16LE", true},
    {"utf16_by_its_big_mark",    "utf16",  std::string("\xFE\xFF\0s", 4), false, "", false, "UTF-16BE", true},
    {"utf16_without_a_mark",     "UTF-16", std::string("\0s", 2), false, "", false, "UTF-16BE", false},
    {"utf32_by_its_mark",        "UTF-32", std::string("\xFF\xFE\0\0", 4), false, "", false, "UTF-32LE", true},
    {"utf16le_named_with_a_mark", "UTF-16LE", "\xFF\xFEs", true,  "",         false, "UTF-16LE", true},
    {"bom_asked_for_the_input",  "cp1251", "s",            false, "",         true,  "cp1251",   true},
    {"asked_drops_the_mark",     "UTF-8",  "\xEF\xBB\xBF",  true,  "cp1251",   false, "cp1251",   false},
    {"asked_utf16_gets_a_mark",  "UTF-8",  "s",            false, "UTF-16",   false, "UTF-16",   true},
    {"asked_utf16le_gets_none",  "UTF-8",  "s",            false, "UTF-16LE", false, "UTF-16LE", false},
    {"asked_utf8_with_a_mark",   "cp1251", "s",            false, "UTF-8",    true,  "UTF-8",    true},
};
// clang-format on

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, ResultsTakeTheInputsEncodingUnlessAsked) {
  const ChoiceCase& c = GetParam();
  // A name without a byte order is settled by the head: "UTF-16" with FF FE gives UTF-16LE and a
  // mark, while 00 73 gives UTF-16BE and none.
  batch::ResultEncoding followed = batch::NamedInputEncoding(c.input_name, c.head);
  // Either sign of a mark is enough, the one found in the head or a U+FEFF at the start of the
  // decoded text.
  followed.mark = followed.mark || c.text_marked;
  // The input's mark counts only while the input's encoding is kept: a marked UTF-8 input with
  // cp1251 asked for gives no mark. Asking for UTF-16 brings a mark unasked, asking for UTF-16LE,
  // which names its order, does not.
  const batch::ResultEncoding chosen = batch::ChosenResultEncoding(c.asked, c.asked_mark, followed);
  EXPECT_EQ(chosen.name, c.name);
  // A true `mark` is a request, not proof that the encoding has one: cp1251 with the mark asked
  // for comes back true, though OutputEncoder::Mark has none for it.
  EXPECT_EQ(chosen.mark, c.mark);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Choice, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.tag); });

}  // namespace
