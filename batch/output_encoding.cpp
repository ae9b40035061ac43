/*
 * Settles which encoding the CSV results take and turns their UTF-8 text into it. A name is first
 * resolved to a ResultEncoding and tested for writability; an OutputEncoder built from it then
 * converts through the Encoder it owns. RefuseUnfitEncoding runs the program's fixed texts through
 * that same Encode, so the check and the real writing agree on what fits.
 */
#include "batch/output_encoding.h"

#include <cstdio>
#include <stdexcept>

#include "batch/columns.h"
#include "batch/decoder.h"
#include "batch/encoder.h"
#include "batch/encoding.h"
#include "batch/files.h"
#include "budget/link_budget.h"

namespace batch {
namespace {

std::unique_ptr<Encoder> MakeEncoder(const std::string& name) {
  // The system is asked only for a name the Unicode encoders decline; null from both means the
  // name cannot be written.
  std::unique_ptr<Encoder> encoder = MakeUnicodeEncoder(name);
  if (!encoder) encoder = MakeSystemEncoder(name);
  return encoder;
}

}  // namespace

bool ResultEncoding::IsUtf8() const { return IsUtf8Name(name); }

ResultEncoding NamedInputEncoding(const std::string& name, std::string_view head) {
  using namespace std::string_view_literals;
  const std::string folded = FoldedEncodingName(name);
  if (folded == "utf16") {
    // First bytes FF FE 41 00 give UTF-16LE with a mark; 00 41 gives UTF-16BE without one.
    if (head.starts_with("\xFF\xFE"sv)) return {"UTF-16LE", true};
    return {"UTF-16BE", head.starts_with("\xFE\xFF"sv)};
  }
  if (folded == "utf32") {
    // The sv suffix keeps the NUL bytes in the literal; as a plain C string it would end after FF
    // FE.
    if (head.starts_with("\xFF\xFE\0\0"sv)) return {"UTF-32LE", true};
    return {"UTF-32BE", head.starts_with("\0\0\xFE\xFF"sv)};
  }
  return {name, false};
}

ResultEncoding ChosenResultEncoding(const std::string& asked, bool asked_mark, const ResultEncoding& followed) {
  if (asked.empty()) return {followed.name, followed.mark || asked_mark};
  const std::string folded = FoldedEncodingName(asked);
  // An asked name drops the input's own mark: only asked_mark or an orderless name brings one.
  return {asked, asked_mark || folded == "utf16" || folded == "utf32"};
}

bool IsWritableEncoding(const std::string& name) {
  return !name.empty() && (IsUtf8Name(name) || MakeEncoder(name) != nullptr);
}

std::string CodePointName(char32_t code_point) {
  char text[16];
  // Four digits are the minimum: U+0041, but U+1F600.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
  return text;
}

OutputEncoder::OutputEncoder(const std::string& name) : encoder_(MakeEncoder(name)), name_(name) {
  if (!encoder_) throw std::invalid_argument("unknown encoding " + name);
  // This encoder is made only to learn whether the name is a Unicode one.
  holds_everything_ = MakeUnicodeEncoder(name) != nullptr;
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  std::string ignored;
  // Encode returns the refused character, so no value means all 128 went through.
  holds_ascii_ = !Encode(ascii, ignored);
}

OutputEncoder::~OutputEncoder() = default;

std::optional<char32_t> OutputEncoder::Encode(std::string_view text, std::string& out) {
  const std::size_t at = out.size();
  const std::optional<char32_t> refused = encoder_->Convert(text, out);
  // Convert may have appended part of the text before it refused; cutting back to the old size
  // removes that.
  if (refused) out.resize(at);
  return refused;
}

std::optional<std::string> OutputEncoder::Mark() {
  std::string mark;
  // These bytes are U+FEFF in UTF-8; in UTF-16LE it comes out as FF FE.
  if (Encode("\xEF\xBB\xBF", mark)) return std::nullopt;
  return mark;
}

void RefuseUnfitEncoding(OutputEncoder& encoder, char delimiter, bool followed) {
  const std::string which =
      "the output encoding " + encoder.Name() + (followed ? ", the input's," : "");
  // A lone byte from 0x80 up is not valid UTF-8, which Encode requires, so it is turned away
  // before the texts below. The cast matters where char is signed.
  if (static_cast<unsigned char>(delimiter) >= 0x80) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(delimiter)));
    throw IoError(which + " cannot hold the delimiter, the byte " + byte +
                  ", which is no character; name one with --delimiter");
  }
  std::string names;
  for (std::string_view name : kRowResultColumns) names.append(name);
  for (std::string_view name : {kVerdictColumn, kOperableColumn, kLeftOrMissingColumn, kWarningColumn, kErrorColumn})
    names.append(name);
  // Every message of a malformed row is printable ASCII but for the names
  // of the user's columns, which are checked with the header.
  std::string messages;
  for (char c = ' '; c < '\x7F'; ++c) messages.push_back(c);
  const std::string verdicts = std::string(budget::kOperablePrefix) + std::string(budget::kShortPrefix) +
                               std::string(budget::kDecibelSuffix);
  struct Texts {
    std::string_view what;
    std::string text;
  };
  const Texts texts[] = {
      {"the result columns' names", names},
      {"the verdicts", verdicts},
      {"the warning", std::string(budget::kWarningText)},
      {"the error text", std::string(budget::kErrorText)},
      {"the messages of malformed rows", messages},
      {"the line ends", "\r\n"},
      {"the delimiter", std::string(1, delimiter)},
  };
  std::string ignored;
  // Order counts: the first text refused is the one named.
  for (const Texts& texts_of : texts) {
    const std::optional<char32_t> refused = encoder.Encode(texts_of.text, ignored);
    if (!refused) continue;
    std::string shown;
    AppendUtf8(*refused, shown);
    throw IoError(which + " cannot hold the program's own texts: " + CodePointName(*refused) + " (" + shown +
                  ") of " + std::string(texts_of.what) +
                  "; choose another with --output-encoding (UTF-8 holds every character)");
  }
}

}  // namespace batch
