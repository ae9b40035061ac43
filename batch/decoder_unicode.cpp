/*
 * Decodes UTF-16 and UTF-32 and writes UTF-8. MakeUnicodeDecoder matches the folded name to a unit
 * width and a byte order; Convert then assembles units from the bytes, joins surrogate pairs and
 * passes each code point to AppendUtf8. The byte order and the wait for a mark carry over from one
 * call to the next, so a decoder serves a single stream, fed in order.
 */
#include <cstddef>
#include <string>

#include "batch/decoder.h"
#include "batch/encoding.h"

namespace batch {
namespace {

bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

class UnicodeDecoder final : public Decoder {
 public:
  // `width` is 2 or 4 bytes a unit; `by_mark` lets a byte order mark at the
  // start choose the order, and takes the mark away.
  UnicodeDecoder(std::size_t width, bool little, bool by_mark) : width_(width), little_(little), by_mark_(by_mark) {}

  void Convert(std::string& in, std::string& out, bool at_end) override {
    std::size_t i = 0;
    // The mark is looked for once, when the first whole unit is there; with fewer bytes the check
    // waits for the next call. Without a mark, little_ keeps the order given to the constructor.
    if (by_mark_ && in.size() >= width_) {
      by_mark_ = false;
      if (Unit(in, 0, true) == 0xFEFF) {
        little_ = true;
        i = width_;
      } else if (Unit(in, 0, false) == 0xFEFF) {
        little_ = false;
        i = width_;
      }
    }
    for (; i + width_ <= in.size(); i += width_) {
      const char32_t unit = Unit(in, i, little_);
      if (width_ == 4) {
        if (unit > 0x10FFFF || IsSurrogate(unit)) Bad(out);
        else AppendUtf8(unit, out);
        continue;
      }
      if (unit < 0xD800 || unit > 0xDFFF) {
        AppendUtf8(unit, out);
      } else if (unit <= 0xDBFF) {
        // A high surrogate: its pair comes next, perhaps in the next block.
        if (i + 4 > in.size()) {
          // Leaves i on the high surrogate, so that its two bytes stay in `in` and are read again
          // with the next block.
          if (!at_end) break;
          Bad(out);
          continue;
        }
        const char32_t low = Unit(in, i + 2, little_);
        if (low < 0xDC00 || low > 0xDFFF) {
          // Only the high surrogate is given up. The unit after it is read anew, since it may be a
          // character itself or begin a pair.
          Bad(out);
          continue;
        }
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        i += 2;
      } else {
        Bad(out);  // a low surrogate alone
      }
    }
    in.erase(0, i);
    if (at_end) {
      // Less than one unit is left by now, and each of its bytes is marked.
      out.append(in.size(), kUndecodableByte);
      in.clear();
    }
  }

 private:
  char32_t Unit(const std::string& in, std::size_t at, bool little) const {
    char32_t unit = 0;
    for (std::size_t k = 0; k < width_; ++k) {
      // The most significant byte goes in first, which in little endian is the last of the unit.
      const auto byte = static_cast<unsigned char>(in[at + (little ? width_ - 1 - k : k)]);
      unit = (unit << 8) | byte;
    }
    return unit;
  }
  void Bad(std::string& out) const { out.append(width_, kUndecodableByte); }

  const std::size_t width_;
  bool little_;
  bool by_mark_;
};

}  // namespace

std::string FoldedEncodingName(std::string_view name) {
  std::string folded;
  for (const char c : name) {
    if (c == '-' || c == '_') continue;
    folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return folded;
}

std::unique_ptr<Decoder> MakeUnicodeDecoder(const std::string& name) {
  const std::string folded = FoldedEncodingName(name);
  if (folded == "utf16") return std::make_unique<UnicodeDecoder>(2, false, true);
  if (folded == "utf16le") return std::make_unique<UnicodeDecoder>(2, true, false);
  if (folded == "utf16be") return std::make_unique<UnicodeDecoder>(2, false, false);
  if (folded == "utf32") return std::make_unique<UnicodeDecoder>(4, false, true);
  if (folded == "utf32le") return std::make_unique<UnicodeDecoder>(4, true, false);
  if (folded == "utf32be") return std::make_unique<UnicodeDecoder>(4, false, false);
  return nullptr;
}

// The lead byte takes the top bits and each later byte six more: U+20AC becomes E2 82 AC.
void AppendUtf8(char32_t code_point, std::string& out) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (code_point < 0x80) {
    out.push_back(byte(code_point));
  } else if (code_point < 0x800) {
    out.push_back(byte(0xC0 | (code_point >> 6)));
    out.push_back(byte(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(byte(0xE0 | (code_point >> 12)));
    out.push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(byte(0xF0 | (code_point >> 18)));
    out.push_back(byte(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace batch
