// The encoding the CSV results are written in: the input's by default, with
// its byte order mark, so that a spreadsheet opens its results as it opened
// its file (Excel under Russian settings reads a CSV file without a mark as
// Windows-1251); or the one the user names. JSON and the report are for
// programs and browsers and stay UTF-8.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace batch {

struct ResultEncoding {
  std::string name = "UTF-8";  // as the user or the input named it, for messages
  bool mark = false;           // a byte order mark before the first row

  bool IsUtf8() const;
};

// The encoding the results of an input read as `name` (named with
// --encoding) follow, from the input's first bytes `head`: UTF-16 and
// UTF-32 without an order in the order they were read (their mark's,
// big-endian without one), with the mark when there was one; any other as
// it is named, without a mark.
ResultEncoding NamedInputEncoding(const std::string& name, std::string_view head);

// The encoding the CSV results are written in: `asked` when it is not
// empty, with a mark for UTF-16 and UTF-32 without an order (which a reader
// could not tell otherwise) or when `asked_mark`; else the input's,
// `followed`, with a mark also when `asked_mark`.
ResultEncoding ChosenResultEncoding(const std::string& asked, bool asked_mark, const ResultEncoding& followed);

// Whether results can be written in `name`: the names the input takes, less
// those the system can read but not write without replacing characters.
bool IsWritableEncoding(const std::string& name);

// "U+65E5": how messages name a character.
std::string CodePointName(char32_t code_point);

class Encoder;

// Turns UTF-8 text into one encoding other than UTF-8; one a thread.
class OutputEncoder {
 public:
  // `name` must be one IsWritableEncoding accepts.
  explicit OutputEncoder(const std::string& name);
  ~OutputEncoder();  // where Encoder is complete
  OutputEncoder(const OutputEncoder&) = delete;
  OutputEncoder& operator=(const OutputEncoder&) = delete;

  // Appends valid UTF-8 `text` in the encoding to `out`, whole, or nothing
  // of it: the first character the encoding lacks comes back and `out` is
  // as it was.
  std::optional<char32_t> Encode(std::string_view text, std::string& out);
  // Whether the encoding has every character (UTF-16, UTF-32), and so no
  // text needs checking.
  bool HoldsEverything() const { return holds_everything_; }
  // Whether it has every ASCII character, and so an ASCII text needs no
  // checking.
  bool HoldsAscii() const { return holds_ascii_; }
  // The byte order mark, U+FEFF in the encoding; nothing when it has none.
  std::optional<std::string> Mark();
  const std::string& Name() const { return name_; }

 private:
  std::unique_ptr<Encoder> encoder_;
  std::string name_;
  bool holds_everything_ = false;
  bool holds_ascii_ = false;
};

// Refuses, before anything is written, an encoding that lacks a character
// of the program's own texts (the result columns' names, the verdicts, the
// warning and the error text, the messages of malformed rows) or of the
// delimiter: every result row would lose it. Throws IoError naming the
// encoding and the first text it cannot hold; `followed` says the encoding
// is the input's, not one the user asked for.
void RefuseUnfitEncoding(OutputEncoder& encoder, char delimiter, bool followed);

}  // namespace batch
