#include "batch/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "batch/decoder.h"

namespace batch {
namespace {

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is
// not one. The ranges are those of RFC 3629.
std::size_t SequenceLength(std::string_view text) {
  const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return length;
}

}  // namespace

bool IsUtf8Name(std::string_view name) { return FoldedEncodingName(name) == "utf8"; }

bool IsKnownEncoding(const std::string& name) {
  return !name.empty() && (IsUtf8Name(name) || MakeUnicodeDecoder(name) || MakeSystemDecoder(name));
}

InputDecoder::InputDecoder(const std::string& name) : decoder_(MakeUnicodeDecoder(name)) {
  if (!decoder_) decoder_ = MakeSystemDecoder(name);
  if (!decoder_) throw std::invalid_argument("unknown encoding " + name);
}

InputDecoder::~InputDecoder() = default;

void InputDecoder::Decode(std::string_view bytes, std::string& out) {
  pending_.append(bytes);
  decoder_->Convert(pending_, out, false);
}

void InputDecoder::Finish(std::string& out) { decoder_->Convert(pending_, out, true); }

std::string_view ByteOrderMarkEncoding(std::string_view head) {
  const auto starts = [head](std::string_view mark) { return head.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv)) return "UTF-8";
  if (starts("\xFF\xFE\0\0"sv)) return "UTF-32LE";
  if (starts("\0\0\xFE\xFF"sv)) return "UTF-32BE";
  if (starts("\xFF\xFE"sv)) return "UTF-16LE";
  if (starts("\xFE\xFF"sv)) return "UTF-16BE";
  return {};
}

EncodingGuess GuessEncoding(std::string_view head) {
  if (const std::string_view mark = ByteOrderMarkEncoding(head); !mark.empty()) return {std::string(mark), true};
  head = head.substr(0, 512);
  // NUL bytes by their place in a unit of four: ASCII in UTF-32LE has them
  // at 1, 2 and 3, in UTF-16LE at 1 and 3; Cyrillic keeps only the high
  // half of each unit NUL.
  std::size_t nul_at[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < head.size(); ++i)
    if (head[i] == '\0') ++nul_at[i % 4];
  const std::size_t units = head.size() / 4;
  if (units > 0) {
    const auto most = [units](std::size_t count) { return 10 * count >= 9 * units; };
    const auto few = [units](std::size_t count) { return 10 * count <= units; };
    if (most(nul_at[2]) && most(nul_at[3]) && few(nul_at[0])) return {"UTF-32LE", false};
    if (most(nul_at[0]) && most(nul_at[1]) && few(nul_at[3])) return {"UTF-32BE", false};
    if (2 * (nul_at[1] + nul_at[3]) >= units && few(nul_at[0] + nul_at[2])) return {"UTF-16LE", false};
    if (2 * (nul_at[0] + nul_at[2]) >= units && few(nul_at[1] + nul_at[3])) return {"UTF-16BE", false};
  }
  // UTF-8 but for a character the cut at 512 bytes may have split.
  for (std::size_t cut = 0; cut <= std::min<std::size_t>(3, head.size()); ++cut)
    if (IsValidUtf8(head.substr(0, head.size() - cut))) return {};
  std::size_t upper_half = 0;  // 0xE0-0xFF
  std::size_t lower_half = 0;  // 0xC0-0xDF
  for (const char c : head) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xE0) ++upper_half;
    else if (byte >= 0xC0) ++lower_half;
  }
  if (upper_half + lower_half == 0) return {};
  return {upper_half >= lower_half ? "cp1251" : "KOI8-R", false};
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  // Most fields are ASCII numbers: eight bytes at a time until a byte with
  // its high bit set.
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  while (i + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & kHighBits) != 0) break;
    i += 8;
  }
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendRepairedUtf8(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = SequenceLength(text.substr(i));
    if (length == 0) {
      out.append("\xEF\xBF\xBD");
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
}

}  // namespace batch
