/*
 * Turns the bytes that read_ hands over into a stream of element and text events, holding only the
 * unread tail of the input plus the token in hand. Next picks a branch from the first one or two
 * bytes at pos_ and passes control to ReadText, SkipSpecial, StartTag or EndTag, and each of these
 * moves pos_ past what it consumed. Names and most attribute values are handed out as views into
 * buffer_ or bindings_, so a caller must copy what it wants to keep before calling Next again.
 * Anything malformed leaves through Fail as an exception.
 */
#include "batch/xml_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "batch/decoder.h"
#include "batch/zip_reader.h"

namespace batch {
namespace {

constexpr std::size_t kBlock = 256 * 1024;
// An attribute's value taken from the tag as it stands, not from values_.
constexpr std::size_t kRaw = static_cast<std::size_t>(-1);
// The prefix xml is bound to this name without any declaration, so Resolve answers it from here
// and not from bindings_.
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Byte classes, looked up rather than compared one by one: a sheet has
// millions of tags.
constexpr std::array<bool, 256> Class(std::string_view members) {
  // The cast to unsigned char keeps bytes above 0x7F, as in UTF-8 names, from becoming negative
  // indexes where char is signed.
  std::array<bool, 256> table{};
  for (const char c : members) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> kNameEnd = Class(std::string_view(" \t\n\r/>=", 8));
// What an attribute's value must not hold to be taken as it stands.
constexpr std::array<bool, 256> kValueSpecial = Class(std::string_view("&\r\n\t<", 5));

bool IsNameEnd(char c) { return kNameEnd[static_cast<unsigned char>(c)]; }

// Looks at every byte instead of stopping at the first hit, which keeps the loop free of branches
// that depend on the data. A false result lets StartTag use the value without copying it.
bool HoldsValueSpecial(std::string_view raw) {
  bool found = false;
  for (const char c : raw) found |= kValueSpecial[static_cast<unsigned char>(c)];
  return found;
}

// Whether XML 1.0 allows the character at all.
bool IsXmlChar(std::uint32_t c) {
  // The gaps are the control characters other than tab, LF and CR, the surrogates D800 to DFFF,
  // and FFFE and FFFF. So &#0; and &#xD800; are refused, while &#x1F600; passes.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Splits at the first colon: "r:id" gives "r" and "id", and "row" gives an empty prefix and "row".
// Both results are views into `name` and live no longer than it does.
std::pair<std::string_view, std::string_view> SplitName(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return {{}, name};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

}  // namespace

XmlReader::XmlReader(Read read, std::string part) : read_(std::move(read)), part_(std::move(part)) {}

void XmlReader::Fail(const std::string& what) const {
  throw WorkbookError("the workbook's part " + part_ + " " + what);
}

// May erase consumed bytes or reallocate buffer_, so any view or pointer into it is invalid after
// a call that reads on. Offsets counted from pos_ stay right, which is why the search functions
// return those.
bool XmlReader::Refill(std::size_t n) {
  while (buffer_.size() - pos_ < n) {
    if (input_ended_) return false;
    // Consumed bytes are dropped only once they make up at least half of the buffer, so the cost
    // of moving the tail stays in proportion to what was read. With 262144 bytes held and pos_ at
    // 200000, 62144 bytes move to the front.
    if (pos_ > 0 && pos_ * 2 >= buffer_.size()) {
      buffer_.erase(0, pos_);
      pos_ = 0;
    }
    const std::size_t old = buffer_.size();
    // The buffer grows by a full block for read_ to write into, then shrinks to what came. A short
    // read is fine, as the loop asks again; a read of 0 bytes is taken as the end for good.
    buffer_.resize(old + kBlock);
    const std::size_t got = read_(buffer_.data() + old, kBlock);
    buffer_.resize(old + got);
    if (got == 0) input_ended_ = true;
  }
  return true;
}

std::size_t XmlReader::FindFrom(std::size_t from, char c) {
  // Most tags and texts are a few bytes long: looked at a byte at a time
  // before memchr's start-up is worth paying.
  {
    const std::size_t available = buffer_.size() - pos_;
    const char* const data = buffer_.data() + pos_;
    const std::size_t near = std::min(available, from + 24);
    for (std::size_t i = from; i < near; ++i)
      if (data[i] == c) return i;
    from = std::max(from, near);
  }
  // Bytes already searched are not searched again: `from` advances to the end of what is held
  // before more is read.
  for (;;) {
    const std::size_t available = buffer_.size() - pos_;
    if (from < available) {
      const void* hit = std::memchr(buffer_.data() + pos_ + from, c, available - from);
      if (hit != nullptr) return static_cast<std::size_t>(static_cast<const char*>(hit) - (buffer_.data() + pos_));
      from = available;
    }
    // Tested only when the held bytes lack `c` and more would be needed, so input that never
    // closes a tag or text cannot make the buffer grow without end.
    if (from > kMaxTokenBytes) Fail("holds a tag or text longer than 16 MiB, which no workbook writes");
    if (!Have(available + 1)) return std::string_view::npos;
  }
}

std::size_t XmlReader::FindFrom(std::size_t from, std::string_view s) {
  for (;;) {
    const std::size_t at = FindFrom(from, s.front());
    if (at == std::string_view::npos) return at;
    // This may move the buffer, but `at` counts from pos_ and stays valid. If the input ends
    // before the whole of `s` fits here, no later place can hold it either.
    if (!Have(at + s.size())) return std::string_view::npos;
    if (std::string_view(buffer_).substr(pos_ + at, s.size()) == s) return at;
    // Advances by one, not by the length of `s`, because matches can overlap a failed try: in
    // "]]]>" the search for "]]>" fails at 0 and succeeds at 1.
    from = at + 1;
  }
}

XmlReader::Event XmlReader::Next() {
  // The bindings of an element just closed go now, not at its end tag: its
  // event's namespace was a view of them.
  while (!bindings_.empty() && bindings_.back().depth > open_.size()) {
    // The cached prefix and namespace may be views into the binding being removed, so the cache
    // has to be cleared with it.
    bindings_.pop_back();
    cached_ = false;
  }
  // The second half of an empty-element tag. The names StartTag set are still in place, and its
  // bindings survived the loop above because the element was still counted in open_ there.
  if (pending_end_) {
    pending_end_ = false;
    open_names_.resize(open_.back());
    open_.pop_back();
    return Event::kEnd;
  }
  if (!started_) {
    started_ = true;
    if (Have(3) && std::string_view(buffer_).substr(pos_, 3) == "\xEF\xBB\xBF")
      pos_ += 3;
    else if (Have(2) && (std::string_view(buffer_).substr(pos_, 2) == "\xFF\xFE" ||
                         std::string_view(buffer_).substr(pos_, 2) == "\xFE\xFF"))
      Fail("is XML in UTF-16, which no workbook writes; only UTF-8 is read");
  }
  for (;;) {
    // After a complete document nothing here changes state, so further calls keep returning kDone.
    if (!Have(1)) {
      if (!open_.empty()) Fail("is cut short: an element is still open at its end");
      if (!root_seen_) Fail("holds no XML element");
      return Event::kDone;
    }
    if (buffer_[pos_] != '<') {
      if (ReadText()) return Event::kText;
      continue;
    }
    if (!Have(2)) Fail("is cut short inside a tag");
    const char second = buffer_[pos_ + 1];
    if (second == '/') {
      EndTag();
      return Event::kEnd;
    }
    if (second == '!' || second == '?') {
      SkipSpecial();
      // SkipSpecial clears text_ first and fills it only from CDATA, so text here means such a
      // section. An empty <![CDATA[]]> gives no event, like a comment.
      if (!text_.empty()) return Event::kText;  // a CDATA section
      continue;
    }
    StartTag();
    return Event::kStart;
  }
}

bool XmlReader::ReadText() {
  // npos means the text runs to the end of the input, all of it in the buffer by then. Inside an
  // element that text is still delivered, and the next call fails because the element is open.
  const std::size_t end = FindFrom(0, '<');
  const std::size_t size = end == std::string_view::npos ? buffer_.size() - pos_ : end;
  const std::string_view raw = std::string_view(buffer_).substr(pos_, size);
  if (open_.empty()) {
    // Outside the root only blanks may stand.
    for (char c : raw)
      if (!IsSpace(c)) Fail("holds text outside its root element");
    pos_ += size;
    return false;
  }
  text_.clear();
  Unescape(raw, text_, false);
  pos_ += size;
  return true;
}

void XmlReader::SkipSpecial() {
  text_.clear();
  if (Have(9) && std::string_view(buffer_).substr(pos_, 9) == "<![CDATA[") {
    // The index counts from pos_, so for <![CDATA[ab]]> it is 11: the content is 11 - 9 = 2 bytes,
    // and pos_ moves on by 14. References are not resolved in here; only CR and CR LF become LF.
    const std::size_t end = FindFrom(9, "]]>");
    if (end == std::string_view::npos) Fail("is cut short inside a CDATA section");
    if (open_.empty()) Fail("holds a CDATA section outside its root element");
    const std::string_view raw = std::string_view(buffer_).substr(pos_ + 9, end - 9);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\r') {
        text_.push_back('\n');
        if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      } else {
        text_.push_back(raw[i]);
      }
    }
    pos_ += end + 3;
    return;
  }
  if (Have(4) && std::string_view(buffer_).substr(pos_, 4) == "<!--") {
    // The search starts behind the opening "<!--", so that its own dashes cannot serve as the end:
    // "<!-->" is still an open comment.
    const std::size_t end = FindFrom(4, "-->");
    if (end == std::string_view::npos) Fail("is cut short inside a comment");
    pos_ += end + 3;
    return;
  }
  if (buffer_[pos_ + 1] == '?') {
    const std::size_t end = FindFrom(2, "?>");
    if (end == std::string_view::npos) Fail("is cut short inside a processing instruction");
    const std::string_view body = std::string_view(buffer_).substr(pos_ + 2, end - 2);
    // The test of the fourth character tells the declaration from other instructions whose name
    // merely begins the same way, such as <?xml-stylesheet ...?>, which are skipped.
    if (body.substr(0, 3) == "xml" && (body.size() == 3 || IsSpace(body[3]))) Declaration(body);
    pos_ += end + 2;
    return;
  }
  if (Have(9) && std::string_view(buffer_).substr(pos_, 9) == "<!DOCTYPE")
    Fail(
        "holds a document type declaration (DTD), which no workbook needs; it is refused, so that no entity "
        "is defined or fetched");
  Fail("holds a markup declaration, which no workbook needs");
}

void XmlReader::Declaration(std::string_view body) {
  if (root_seen_) Fail("holds an XML declaration after its start");
  const std::size_t at = body.find("encoding");
  if (at == std::string_view::npos) return;
  std::size_t quote = body.find_first_of("\"'", at);
  if (quote == std::string_view::npos) Fail("holds a malformed XML declaration");
  // Looks for the same kind of quote that opened the value. A declaration without an encoding has
  // returned already, and the part is then read as UTF-8.
  const std::size_t close = body.find(body[quote], quote + 1);
  if (close == std::string_view::npos) Fail("holds a malformed XML declaration");
  const std::string name = FoldedEncodingName(body.substr(quote + 1, close - quote - 1));
  if (name != "utf8")
    Fail("is XML in " + std::string(body.substr(quote + 1, close - quote - 1)) + "; only UTF-8 is read");
}

void XmlReader::StartTag() {
  // The tag runs to the first '>' outside a quoted value.
  std::size_t at = 1;
  char quote = 0;
  for (;;) {
    // In <a b="x>y"> the first '>' is at 7 with a quote still open, so the search resumes at 8;
    // the quote closes at 9 and the '>' at 10 ends the tag. `quote` carries over between rounds,
    // so no byte is scanned for quotes twice.
    const std::size_t gt = FindFrom(at, '>');
    if (gt == std::string_view::npos) Fail("is cut short inside a tag");
    // Quotes between at and gt decide whether this '>' ends the tag.
    for (std::size_t i = at; i < gt; ++i) {
      const char c = buffer_[pos_ + i];
      if (quote == 0 && (c == '"' || c == '\''))
        quote = c;
      else if (c == quote)
        quote = 0;
    }
    at = gt + 1;
    if (quote == 0) break;
  }
  // The tag is read where it lies: buffer_ moves only at the next event.
  std::string_view tag = std::string_view(buffer_).substr(pos_ + 1, at - 2);
  pos_ += at;
  // The slash can only be the tag's own here: a quoted value would end in its quote.
  const bool empty = !tag.empty() && tag.back() == '/';
  if (empty) tag.remove_suffix(1);
  if (open_.empty() && root_seen_) Fail("holds a second root element");
  // Checked before the element is pushed, so 256 may be open at once and the 257th is refused.
  if (open_.size() >= kMaxDepth) Fail("nests its elements deeper than " + std::to_string(kMaxDepth));
  root_seen_ = true;

  std::size_t i = 0;
  while (i < tag.size() && !IsNameEnd(tag[i])) ++i;
  const std::string_view qname = tag.substr(0, i);
  if (qname.empty()) Fail("holds a tag without a name");

  attributes_.clear();
  values_.clear();
  value_spans_.clear();
  for (;;) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size()) break;
    const std::size_t name_begin = i;
    while (i < tag.size() && !IsNameEnd(tag[i])) ++i;
    const std::string_view name = tag.substr(name_begin, i - name_begin);
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (name.empty() || i >= tag.size() || tag[i] != '=')
      Fail("holds a malformed attribute in <" + std::string(qname) + ">");
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
      Fail("holds an attribute without quotes in <" + std::string(qname) + ">");
    const char q = tag[i];
    const std::size_t close = tag.find(q, i + 1);
    if (close == std::string_view::npos) Fail("holds an attribute never closed in <" + std::string(qname) + ">");
    const std::string_view raw = tag.substr(i + 1, close - i - 1);
    const auto [prefix, local] = SplitName(name);
    if (!HoldsValueSpecial(raw)) {
      // Nearly every value: taken as it stands.
      value_spans_.emplace_back(kRaw, 0);
      attributes_.push_back(Attr{prefix, local, raw, {}});
    } else {
      // values_ may reallocate as later attributes are added, so only the offset and length are
      // noted now; the view is made below, once all values are in.
      const std::size_t begin = values_.size();
      Unescape(raw, values_, true);
      value_spans_.emplace_back(begin, values_.size() - begin);
      attributes_.push_back(Attr{prefix, local, {}, {}});
    }
    i = close + 1;
  }
  // Only the start is stored, since the innermost name runs to the end of open_names_. With x and
  // then sheet open, the string is "xsheet" and the starts are 0 and 1.
  open_.push_back(open_names_.size());
  open_names_.append(qname);
  // All declarations of the tag are bound before any prefix is resolved, because an attribute, or
  // the element itself, may use a prefix declared further on in the same tag. It also means
  // bindings_ has stopped growing when views into it are taken.
  for (std::size_t k = 0; k < attributes_.size(); ++k) {
    Attr& a = attributes_[k];
    if (value_spans_[k].first != kRaw)
      a.value = std::string_view(values_).substr(value_spans_[k].first, value_spans_[k].second);
    if (a.prefix.empty() && a.local == "xmlns")
      bindings_.push_back({"", std::string(a.value), open_.size()});
    else if (a.prefix == "xmlns")
      bindings_.push_back({std::string(a.local), std::string(a.value), open_.size()});
    else
      continue;
    cached_ = false;
  }
  // An attribute without a prefix keeps an empty namespace: the default one applies to elements
  // only.
  for (Attr& a : attributes_)
    if (!a.prefix.empty() && a.prefix != "xmlns") a.uri = Resolve(a.prefix, false);
  const auto [prefix, local] = SplitName(qname);
  element_uri_ = Resolve(prefix, true);
  element_local_ = local;
  pending_end_ = empty;
}

