/*
 * Reads one sheet of an .xlsx or .ods workbook, held in memory as a zip archive, and hands its
 * non-empty rows to a WorkbookRowSink in ascending order. ReadWorkbook tells the format from the
 * archive's entries and passes control to ReadXlsx or ReadOds; both choose the sheet, call
 * OnSheet, then stream the XML without building a tree. Merged ranges must reach MergeFill before
 * the row they begin on is finished, so .xlsx sheets are scanned for them first, while .ods cells
 * declare theirs as they are read. CellBudget bounds the work that repeat counts can ask for.
 */
#include "batch/workbook_reader.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "batch/cell_reference.h"
#include "batch/files.h"
#include "batch/xml_reader.h"
#include "batch/zip_reader.h"

namespace batch {
namespace {

// The spreadsheets' namespaces: Office Open XML's transitional and strict
// names, and OpenDocument's.
constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Tried for a sheet's id when the transitional name finds none, so that workbooks saved in the
// strict form resolve their sheets too.
constexpr std::string_view kStrictRelationshipsNamespace = "http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
// Used for one thing, a cell's value-type of "error", which is tested before the office
// value-type.
constexpr std::string_view kCalcExt = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
// Compared with the whole content of the archive's mimetype entry, so any other OpenDocument type,
// a text document for one, is refused by name.
constexpr std::string_view kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// Repeated rows and columns of a few bytes can stand for billions of
// cells; past this many, the sheet is refused rather than walked.
constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 28;

using Kind = WorkbookCell::Kind;

// The returned function holds a reference to the entry's reader, not a copy: the reader must be
// declared before the XmlReader that uses it and outlive it.
XmlReader::Read ReaderOf(ZipEntryReader& entry) {
  return [&entry](char* buffer, std::size_t capacity) { return entry.Read(buffer, capacity); };
}

// An entry inflated on a thread of its own a few blocks ahead of its
// reader, so that inflating a large sheet and reading its XML take two
// processors rather than one after the other. What the entry's reader
// throws comes out of Read in order, after the bytes before it.
class ReadAhead {
 public:
  // The thread starts reading the entry at once, so from here on nothing else may read from the
  // same ZipEntryReader.
  explicit ReadAhead(ZipEntryReader& entry) : entry_(entry), thread_([this] { Produce(); }) {}
  // Also runs when the XML reader throws halfway through a sheet, while the producer may be asleep
  // waiting for room. It has to be told to stop and be joined before the members it uses go away.
  ~ReadAhead() {
    {
      // The flag is set under the mutex: set without it, the change could fall between the
      // producer's test and its sleep, the notice would be missed and join would wait for ever.
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  // The running thread holds this object's address, so the object must stay where it was made.
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Hands out bytes of the current block without a lock, since that block belongs to the reading
  // thread alone, and takes the mutex only to exchange a used-up block for the next. A call may
  // give fewer bytes than asked for, as it does not join two blocks; 0 means the end.
  std::size_t Read(char* buffer, std::size_t capacity) {
    while (at_ == current_.size()) {
      std::unique_lock lock(mutex_);
      // The used block goes back to the producer, which fills it again and so spares an allocation
      // of its size.
      if (!current_.empty()) free_.push_back(std::move(current_));
      // Taking a block below makes room in full_ without a notice, so the producer is woken here,
      // before this thread may itself wait. Without this, a producer asleep on a full queue and a
      // reader on an emptied one would wait for each other.
      changed_.notify_all();
      changed_.wait(lock, [this] { return !full_.empty() || ended_; });
      // Queued blocks are handed out before the end or an error is looked at, so a failure far
      // into the entry does not hide the rows already inflated.
      if (full_.empty()) {
        if (error_) std::rethrow_exception(error_);
        return 0;
      }
      current_ = std::move(full_.front());
      full_.pop_front();
      at_ = 0;
    }
    const std::size_t n = std::min(capacity, current_.size() - at_);
    std::copy_n(current_.data() + at_, n, buffer);
    at_ += n;
    return n;
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  // At most four filled blocks wait while one is being read, so the read-ahead holds about 5 MiB
  // however large the sheet is.
  static constexpr std::size_t kBlocks = 4;

  // Runs on the thread until the entry ends, its reader throws or the destructor asks it to stop.
  // Inflating is done outside the lock, so the reader can go on taking blocks meanwhile.
  void Produce() {
    try {
      for (;;) {
        std::string block;
        {
          std::unique_lock lock(mutex_);
          // The stop flag is part of the condition because with a full queue and no more reads
          // coming, room would never appear.
          changed_.wait(lock, [this] { return stopping_ || full_.size() < kBlocks; });
          if (stopping_) return;
          if (!free_.empty()) {
            block = std::move(free_.back());
            free_.pop_back();
          }
        }
        block.resize(kBlock);
        std::size_t used = 0;
        // The entry's reader may give less than asked for, so the block is filled by repeated
        // reads. A short block is therefore the last one, and the round after it finds no bytes
        // and marks the end.
        while (used < block.size()) {
          const std::size_t n = entry_.Read(block.data() + used, block.size() - used);
          if (n == 0) break;
          used += n;
        }
        block.resize(used);
        const std::lock_guard lock(mutex_);
        if (used == 0) {
          ended_ = true;
        } else {
          full_.push_back(std::move(block));
        }
        changed_.notify_all();
        if (used == 0) return;
      }
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is kept for Read to
      // throw on the reader's thread. Setting ended_ as well releases a reader that is waiting.
      const std::lock_guard lock(mutex_);
      error_ = std::current_exception();
      ended_ = true;
      changed_.notify_all();
    }
  }

  ZipEntryReader& entry_;
  // Guards full_, free_, ended_, stopping_ and error_, which both threads use. entry_ is read by
  // the producer alone, and current_ and at_ by the reader alone, so they need no lock.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> full_;
  std::vector<std::string> free_;
  std::string current_;
  std::size_t at_ = 0;
  bool ended_ = false;
  bool stopping_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: it starts once the rest is made
};

// For parts the workbook cannot be read without: a missing one throws here, where
// ReadRelationships takes a missing part as an empty list. The entry given belongs to the archive.
const ZipEntry& Part(const ZipArchive& archive, const std::string& name) {
  const ZipEntry* entry = archive.Find(name);
  if (entry == nullptr) throw WorkbookError("the workbook lacks its part " + name);
  return *entry;
}

// A relationship target as a part's name: relative to the folder of the
// part that names it, or from the archive's root with a leading '/'. Only
// a name in the archive comes of it: ".." climbs no higher than the root.
std::string ResolveTarget(std::string_view folder, std::string_view target) {
  // A folder is expected with its final slash, as FolderOf gives it. From "xl/", the target
  // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "../a.xml" becomes "a.xml", and
  // "/xl/b.xml" ignores the folder and becomes "xl/b.xml".
  std::string path = target.starts_with('/') ? std::string() : std::string(folder);
  if (target.starts_with('/')) target.remove_prefix(1);
  std::vector<std::string> parts;
  std::string joined = path + std::string(target);
  std::size_t begin = 0;
  while (begin <= joined.size()) {
    std::size_t end = joined.find('/', begin);
    if (end == std::string::npos) end = joined.size();
    const std::string_view part = std::string_view(joined).substr(begin, end - begin);
    if (part == "..") {
      // At the root there is nothing to take away, so a surplus ".." is dropped rather than kept
      // in the name.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    begin = end + 1;
  }
  std::string name;
  for (const std::string& part : parts) name += (name.empty() ? "" : "/") + part;
  return name;
}

// Keeps the slash, so that a name can be appended directly: "xl/workbook.xml" gives "xl/", and a
// part at the root gives an empty text.
std::string FolderOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// Owns its texts, so a list of these can outlive the XmlReader they were read with.
struct Relationship {
  std::string id, type, target;
};

// A missing part gives an empty list, which lets ReadXlsx fall back on the usual workbook name. A
// missing attribute becomes an empty text and is left for the callers to find unusable.
std::vector<Relationship> ReadRelationships(const ZipArchive& archive, const std::string& name) {
  std::vector<Relationship> relationships;
  const ZipEntry* entry = archive.Find(name);
  if (entry == nullptr) return relationships;
  ZipEntryReader reader(archive, *entry);
  XmlReader xml(ReaderOf(reader), name);
  for (XmlReader::Event event; (event = xml.Next()) != XmlReader::Event::kDone;) {
    if (event != XmlReader::Event::kStart || xml.Local() != "Relationship") continue;
    relationships.push_back({std::string(xml.Attribute("", "Id").value_or("")),
                             std::string(xml.Attribute("", "Type").value_or("")),
                             std::string(xml.Attribute("", "Target").value_or(""))});
  }
  return relationships;
}

// Matches the end of the type because the transitional and strict forms differ in their
// beginnings. The slash in the endings passed in makes the whole last segment match. The first
// match wins; the pointer is into the caller's list and lasts as long as it does.
const Relationship* OfType(const std::vector<Relationship>& relationships, std::string_view type_end) {
  for (const Relationship& r : relationships)
    if (r.type.ends_with(type_end)) return &r;
  return nullptr;
}

// Throws IoError, unlike the WorkbookError of a workbook that cannot be read: here the file is
// sound enough to list its sheets, and the name asked for is what fails.
[[noreturn]] void NoSuchSheet(const std::string& sheet, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + SheetReference(name);
  throw IoError("the workbook has no sheet " + sheet + "; its sheets are " + list);
}

// The sheet chosen among `names`: by its name, or else by its number.
std::size_t ChooseSheet(const std::string& sheet, const std::vector<std::string>& names) {
  // Checked first, so that index 0, given for an empty choice, does exist.
  if (names.empty()) throw WorkbookError("the workbook holds no sheet");
  if (sheet.empty()) return 0;
  // Names go before numbers: with sheets "2024", "3" and "Links", the choice "3" gives the second
  // sheet, not the third. Of two equal names the first is taken.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == sheet) return i;
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(sheet.data(), sheet.data() + sheet.size(), number);
  // The whole text must be a number from 1 to the count of sheets; "2x" or "0" ends in the error
  // below.
  if (error == std::errc() && end == sheet.data() + sheet.size() && number >= 1 && number <= names.size())
    return number - 1;
  NoSuchSheet(sheet, names);
}

// "C7" as its column from 0 and its row; empty for anything else.
std::optional<std::pair<std::size_t, std::uint64_t>> ParseReference(std::string_view ref) {
  std::size_t i = 0;
  std::size_t column = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
    // Letters count in base 26 with A as 1 and no zero digit: "C" is 3, and "AA" is 1 * 26 + 1 =
    // 27, given back as column 26 from 0. The limit is tested at each letter, so a long run of
    // letters cannot overflow the number.
    column = column * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
    if (column > kMaxSheetColumns) return std::nullopt;
    ++i;
  }
  // Letters without a row, or a row without letters, are no reference. Small letters and "$" signs
  // are not accepted either.
  if (i == 0 || i == ref.size()) return std::nullopt;
  std::uint64_t row = 0;
  const auto [end, error] = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
  if (error != std::errc() || end != ref.data() + ref.size() || row == 0) return std::nullopt;
  return std::pair{column - 1, row};
}

// An attribute left out means once, as OpenDocument has it. Zero, a sign, trailing characters or a
// number too large for 64 bits throws, so callers can rely on at least 1.
std::uint64_t CountAttribute(const XmlReader& xml, std::string_view uri, std::string_view local) {
  const std::optional<std::string_view> text = xml.Attribute(uri, local);
  if (!text) return 1;
  std::uint64_t n = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (error != std::errc() || end != text->data() + text->size() || n == 0)
    throw WorkbookError("a repeat count in the workbook is no number: " + std::string(*text));
  return n;
}

// The merged ranges of a sheet: every cell of one shows its top-left
// cell's value, and is read so.
class MergeFill {
 public:
  // Rows count from 1, columns from 0, and both ends are included. Ranges turned inside out and
  // those of a single cell are dropped, as there is nothing to fill.
  void Add(std::uint64_t top, std::size_t left, std::uint64_t bottom, std::size_t right) {
    if (bottom < top || right < left || (bottom == top && right == left)) return;
    pending_.push_back({top, bottom, left, std::min(right, kMaxSheetColumns - 1), {}});
    sorted_ = false;
  }

  // Fills the merged cells of `row`, whose first `used` cells have been
  // read, and says how many are used then.
  std::size_t Apply(std::uint64_t row, std::vector<WorkbookCell>& cells, std::size_t used) {
    if (pending_.empty() && active_.empty()) return used;
    if (!sorted_) {
      // Latest first, so that taking from the back gives the earliest.
      std::sort(pending_.begin(), pending_.end(), [](const Range& a, const Range& b) { return a.top > b.top; });
      // Sorting waits until a row needs it, so a long list of ranges added beforehand is sorted
      // once. Ranges added between rows cause another sort.
      sorted_ = true;
    }
    while (!pending_.empty() && pending_.back().top <= row) {
      Range range = std::move(pending_.back());
      pending_.pop_back();
      if (range.bottom < row) continue;
      // The value is copied from the top row while it is at hand, for the rows below. When that
      // row was not given, or its left cell lies past the used ones, the value stays empty and the
      // range fills nothing.
      if (range.top == row && range.left < used) range.value = cells[range.left];
      active_.push_back(std::move(range));
    }
    for (const Range& range : active_) {
      if (range.value.kind == Kind::kEmpty) continue;
      if (cells.size() <= range.right) cells.resize(range.right + 1);
      // Cells past the used ones are emptied before they come into use. For a range A5:B6 and an
      // empty row 6, used goes from 0 to 2 and both cells then get the value of A5.
      for (std::size_t c = used; c <= range.right; ++c) cells[c] = {};
      used = std::max(used, range.right + 1);
      for (std::size_t c = range.left; c <= range.right; ++c)
        if (!(row == range.top && c == range.left)) cells[c] = range.value;
    }
    std::erase_if(active_, [row](const Range& range) { return range.bottom <= row; });
    return used;
  }

  // Whether a range takes in any row from `first` to `last`.
  bool Covers(std::uint64_t first, std::uint64_t last) const {
    const auto meets = [&](const Range& range) { return range.top <= last && range.bottom >= first; };
    return std::any_of(pending_.begin(), pending_.end(), meets) || std::any_of(active_.begin(), active_.end(), meets);
  }

 private:
  struct Range {
    std::uint64_t top, bottom;
    std::size_t left, right;
    WorkbookCell value;
  };
  std::vector<Range> pending_;
  std::vector<Range> active_;
  bool sorted_ = true;
};

// The cells up to the last with a value.
std::size_t Trimmed(const std::vector<WorkbookCell>& cells, std::size_t used) {
  while (used > 0 && cells[used - 1].kind == Kind::kEmpty) --used;
  return used;
}

// Drops the empty cells at the end for good, where Trimmed only counts the cells before them.
void Trim(std::vector<WorkbookCell>& cells) { cells.resize(Trimmed(cells, cells.size())); }

// Counts the cells a sheet stands for, repeated ones included.
class CellBudget {
 public:
  // Throws as soon as the running total passes the limit, so callers spend before they walk or
  // copy the cells.
  void Spend(std::uint64_t cells) {
    spent_ += cells;
    if (spent_ > kMaxCells)
      throw WorkbookError("the sheet's rows and columns, repeated as it says, stand for more than " +
                          std::to_string(kMaxCells) + " cells, more than any sheet of links");
  }

 private:
  std::uint64_t spent_ = 0;
};

// ---- Office Open XML ----

// The shared strings, one after another in one block of memory: a million
// distinct span names cost their bytes and an offset each.
class SharedStrings {
 public:
  // Appends the text of each item to arena_ and notes where it ends. An item in several formatted
  // runs has several <t> elements, whose texts join into one string.
  void Read(const ZipArchive& archive, const std::string& name) {
    ZipEntryReader reader(archive, Part(archive, name));
    XmlReader xml(ReaderOf(reader), name);
    bool in_item = false;
    std::size_t text_depth = 0;      // inside a <t> of the item: its depth
    std::size_t phonetic_depth = 0;  // inside an <rPh>: its depth; its text is no part of the string
    for (XmlReader::Event event; (event = xml.Next()) != XmlReader::Event::kDone;) {
      if (event == XmlReader::Event::kStart) {
        const std::string_view local = xml.Local();
        if (local == "si")
          in_item = true;
        else if (in_item && local == "rPh" && phonetic_depth == 0)
          phonetic_depth = xml.Depth();
        else if (in_item && local == "t" && phonetic_depth == 0)
          text_depth = xml.Depth();
      } else if (event == XmlReader::Event::kEnd) {
        // By the end event the depth has already dropped, so Depth() + 1 is that of the element
        // just closed. A remembered depth of 0 means outside and matches no element.
        if (xml.Depth() + 1 == phonetic_depth) phonetic_depth = 0;
        if (xml.Depth() + 1 == text_depth) text_depth = 0;
        if (xml.Local() == "si" && in_item) {
          in_item = false;
          // An item without text gets an end too; cells name strings by position, and a skipped
          // item would shift all those after it.
          ends_.push_back(arena_.size());
        }
      } else if (event == XmlReader::Event::kText && text_depth != 0) {
        arena_.append(xml.Text());
      }
    }
  }

  std::size_t Size() const { return ends_.size(); }
  std::string_view At(std::size_t i) const {
    // A string begins where the one before it ends. For "ab", "" and "c" the ends are 2, 2 and 3,
    // so At(1) is empty and At(2) is the one byte from 2. The index must be below Size().
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(arena_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string arena_;
  std::vector<std::size_t> ends_;
};

// The merged ranges of a sheet come after its cells; they are found first
// by a pass over the sheet's bytes alone.
void ScanMerges(const ZipArchive& archive, const ZipEntry& entry, MergeFill& merges) {
  ZipEntryReader reader(archive, entry, true);
  std::string text;
  std::vector<char> block(256 * 1024);
  for (;;) {
    const std::size_t n = reader.Read(block.data(), block.size());
    text.append(block.data(), n);
    std::size_t keep = n == 0 ? text.size() : 0;
    std::size_t at = 0;
    // Searches the raw bytes for the tag's name, which is cheaper than parsing the sheet's XML
    // twice. The enclosing mergeCells tag matches as well, but has no ref and is passed over.
    while ((at = text.find("mergeCell", at)) != std::string::npos) {
      const std::size_t close = text.find('>', at);
      if (close == std::string::npos) {
        keep = at;
        break;
      }
      const std::string_view tag = std::string_view(text).substr(at, close - at);
      at = close;
      const std::size_t ref = tag.find("ref=");
      if (ref == std::string_view::npos || ref + 5 > tag.size()) continue;
      // The character after "ref=" is the quote, single or double, and the value runs to the next
      // one like it.
      const std::size_t end = tag.find(tag[ref + 4], ref + 5);
      if (end == std::string_view::npos) continue;
      const std::string_view range = tag.substr(ref + 5, end - ref - 5);
      const std::size_t colon = range.find(':');
      if (colon == std::string_view::npos) continue;
      const auto first = ParseReference(range.substr(0, colon));
      const auto last = ParseReference(range.substr(colon + 1));
      if (first && last) merges.Add(first->second, first->first, last->second, last->first);
    }
    if (n == 0) return;
    // Keep a tail that may hold the start of a tag cut by the block's end.
    if (keep == 0) keep = text.size() > 64 ? text.size() - 64 : 0;
    text.erase(0, std::min(keep, text.size()));
  }
}

// Builds each cell between the start and end of its <c>, and each row between those of its <row>,
// then fills merges, counts the row and hands it on. The merges must be complete beforehand.
void ReadSheetXml(const ZipArchive& archive, const ZipEntry& entry, const SharedStrings& strings, MergeFill& merges,
                  bool read_ahead, WorkbookRowSink& sink) {
  ZipEntryReader reader(archive, entry);
  // Declared after the entry's reader and so destroyed before it: the thread is joined while the
  // reader it uses still exists.
  std::optional<ReadAhead> ahead;
  if (read_ahead) ahead.emplace(reader);
  XmlReader xml(
      ahead ? XmlReader::Read([&ahead](char* buffer, std::size_t capacity) { return ahead->Read(buffer, capacity); })
            : ReaderOf(reader),
      entry.name);
  CellBudget budget;
  // Kept from row to row with their texts' memory: a row's cells are its
  // first `used`, the rest empty.
  std::vector<WorkbookCell> cells;
  std::size_t used = 0;
  // The last row begun, 0 before the first. Row numbers must rise from it, which refuses repeated
  // rows and keeps the order that MergeFill depends on.
  std::uint64_t row = 0;
  bool in_data = false, in_row = false, in_cell = false;
  std::size_t column = 0;
  std::size_t next_column = 0;  // a cell without a reference is the one after the last
  // A cell's type attribute, told apart once at its start.
  enum class Type { kNumber, kShared, kInline, kString, kBoolean, kError } type = Type::kNumber;
  std::string value, inline_text;
  // Depths of the open <v>, <t> and <rPh> elements, 0 when none is open; the first two decide
  // where text goes.
  std::size_t value_depth = 0, text_depth = 0, phonetic_depth = 0;
  bool in_inline = false;

  for (XmlReader::Event event; (event = xml.Next()) != XmlReader::Event::kDone;) {
    if (event == XmlReader::Event::kText) {
      if (value_depth != 0)
        value.append(xml.Text());
      else if (text_depth != 0)
        inline_text.append(xml.Text());
      // Text outside a value or an inline string, such as a formula's, is dropped: the stored
      // result is what counts.
      continue;
    }
    const std::string_view local = xml.Local();
    if (event == XmlReader::Event::kStart) {
      if (!in_data) {
        if (local == "sheetData") in_data = true;
        continue;
      }
      if (!in_row && local == "row") {
        in_row = true;
        std::uint64_t number = row + 1;
        if (const auto r = xml.Attribute("", "r")) {
          const auto [end, error] = std::from_chars(r->data(), r->data() + r->size(), number);
          if (error != std::errc() || end != r->data() + r->size() || number <= row)
            throw WorkbookError("the workbook's part " + entry.name + " holds a row numbered " + std::string(*r) +
                                " after row " + std::to_string(row));
        }
        if (number > kMaxSheetRows)
          throw WorkbookError("the workbook's part " + entry.name + " holds a row beyond row " +
                              std::to_string(kMaxSheetRows));
        row = number;
        // Cells past the used ones are empty already, so the cost follows the row's width and not
        // the widest row so far. Clearing a text keeps its memory for the next row.
        for (std::size_t c = 0; c < used; ++c) {
          cells[c].kind = Kind::kEmpty;
          cells[c].text.clear();
        }
        used = 0;
        next_column = 0;
      } else if (in_row && !in_cell && local == "c") {
        in_cell = true;
        column = next_column;
        if (const auto r = xml.Attribute("", "r")) {
          // The row in a cell's reference must agree with the row it stands in; otherwise its
          // value would be filed under the wrong link.
          const auto ref = ParseReference(*r);
          if (!ref || ref->second != row)
            throw WorkbookError("the workbook's part " + entry.name + " holds the cell " + std::string(*r) +
                                " in row " + std::to_string(row));
          column = ref->first;
        }
        // A reference is held to this limit by ParseReference already, so this catches cells
        // without one that run on past the last column.
        if (column >= kMaxSheetColumns)
          throw WorkbookError("the workbook's part " + entry.name + " holds a cell beyond column " +
                              ColumnName(kMaxSheetColumns - 1));
        // No type means a number. Type "d" is a date written out, which is kept as text.
        const std::string_view t = xml.Attribute("", "t").value_or("");
        type = t == "s"                 ? Type::kShared
               : t == "inlineStr"       ? Type::kInline
               : t == "str" || t == "d" ? Type::kString
               : t == "b"               ? Type::kBoolean
               : t == "e"               ? Type::kError
                                        : Type::kNumber;
        value.clear();
        inline_text.clear();
        in_inline = false;
      } else if (in_cell && local == "v") {
        value_depth = xml.Depth();
      } else if (in_cell && local == "is") {
        in_inline = true;
      } else if (in_inline && local == "rPh" && phonetic_depth == 0) {
        phonetic_depth = xml.Depth();
      } else if (in_inline && local == "t" && phonetic_depth == 0) {
        text_depth = xml.Depth();
      }
      continue;
    }
    // kEnd
    if (xml.Depth() + 1 == value_depth) value_depth = 0;
    if (xml.Depth() + 1 == text_depth) text_depth = 0;
    if (xml.Depth() + 1 == phonetic_depth) phonetic_depth = 0;
    if (!in_data) continue;
    if (in_cell && local == "c") {
      in_cell = false;
      next_column = column + 1;
      if (cells.size() <= column) cells.resize(column + 1);
      // Taken after the resize, which may move the cells and would leave an earlier reference
      // dangling.
      WorkbookCell& cell = cells[column];
      cell.kind = Kind::kEmpty;
      cell.text.clear();
      if (type == Type::kShared) {
        std::size_t index = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
        // The index must be the whole value and below the number of strings read: with 3 strings,
        // 0 to 2 are valid. A workbook without a shared strings part has none, so any such cell is
        // refused.
        if (error != std::errc() || end != value.data() + value.size() || index >= strings.Size())
          throw WorkbookError("the cell " + ColumnName(column) + std::to_string(row) + " of " + entry.name +
                              " names shared string " + value + ", which the workbook lacks");
        cell.kind = Kind::kText;
        cell.text.assign(strings.At(index));
      } else if (type == Type::kInline) {
        cell.kind = Kind::kText;
        cell.text.assign(inline_text);
      } else if (type == Type::kString) {
        cell.kind = Kind::kText;
        cell.text.assign(value);
      } else if (type == Type::kBoolean) {
        if (!value.empty()) {
          cell.kind = Kind::kBoolean;
          cell.text.assign(value == "1" || value == "true" ? "TRUE" : "FALSE");
        }
      } else if (type == Type::kError) {
        cell.kind = Kind::kError;
        cell.text.assign(value);
      } else if (!value.empty()) {
        cell.kind = Kind::kNumber;
        // The digits are passed on as written, with no conversion to a double that could round
        // them here.
        cell.text.assign(value);
      }
      // A cell that has formatting but no value leaves used alone, so it does not widen the row.
      if (cell.kind != Kind::kEmpty) used = std::max(used, column + 1);
    } else if (in_row && !in_cell && local == "row") {
      in_row = false;
      // Merges go first, as they can extend the row; trimming then removes what is still empty at
      // its end.
      used = Trimmed(cells, merges.Apply(row, cells, used));
      // The one added makes an empty row cost something too, so a sheet of nothing but empty rows
      // is still bounded.
      budget.Spend(used + 1);
      // The cells are reused for the next row, so the span holds these values only during the
      // call. Rows without values are not reported; the row number shows the gap.
      if (used > 0) sink.OnRow(row, std::span<const WorkbookCell>(cells.data(), used));
    } else if (local == "sheetData") {
      in_data = false;
    }
  }
}

// Goes from the package's relationships to the workbook part, from its sheet list to an id, and
// from that id through the workbook's own relationships to the sheet's part.
void ReadXlsx(const ZipArchive& archive, const std::string& sheet, bool read_ahead, WorkbookRowSink& sink) {
  std::string workbook = "xl/workbook.xml";
  const std::vector<Relationship> package = ReadRelationships(archive, "_rels/.rels");
  if (const Relationship* main = OfType(package, "/officeDocument")) workbook = ResolveTarget("", main->target);
  const ZipEntry& workbook_entry = Part(archive, workbook);
  const std::string folder = FolderOf(workbook);
  // A part's relationships lie in a _rels folder beside it: "xl/workbook.xml" has them in
  // "xl/_rels/workbook.xml.rels".
  std::string rels_name = folder + "_rels/" + workbook.substr(folder.size()) + ".rels";
  const std::vector<Relationship> relationships = ReadRelationships(archive, rels_name);

  std::vector<std::string> names, ids;
  {
    ZipEntryReader reader(archive, workbook_entry);
    XmlReader xml(ReaderOf(reader), workbook);
    for (XmlReader::Event event; (event = xml.Next()) != XmlReader::Event::kDone;) {
      if (event != XmlReader::Event::kStart || xml.Local() != "sheet") continue;
      names.emplace_back(xml.Attribute("", "name").value_or(""));
      std::optional<std::string_view> id = xml.Attribute(kRelationshipsNamespace, "id");
      if (!id) id = xml.Attribute(kStrictRelationshipsNamespace, "id");
      ids.emplace_back(id.value_or(""));
    }
  }
  const std::size_t chosen = ChooseSheet(sheet, names);
  std::string sheet_part;
  for (const Relationship& r : relationships)
    if (r.id == ids[chosen]) sheet_part = ResolveTarget(folder, r.target);
  if (sheet_part.empty())
    throw WorkbookError("the workbook names no part for its sheet " + SheetReference(names[chosen]));
  const ZipEntry& sheet_entry = Part(archive, sheet_part);

  SharedStrings strings;
  // A workbook whose relationships name no shared strings is read with an empty table, which is
  // enough for numbers and inline texts.
  if (const Relationship* shared = OfType(relationships, "/sharedStrings"))
    strings.Read(archive, ResolveTarget(folder, shared->target));

  MergeFill merges;
  ScanMerges(archive, sheet_entry, merges);
  // Called once the strings and merges have been read, so a failure in those comes before the sink
  // hears of any sheet.
  sink.OnSheet(names[chosen]);
  ReadSheetXml(archive, sheet_entry, strings, merges, read_ahead, sink);
}

// ---- OpenDocument ----

class OdsSheetReader {
 public:
  // Works on the caller's XmlReader, which must stand at the table's start. The reader and the
  // sink are held by reference and must outlive this object, which serves for one table, since its
  // row count and merges are not reset.
  OdsSheetReader(XmlReader& xml, WorkbookRowSink& sink) : xml_(xml), sink_(sink) {}

  // Reads the table whose start xml_ has just given, to its end.
  void Read() {
    const std::size_t table_depth = xml_.Depth();
    for (XmlReader::Event event; (event = xml_.Next()) != XmlReader::Event::kDone;) {
      if (event == XmlReader::Event::kStart)
        Start();
      else if (event == XmlReader::Event::kEnd) {
        // The table's own end is known by its depth, so the end of a table nested in a cell does
        // not stop the reading.
        if (xml_.Depth() + 1 == table_depth) return;
        End();
      } else if (in_cell_ && skip_depth_ == 0 && paragraph_ && take_text_) {
        cell_.text.append(xml_.Text());
      }
    }
  }

 private:
  void Start() {
    // Everything within a skipped element is passed over until End sees that element close, so the
    // rows and cells of a nested table do not disturb the current ones.
    if (skip_depth_ != 0) return;
    if (in_cell_) {
      // Inside a cell only its text counts: no note, no frame.
      if (xml_.Is(kOffice, "annotation") || xml_.Is(kTable, "table"))
        skip_depth_ = xml_.Depth();
      else if (xml_.Is(kText, "p") || xml_.Is(kText, "h")) {
        if (paragraphs_++ > 0) cell_.text.push_back('\n');
        paragraph_ = true;
      } else if (xml_.Is(kText, "s")) {
        // A run of spaces is written as one element with a count. The count is capped at 1024 for
        // each element, so a few bytes cannot ask for gigabytes of blanks.
        cell_.text.append(static_cast<std::size_t>(std::min<std::uint64_t>(CountAttribute(xml_, kText, "c"), 1024)),
                          ' ');
      } else if (xml_.Is(kText, "tab")) {
        cell_.text.push_back('\t');
      } else if (xml_.Is(kText, "line-break")) {
        cell_.text.push_back('\n');
      }
      return;
    }
    if (xml_.Is(kTable, "table-row")) {
      // The row is read once and repeated in EndRow, when its cells are known.
      repeat_rows_ = CountAttribute(xml_, kTable, "number-rows-repeated");
      cells_.clear();
      column_ = 0;
    } else if (xml_.Is(kTable, "table-cell") || xml_.Is(kTable, "covered-table-cell")) {
      in_cell_ = true;
      paragraphs_ = 0;
      paragraph_ = false;
      repeat_columns_ = CountAttribute(xml_, kTable, "number-columns-repeated");
      cell_ = {};
      const std::string_view type = xml_.Attribute(kOffice, "value-type").value_or("");
      const std::string_view calc_type = xml_.Attribute(kCalcExt, "value-type").value_or("");
      take_text_ = false;
      if (calc_type == "error") {
        cell_.kind = Kind::kError;
        take_text_ = true;
      } else if (type == "float" || type == "percentage" || type == "currency") {
        // The stored value, not the text on show, which may be rounded or written in the user's
        // notation.
        cell_ = {Kind::kNumber, std::string(xml_.Attribute(kOffice, "value").value_or(""))};
      } else if (type == "boolean") {
        cell_ = {Kind::kBoolean, xml_.Attribute(kOffice, "boolean-value").value_or("") == "true" ? "TRUE" : "FALSE"};
      } else if (type == "date") {
        cell_ = {Kind::kText, std::string(xml_.Attribute(kOffice, "date-value").value_or(""))};
      } else if (type == "time") {
        cell_ = {Kind::kText, std::string(xml_.Attribute(kOffice, "time-value").value_or(""))};
      } else if (const auto string_value = xml_.Attribute(kOffice, "string-value")) {
        cell_ = {Kind::kText, std::string(*string_value)};
      } else {
        // A string, or a cell written with text and no type.
        cell_.kind = type.empty() ? Kind::kEmpty : Kind::kText;
        // No attribute holds the value, so Read gathers it from the paragraphs. An untyped cell
        // stays empty until End finds that it has text.
        take_text_ = true;
      }
      // A span becomes a range from this cell. At B3, with row_ 2 and column_ 1, a span of 2
      // columns and 3 rows gives rows 3 to 5 and columns 1 to 2, that is B3:C5. Spans of one by
      // one add nothing.
      const std::uint64_t columns_spanned = CountAttribute(xml_, kTable, "number-columns-spanned");
      const std::uint64_t rows_spanned = CountAttribute(xml_, kTable, "number-rows-spanned");
      if ((columns_spanned > 1 || rows_spanned > 1) && column_ < kMaxSheetColumns)
        merges_.Add(
            row_ + 1, column_, row_ + std::min<std::uint64_t>(rows_spanned, kMaxSheetRows),
            static_cast<std::size_t>(std::min<std::uint64_t>(column_ + columns_spanned - 1, kMaxSheetColumns - 1)));
    }
  }

  void End() {
    if (skip_depth_ != 0) {
      if (xml_.Depth() + 1 == skip_depth_) skip_depth_ = 0;
      return;
    }
    if (in_cell_) {
      if (xml_.Is(kText, "p") || xml_.Is(kText, "h")) paragraph_ = false;
      // The end of a paragraph or another element inside the cell does not finish it.
      if (!(xml_.Is(kTable, "table-cell") || xml_.Is(kTable, "covered-table-cell"))) return;
      in_cell_ = false;
      if (cell_.kind == Kind::kEmpty && !cell_.text.empty()) cell_.kind = Kind::kText;
      EndCell();
      return;
    }
    if (xml_.Is(kTable, "table-row")) EndRow();
  }

  // Places the cell at its column and the repeats after it: at column 2 with a repeat of 3 it
  // fills 2, 3 and 4, and column_ becomes 5. Blank cells just move column_, so the long blank runs
  // that fill up a row take no memory.
  void EndCell() {
    const std::uint64_t end = column_ + repeat_columns_;
    if (cell_.kind != Kind::kEmpty) {
      if (end > kMaxSheetColumns)
        throw WorkbookError("the sheet holds a cell beyond column " + ColumnName(kMaxSheetColumns - 1));
      budget_.Spend(repeat_columns_);
      if (cells_.size() < end) cells_.resize(static_cast<std::size_t>(end));
      for (std::uint64_t c = column_; c < end; ++c) cells_[static_cast<std::size_t>(c)] = cell_;
    }
    // Blank cells may run beyond the last column without being refused. The position stops at the
    // limit, where a later cell with a value still throws.
    column_ = std::min<std::uint64_t>(end, kMaxSheetColumns);
  }

  void EndRow() {
    Trim(cells_);
    const std::uint64_t first = row_ + 1;
    row_ += repeat_rows_;
    // Blank rows are passed over before the limit is tested, so a sheet padded with blank rows to
    // its very end, or past it, is accepted.
    if (cells_.empty() && !merges_.Covers(first, row_)) return;
    if (row_ > kMaxSheetRows) throw WorkbookError("the sheet holds a row beyond row " + std::to_string(kMaxSheetRows));
    // The whole repeat is counted before any of it is walked.
    const std::uint64_t width = cells_.size() + 1;
    // Comparing by division avoids a product that could overflow; a repeat too large spends one
    // more than the limit and so throws. A row of 5 cells repeated 1000 times costs 6 * 1000 =
    // 6000.
    budget_.Spend(repeat_rows_ > kMaxCells / width ? kMaxCells + 1 : repeat_rows_ * width);
    for (std::uint64_t r = first; r <= row_; ++r) {
      // Apply writes merged values into the row, so each repeat starts from a fresh copy;
      // otherwise a value filled for one row would stay in the rows after its range ended.
      row_cells_ = cells_;
      const std::size_t used = Trimmed(row_cells_, merges_.Apply(r, row_cells_, row_cells_.size()));
      if (used > 0) sink_.OnRow(r, std::span<const WorkbookCell>(row_cells_.data(), used));
    }
  }

  XmlReader& xml_;
  WorkbookRowSink& sink_;
  CellBudget budget_;
  MergeFill merges_;
  std::vector<WorkbookCell> cells_, row_cells_;
  WorkbookCell cell_;
  std::uint64_t row_ = 0;  // the last row read
  std::uint64_t column_ = 0;
  std::uint64_t repeat_rows_ = 1, repeat_columns_ = 1;
  std::size_t skip_depth_ = 0;
  std::size_t paragraphs_ = 0;
  bool in_cell_ = false, paragraph_ = false, take_text_ = false;
};

// Passes over content.xml once for the first sheet and twice for a chosen one. Both passes count
// the tables in the same way, so an index found in the first holds in the second.
void ReadOds(const ZipArchive& archive, const std::string& sheet, WorkbookRowSink& sink) {
  const ZipEntry& content = Part(archive, "content.xml");
  // A sheet named is chosen by its name before its number, so the sheets'
  // names come first, from a pass that reads no cell; the first sheet needs
  // no such pass.
  std::vector<std::string> names;
  std::size_t chosen = 0;
  if (!sheet.empty()) {
    ZipEntryReader reader(archive, content);
    XmlReader xml(ReaderOf(reader), content.name);
    for (XmlReader::Event event; (event = xml.Next()) != XmlReader::Event::kDone;)
      if (event == XmlReader::Event::kStart && xml.Is(kTable, "table"))
        names.emplace_back(xml.Attribute(kTable, "name").value_or(""));
    chosen = ChooseSheet(sheet, names);
  }
  // A new reader, because the pass for the names has used up its own.
  ZipEntryReader reader(archive, content);
  XmlReader xml(ReaderOf(reader), content.name);
  std::size_t index = 0;
  bool read = false;
  for (XmlReader::Event event; (event = xml.Next()) != XmlReader::Event::kDone;) {
    if (read || event != XmlReader::Event::kStart || !xml.Is(kTable, "table")) continue;
    if (index++ != chosen) continue;
    // Without a pass for the names, the name comes from the table's own start tag, and must be
    // taken before the table is read on.
    sink.OnSheet(names.empty() ? xml.Attribute(kTable, "name").value_or("") : std::string_view(names[chosen]));
    OdsSheetReader(xml, sink).Read();
    // The rest is read too, to its end, where the part's CRC is checked.
    read = true;
  }
  // Reached when no sheet was asked for and the content has no table; for a named sheet
  // ChooseSheet has thrown already.
  if (!read) throw WorkbookError("the workbook holds no sheet");
}

}  // namespace

// These bytes open the header of a zip's first entry, so an archive without entries does not
// match.
bool LooksLikeZip(std::string_view head) { return head.starts_with("PK\x03\x04"); }

// The archive is read in place, so the bytes must stay valid throughout the call. An entry named
// mimetype marks OpenDocument and decides first; without it the content types part marks Office
// Open XML. read_ahead has an effect on .xlsx sheets alone. The sink may have received rows before
// an error is thrown.
void ReadWorkbook(std::string_view bytes, const std::string& sheet, WorkbookRowSink& sink, bool read_ahead) {
  const ZipArchive archive(bytes);
  if (const ZipEntry* mimetype = archive.Find("mimetype")) {
    const std::string type = archive.ReadAll(*mimetype);
    if (type == kOdsMimeType) return ReadOds(archive, sheet, sink);
    throw WorkbookError("the file is an OpenDocument of type " + type + ", not a spreadsheet");
  }
  if (archive.Find("[Content_Types].xml") != nullptr) return ReadXlsx(archive, sheet, read_ahead, sink);
  throw WorkbookError("the file is a zip archive, but no workbook: it holds neither an .xlsx nor an .ods spreadsheet");
}

}  // namespace batch
