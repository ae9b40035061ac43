// Encodings other than UTF-8, UTF-16 and UTF-32 through the Windows code
// pages (MultiByteToWideChar), where there is no iconv, by the names iconv
// takes for the same code pages (code_page.h).
#include <windows.h>

#include <array>
#include <string>

#include "batch/code_page.h"
#include "batch/decoder.h"
#include "batch/encoding.h"

namespace batch {
namespace {

// Appends the UTF-8 of UTF-16 `units`, which Windows gave for one character.
void AppendUnits(const wchar_t* units, int count, std::string& out) {
  for (int i = 0; i < count; ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(units[i + 1]) - 0xDC00), out);
      ++i;
    } else {
      AppendUtf8(unit, out);
    }
  }
}

class CodePageDecoder final : public Decoder {
 public:
  CodePageDecoder(UINT code_page, const CPINFO& info) : code_page_(code_page), double_byte_(info.MaxCharSize == 2) {
    if (double_byte_) return;
    // A single byte a character: the whole page at once. A byte the page
    // leaves undefined comes back as the C1 control of the same number
    // (0x98 in cp1251 as U+0098); iconv refuses it, and so does this.
    for (unsigned byte = 0; byte < 256; ++byte) {
      const char in = static_cast<char>(byte);
      wchar_t units[2];
      const int count = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, &in, 1, units, 2);
      if (count == 0 || (byte >= 0x80 && count == 1 && units[0] == byte && byte < 0xA0)) {
        table_[byte] = std::string(1, kUndecodableByte);
        continue;
      }
      AppendUnits(units, count, table_[byte]);
    }
  }

  void Convert(std::string& in, std::string& out, bool at_end) override {
    if (!double_byte_) {
      for (const char c : in) out += table_[static_cast<unsigned char>(c)];
      in.clear();
      return;
    }
    std::size_t i = 0;
    while (i < in.size()) {
      const auto byte = static_cast<unsigned char>(in[i]);
      const int length = IsDBCSLeadByteEx(code_page_, byte) ? 2 : 1;
      if (i + static_cast<std::size_t>(length) > in.size()) {
        if (!at_end) break;  // the trail byte comes with the next block
        out.push_back(kUndecodableByte);
        ++i;
        continue;
      }
      wchar_t units[2];
      const int count = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, in.data() + i, length, units, 2);
      if (count == 0) {
        out.push_back(kUndecodableByte);  // and read on from the next byte
        ++i;
        continue;
      }
      AppendUnits(units, count, out);
      i += static_cast<std::size_t>(length);
    }
    in.erase(0, i);
  }

 private:
  const UINT code_page_;
  const bool double_byte_;
  std::array<std::string, 256> table_;
};

}  // namespace

std::unique_ptr<Decoder> MakeSystemDecoder(const std::string& name) {
  const UINT code_page = CodePageOf(name);
  CPINFO info{};
  if (code_page == 0 || code_page == CP_UTF8 || !IsValidCodePage(code_page) || !GetCPInfo(code_page, &info) ||
      info.MaxCharSize > 2)
    return nullptr;
  return std::make_unique<CodePageDecoder>(code_page, info);
}

}  // namespace batch