void XmlReader::EndTag() {
  const std::size_t gt = FindFrom(2, '>');
  if (gt == std::string_view::npos) Fail("is cut short inside an end tag");
  std::string_view name = std::string_view(buffer_).substr(pos_ + 2, gt - 2);
  while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
  // Compares qualified names as written, prefix included, so an end tag with another prefix for
  // the same namespace is refused.
  if (open_.empty() || std::string_view(open_names_).substr(open_.back()) != name)
    Fail("closes the element </" + std::string(name) + "> that is not open");
  const auto [prefix, local] = SplitName(name);
  element_uri_ = Resolve(prefix, true);
  element_local_ = local;
  // The name stays in buffer_, which only the next event moves.
  pos_ += gt + 1;
  // The name must be cut off before its start is popped. The element's bindings stay until the
  // next event, as element_uri_ may point into them.
  open_names_.resize(open_.back());
  open_.pop_back();
}

std::string_view XmlReader::Resolve(std::string_view prefix, bool element) const {
  if (cached_ && prefix == cached_prefix_) return cached_uri_;
  if (prefix == "xml") return kXmlNamespace;
  // Searched from the newest binding back, so an inner declaration hides an outer one of the same
  // prefix.
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (it->prefix != prefix) continue;
    cached_prefix_ = it->prefix;
    cached_uri_ = it->uri;
    cached_ = true;
    return it->uri;
  }
  if (prefix.empty()) return element ? std::string_view() : std::string_view();
  Fail("uses the namespace prefix " + std::string(prefix) + ", which is bound to no namespace");
}

