// The input's character encoding: UTF-8 as it is, UTF-16 and UTF-32 decoded
// here, any other by the system's conversions, so that the rest of the batch
// reads UTF-8 only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace batch {

// Whether `name` is UTF-8 by one of its usual spellings (utf-8, UTF8, ...).
bool IsUtf8Name(std::string_view name);

// Whether text in `name` can be read (cp1251, KOI8-R, UTF-16, ...).
bool IsKnownEncoding(const std::string& name);

// The byte the decoder writes for each byte it cannot read. It never occurs
// in UTF-8, so a field holding it fails the UTF-8 check like any other
// invalid text and its row is refused with the others.
inline constexpr char kUndecodableByte = '\xFF';

// Turns a stream in one encoding into UTF-8, block by block: a character cut
// at the end of a block is completed by the next one.
class Decoder;

class InputDecoder {
 public:
  // `name` must be one IsKnownEncoding accepts.
  explicit InputDecoder(const std::string& name);
  ~InputDecoder();  // where Decoder is complete
  InputDecoder(const InputDecoder&) = delete;
  InputDecoder& operator=(const InputDecoder&) = delete;

  // Appends the UTF-8 text of `bytes` to `out`; each byte that is not valid
  // in the encoding becomes kUndecodableByte.
  void Decode(std::string_view bytes, std::string& out);
  // The end of the input: the bytes of a character left incomplete each
  // become kUndecodableByte.
  void Finish(std::string& out);

 private:
  std::unique_ptr<Decoder> decoder_;
  std::string pending_;  // input bytes not yet converted
};

// The encoding a byte order mark at the start of `head` names: UTF-8,
// UTF-16LE, UTF-16BE, UTF-32LE or UTF-32BE; empty without one. UTF-32LE's
// mark begins with UTF-16LE's and is taken first: a UTF-16 text does not
// begin with U+0000. `head` must hold four bytes unless the input is
// shorter.
std::string_view ByteOrderMarkEncoding(std::string_view head);

// What the first bytes of an input say about its encoding, for the hint
// when its text cannot be read.
struct EncodingGuess {
  std::string name;        // as --encoding takes it; empty when nothing stands out
  bool from_mark = false;  // named by a byte order mark, not guessed
};

// Guesses from up to the first few hundred bytes: a byte order mark; else
// UTF-32 or UTF-16 without one, by NUL bytes where ASCII text in them has
// them (a spreadsheet's own text holds no NUL); else, for bytes that are
// not UTF-8, a Russian single-byte encoding by where most of its letters
// lie (lower case, as names mostly are: 0xE0-0xFF in cp1251, 0xC0-0xDF in
// KOI8-R).
EncodingGuess GuessEncoding(std::string_view head);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Appends `text` with each sequence that is not UTF-8 replaced by U+FFFD, so
// that what the user can read of a refused field still reaches the output.
void AppendRepairedUtf8(std::string_view text, std::string& out);

}  // namespace batch
