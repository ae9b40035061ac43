// Encodings other than UTF-8, UTF-16 and UTF-32 through the Windows code
// pages (WideCharToMultiByte), where there is no iconv, by the same names
// as the input takes (code_page.h). WC_NO_BEST_FIT_CHARS keeps Windows from
// writing a look-alike for a character its code page lacks (an "A" for an
// "Ā"), and lpUsedDefaultChar tells where it wrote its "?" instead: such a
// character is refused, never written.
#include <windows.h>

#include <string>

#include "batch/code_page.h"
#include "batch/encoder.h"

namespace batch {
namespace {

// Appends the UTF-16 of valid UTF-8 `text`.
void AppendUtf16(std::string_view text, std::wstring& out) {
  while (!text.empty()) {
    const Utf8Character c = FirstUtf8Character(text);
    text.remove_prefix(c.length);
    if (c.code_point < 0x10000) {
      out.push_back(static_cast<wchar_t>(c.code_point));
      continue;
    }
    const char32_t above = c.code_point - 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (above >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (above & 0x3FF)));
  }
}

class CodePageEncoder final : public Encoder {
 public:
  explicit CodePageEncoder(UINT code_page) : code_page_(code_page) {}

  std::optional<char32_t> Convert(std::string_view text, std::string& out) override {
    wide_.clear();
    AppendUtf16(text, wide_);
    if (wide_.empty()) return std::nullopt;
    if (Append(wide_.data(), static_cast<int>(wide_.size()), out)) return std::nullopt;
    // Which character it was, one at a time: rare, and only to name it.
    while (!text.empty()) {
      const Utf8Character c = FirstUtf8Character(text);
      std::wstring one;
      AppendUtf16(text.substr(0, c.length), one);
      std::string ignored;
      if (!Append(one.data(), static_cast<int>(one.size()), ignored)) return c.code_point;
      text.remove_prefix(c.length);
    }
    return U'\uFFFD';  // the whole failed where no single character did
  }

 private:
  // Appends the code page's bytes of `units`; false when Windows had to
  // replace a character or could not convert.
  bool Append(const wchar_t* units, int count, std::string& out) const {
    const std::size_t at = out.size();
    // Two bytes a unit at most in the pages taken (MaxCharSize <= 2).
    out.resize(at + 2 * static_cast<std::size_t>(count));
    BOOL used_default = FALSE;
    const int written = WideCharToMultiByte(code_page_, WC_NO_BEST_FIT_CHARS, units, count, out.data() + at,
                                            2 * count, nullptr, &used_default);
    out.resize(at + static_cast<std::size_t>(written > 0 ? written : 0));
    return written > 0 && !used_default;
  }

  const UINT code_page_;
  std::wstring wide_;
};

}  // namespace

std::unique_ptr<Encoder> MakeSystemEncoder(const std::string& name) {
  const UINT code_page = CodePageOf(name);
  CPINFO info{};
  if (code_page == 0 || code_page == CP_UTF8 || !IsValidCodePage(code_page) || !GetCPInfo(code_page, &info) ||
      info.MaxCharSize > 2)
    return nullptr;
  // Some pages (the ISO-2022 ones, UTF-7) take no flags and no default
  // character: without them a lacking character could not be told, so
  // they are not offered for writing.
  BOOL used_default = FALSE;
  char byte[2];
  if (WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, L"A", 1, byte, 2, nullptr, &used_default) != 1)
    return nullptr;
  return std::make_unique<CodePageEncoder>(code_page);
}

}  // namespace batch