std::optional<std::string_view> XmlReader::Attribute(std::string_view uri, std::string_view local) const {
  // Namespace declarations remain in attributes_ beside the ordinary attributes, so they are
  // passed over here.
  for (const Attr& a : attributes_)
    if (a.local == local && a.uri == uri && a.prefix != "xmlns" && !(a.prefix.empty() && a.local == "xmlns"))
      return a.value;
  return std::nullopt;
}

void XmlReader::Unescape(std::string_view raw, std::string& out, bool attribute) const {
  std::size_t i = 0;
  while (i < raw.size()) {
    // The attribute set has to match kValueSpecial, by which StartTag decides whether a value
    // comes here at all. Text needs no '<' in its set, since ReadText stops before one.
    const std::size_t next = raw.find_first_of(attribute ? "&\r\n\t<" : "&\r", i);
    if (next == std::string_view::npos) {
      out.append(raw.substr(i));
      return;
    }
    out.append(raw.substr(i, next - i));
    i = next;
    const char c = raw[i];
    if (c == '<') Fail("holds '<' inside an attribute value");
    if (c == '\r' || c == '\n' || c == '\t') {
      // A line end is LF; in an attribute, any blank is a space.
      out.push_back(attribute ? ' ' : '\n');
      // CR LF counts as one line end: "a\r\nb" becomes "a b" in an attribute and a, LF, b in text.
      if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      ++i;
      continue;
    }
    const std::size_t semicolon = raw.find(';', i);
    if (semicolon == std::string_view::npos || semicolon - i > 32) Fail("holds a '&' that begins no reference");
    const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
    i = semicolon + 1;
    if (name == "lt")
      out.push_back('<');
    else if (name == "gt")
      out.push_back('>');
    else if (name == "amp")
      out.push_back('&');
    else if (name == "quot")
      out.push_back('"');
    else if (name == "apos")
      out.push_back('\'');
    else if (name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t value = 0;
      // Eight digits at most keep the value within 32 bits, in hexadecimal up to FFFFFFFF. Leading
      // zeros count, so nine digits are refused whatever their value. For &#x41; the digits are
      // "41" and the value is 4 * 16 + 1 = 65, the letter A.
      bool ok = !digits.empty() && digits.size() <= 8;
      for (char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9')
          v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
          v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
          v = d - 'A' + 10;
        if (v < 0)
          ok = false;
        else
          value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
      }
      if (!ok || !IsXmlChar(value))
        Fail("holds the character reference &" + std::string(name) + "; to no XML character");
      AppendUtf8(static_cast<char32_t>(value), out);
    } else {
      Fail("holds the entity &" + std::string(name) +
           "; which XML does not define; a workbook's XML defines no entity, and none is expanded");
    }
  }
}

}  // namespace batch
