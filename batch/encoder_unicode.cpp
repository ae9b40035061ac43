#include <cstddef>
#include <string>

#include "batch/decoder.h"
#include "batch/encoder.h"

namespace batch {
namespace {

class UnicodeEncoder final : public Encoder {
 public:
  // `width` is 2 or 4 bytes a unit.
  UnicodeEncoder(std::size_t width, bool little) : width_(width), little_(little) {}

  std::optional<char32_t> Convert(std::string_view text, std::string& out) override {
    out.reserve(out.size() + text.size() * width_);
    while (!text.empty()) {
      // ASCII, the bulk of every row, a byte at a time without decoding.
      const auto lead = static_cast<unsigned char>(text.front());
      if (lead < 0x80) {
        Unit(lead, out);
        text.remove_prefix(1);
        continue;
      }
      const Utf8Character c = FirstUtf8Character(text);
      text.remove_prefix(c.length);
      if (width_ == 4 || c.code_point < 0x10000) {
        Unit(c.code_point, out);
        continue;
      }
      const char32_t above = c.code_point - 0x10000;
      Unit(0xD800 + (above >> 10), out);
      Unit(0xDC00 + (above & 0x3FF), out);
    }
    return std::nullopt;
  }

 private:
  void Unit(char32_t unit, std::string& out) const {
    for (std::size_t k = 0; k < width_; ++k) {
      const std::size_t shift = 8 * (little_ ? k : width_ - 1 - k);
      out.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
  }

  const std::size_t width_;
  const bool little_;
};

}  // namespace

std::unique_ptr<Encoder> MakeUnicodeEncoder(const std::string& name) {
  const std::string folded = FoldedEncodingName(name);
  if (folded == "utf16" || folded == "utf16le") return std::make_unique<UnicodeEncoder>(2, true);
  if (folded == "utf16be") return std::make_unique<UnicodeEncoder>(2, false);
  if (folded == "utf32" || folded == "utf32le") return std::make_unique<UnicodeEncoder>(4, true);
  if (folded == "utf32be") return std::make_unique<UnicodeEncoder>(4, false);
  return nullptr;
}

// The ranges were checked when the text was read (IsValidUtf8): only the
// lead byte says how many follow. A sequence cut short by the end of `text`
// (which valid text never has) is taken as far as it goes, never beyond.
Utf8Character FirstUtf8Character(std::string_view text) {
  const auto at = [&text](std::size_t i) {
    return i < text.size() ? static_cast<char32_t>(static_cast<unsigned char>(text[i])) & 0x3F : char32_t{0};
  };
  const auto lead = static_cast<char32_t>(static_cast<unsigned char>(text[0]));
  const auto cut = [&text](std::size_t length) { return length < text.size() ? length : text.size(); };
  if (lead < 0x80) return {lead, 1};
  if (lead < 0xE0) return {((lead & 0x1F) << 6) | at(1), cut(2)};
  if (lead < 0xF0) return {((lead & 0x0F) << 12) | (at(1) << 6) | at(2), cut(3)};
  return {((lead & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3), cut(4)};
}

}  // namespace batch
