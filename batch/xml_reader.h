// The XML of a workbook's parts, read as a stream of elements and texts.
// There is no XML parser for every target of ours (none is packaged for
// MinGW or WebAssembly), and a workbook needs a small part of XML: this is
// that part, with namespaces, and nothing that reaches outside the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Reads XML 1.0 text pulled from `read`, one event at a time.
//
// What it accepts: elements with attributes, in namespaces (xmlns and
// xmlns:prefix, resolved to their names); character data, CDATA sections,
// the five predefined entities and character references (&#N; &#xH;);
// comments and processing instructions, skipped; an XML declaration naming
// UTF-8 or no encoding, and a UTF-8 byte order mark. Line ends in text are
// taken as LF, as XML has them; attribute values keep their characters as
// written, references resolved.
//
// What it refuses, with a WorkbookError naming `part`: any document type
// declaration (so no entity is ever defined, expanded or fetched); any
// other entity reference; a character reference to no XML character; an
// encoding other than UTF-8; a prefix bound to no namespace; an end tag
// that closes another element than the open one; text cut short (an
// element still open at the end, or a tag never closed); a name, a tag or a
// text beyond kMaxTokenBytes; elements nested deeper than kMaxDepth.
class XmlReader {
 public:
  enum class Event { kStart, kEnd, kText, kDone };
  using Read = std::function<std::size_t(char* buffer, std::size_t capacity)>;

  static constexpr std::size_t kMaxTokenBytes = std::size_t{16} << 20;
  static constexpr std::size_t kMaxDepth = 256;

  XmlReader(Read read, std::string part);
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // The next event. An empty-element tag gives kStart, then kEnd.
  Event Next();

  // The element's namespace and local name, for kStart and kEnd.
  std::string_view Namespace() const { return element_uri_; }
  std::string_view Local() const { return element_local_; }
  bool Is(std::string_view uri, std::string_view local) const { return element_local_ == local && element_uri_ == uri; }
  // An attribute of the element a kStart gave; `uri` empty for one without
  // a prefix.
  std::optional<std::string_view> Attribute(std::string_view uri, std::string_view local) const;
  // The text a kText gave, references resolved. Texts may come in more
  // than one piece between two tags.
  std::string_view Text() const { return text_; }
  // The depth of the element open after the last event; 0 outside the root.
  std::size_t Depth() const { return open_.size(); }

 private:
  struct Binding {
    std::string prefix;
    std::string uri;
    std::size_t depth;
  };
  struct Attr {
    std::string_view prefix, local, value;
    std::string_view uri;
  };

  [[noreturn]] void Fail(const std::string& what) const;
  // Makes at least `n` bytes available from pos_, unless the input ends
  // first; false then.
  bool Have(std::size_t n) { return buffer_.size() - pos_ >= n || Refill(n); }
  bool Refill(std::size_t n);
  // The index of `c` at or after pos_ + from, reading on as needed; npos at
  // the end of the input.
  std::size_t FindFrom(std::size_t from, char c);
  std::size_t FindFrom(std::size_t from, std::string_view s);
  void StartTag();
  void EndTag();
  void SkipSpecial();  // a comment, a processing instruction, CDATA or a declaration
  void Declaration(std::string_view body);
  bool ReadText();
  // Appends `raw` to `out` with its references resolved.
  void Unescape(std::string_view raw, std::string& out, bool attribute) const;
  std::string_view Resolve(std::string_view prefix, bool element) const;

  Read read_;
  std::string part_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool input_ended_ = false;
  bool started_ = false;  // the byte order mark and the declaration are behind
  bool root_seen_ = false;
  bool pending_end_ = false;  // an empty-element tag's end comes next

  std::vector<Binding> bindings_;
  // The last prefix resolved and its namespace, while bindings_ stays as it
  // was: nearly every name of a part has the same prefix.
  mutable std::string_view cached_prefix_, cached_uri_;
  mutable bool cached_ = false;
  std::string open_names_;         // the open elements' qualified names, one after another
  std::vector<std::size_t> open_;  // where each begins in open_names_
  // Views of the element's names: into bindings_ or buffer_, neither of
  // which changes before the next event.
  std::string_view element_uri_, element_local_;
  std::vector<Attr> attributes_;
  std::string values_;  // the attributes' values, references resolved
  std::vector<std::pair<std::size_t, std::size_t>> value_spans_;
  std::string text_;
};

}  // namespace batch
