// The result rows as a workbook (.xlsx): one sheet, "results", in a zip of
// the six parts a spreadsheet needs to open it without a question.
//
// The rows' XML is written and deflated on the workers, a chunk at a time,
// each chunk a deflate piece of its own (deflate.h); the delivering thread
// keeps the pieces in input order, compressed, with the widest text of
// each column. The sheet's head, whose column widths come before the rows,
// is made last and written first: memory grows with the compressed rows
// (about an eleventh of their XML, some 30 bytes a link), not with the XML.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "batch/chunk.h"
#include "batch/files.h"
#include "batch/header.h"
#include "batch/xlsx_format.h"

namespace batch {

// A sheet that cannot take the next chunk: past the rows a sheet holds, or
// past what its zip file holds. `what()` is the whole message for a
// workbook that is the run's output; `reason` says why alone, for a
// workbook written beside other results, which is left out instead.
class SheetFull : public IoError {
 public:
  SheetFull(const std::string& message, std::string reason) : IoError(message), reason(std::move(reason)) {}
  std::string reason;
};

class XlsxWorkbook {
 public:
  using Sink = std::function<void(std::string_view bytes)>;

  // The most data rows a sheet holds below its header (1,048,576 rows in all).
  static constexpr std::uint64_t kMaxDataRows = 1048575;
  static constexpr std::string_view kSheetName = "results";

  // `name` is the output as messages name it; `sink` receives the file's
  // bytes, all at Finish. `rows` is the chunk's buffer the workers write
  // this workbook's rows into: the output's own, or xlsx_output for a
  // workbook written beside other results.
  XlsxWorkbook(const Layout& layout, char decimal_mark, std::size_t workers, std::string name, Sink sink,
               std::string Chunk::* rows = &Chunk::output);

  // The rows' format of one worker, numbered from 0.
  const RowFormat& Format(std::size_t worker) const { return rows_[worker]; }

  // On the worker, once its rows are in the chunk's buffer: replaces them
  // with their deflate piece and keeps what the delivery needs of them.
  void Pack(Chunk& chunk, std::size_t worker);

  // On the delivering thread, the chunks in input order. Throws SheetFull
  // past kMaxDataRows rows or 4 GiB of sheet: nothing has been written.
  void Deliver(const Chunk& chunk);

  // Gives the workbook up, on the delivering thread, after Deliver threw:
  // its rows are freed, and the workers, which ask Dropped before they
  // format a chunk, stop making more. Nothing is delivered or finished
  // after it.
  void Drop();
  bool Dropped() const { return dropped_.load(std::memory_order_relaxed); }

  // Writes the whole file to the sink. Throws IoError when it is larger
  // than a zip without ZIP64 holds.
  void Finish();

  // The cells longer than kMaxCellCharacters, cut to it.
  std::uint64_t CutCells() const { return cut_cells_; }

 private:
  struct Piece {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // before compression
    std::vector<std::uint32_t> widths;
    std::uint64_t cut_cells = 0;
  };

  std::string SheetHead() const;

  const Layout& layout_;
  std::string name_;
  Sink sink_;
  std::string Chunk::* chunk_rows_;
  std::atomic<bool> dropped_ = false;
  std::vector<XlsxRows> rows_;           // one a worker
  std::vector<std::string> scratch_;     // one a worker: where a piece is made
  std::string header_row_;
  std::vector<std::uint32_t> widths_;    // the widest text of each column so far
  std::mutex mutex_;
  std::map<const Chunk*, Piece> packed_;  // packed, not yet delivered
  std::vector<std::string> body_;         // the delivered pieces, in order
  std::uint32_t body_crc_ = 0;
  std::uint64_t body_size_ = 0;
  std::uint64_t rows_delivered_ = 0;
  std::uint64_t cut_cells_ = 0;
};

// The package's parts other than the sheet, as the workbook writes them.
std::string XlsxContentTypes();
std::string XlsxRootRelationships();
std::string XlsxWorkbookPart(std::string_view sheet_name);
std::string XlsxWorkbookRelationships();
std::string XlsxStyles();

// A column's width in characters from its widest text: two more for the
// margins and the bold header, at least 4, at most 80 (a long warning or a
// note wraps no cell, but a column wider than a screen helps no one).
double XlsxColumnWidth(std::uint32_t characters);

}  // namespace batch
