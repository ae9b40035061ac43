// Zip archives built in memory for the workbook tests: each entry stored or
// deflated by zlib, with fields that a test may then spoil on purpose.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace batch_test {

// Turns named byte strings into a complete zip archive held in a string, and wraps spreadsheet XML
// into such archives. Xlsx and Ods lay out the parts of their format and pass them to BuildZip,
// which compresses through RawDeflate and writes header fields through PutLe. Nothing is shared
// between calls. Text from the caller goes into the XML as it stands, so it must already be
// escaped.
struct ZipPart {
  std::string name;
  std::string data;
  bool deflate = true;
};

// Low byte first, as zip wants: 0x04034b50 in 4 bytes comes out as 50 4b 03 04. Higher bits that
// don't fit are dropped, so 65536 in 2 bytes becomes 0. At most 4 bytes, since a larger shift of a
// 32-bit value is undefined.
inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string RawDeflate(const std::string& data) {
  z_stream stream{};
  // Negative window bits give bare deflate data without zlib's header and trailer, which is what
  // zip method 8 holds.
  deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Sized for the worst case, so that the single Z_FINISH call below can finish without a loop for
  // more output. The bound depends on the stream's settings, hence after the init.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The archive of `parts`; `crc_delta` is added to every entry's CRC as the
// directory declares it, `size_delta` to every declared inflated size.
inline std::string BuildZip(const std::vector<ZipPart>& parts, std::uint32_t crc_delta = 0,
                            std::uint32_t size_delta = 0) {
  // The directory grows beside the entries because it can only follow the last of them.
  std::string out, directory;
  for (const ZipPart& part : parts) {
    const std::string body = part.deflate ? RawDeflate(part.data) : part.data;
    // Taken over the uncompressed data. The sum wraps at 32 bits, and both headers get the same
    // spoilt value, so they still agree with each other.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(part.data.data()), static_cast<uInt>(part.data.size())) + crc_delta);
    const std::uint16_t method = part.deflate ? 8 : 0;
    // Must be read before the local header is appended: a stored 1-byte entry named "a" takes 30 +
    // 1 + 1 bytes, so the next offset is 32.
    const auto offset = static_cast<std::uint32_t>(out.size());
    // A stored entry ignores the delta, keeping its two declared sizes equal.
    const auto size = static_cast<std::uint32_t>(part.data.size() + (part.deflate ? size_delta : 0));
    // Both headers share the run of fields from the needed version to the extra length; the
    // directory's adds its own around it, making 46 fixed bytes against 30.
    for (std::string* header : {&out, &directory}) {
      const bool central = header == &directory;
      PutLe(*header, central ? 0x02014b50 : 0x04034b50, 4);
      if (central) PutLe(*header, 20, 2);  // made by
      PutLe(*header, 20, 2);               // needed
      PutLe(*header, 0, 2);                // flags
      PutLe(*header, method, 2);
      PutLe(*header, 0, 4);  // time and date
      PutLe(*header, crc, 4);
      PutLe(*header, static_cast<std::uint32_t>(body.size()), 4);
      PutLe(*header, size, 4);
      PutLe(*header, static_cast<std::uint32_t>(part.name.size()), 2);
      PutLe(*header, 0, 2);  // extra
      if (central) {
        PutLe(*header, 0, 2);  // comment
        PutLe(*header, 0, 2);  // disk
        PutLe(*header, 0, 2);  // internal attributes
        PutLe(*header, 0, 4);  // external attributes
        PutLe(*header, offset, 4);
      }
      header->append(part.name);
    }
    out.append(body);
  }
  // Must be read before the directory is appended.
  const auto directory_offset = static_cast<std::uint32_t>(out.size());
  out.append(directory);
  PutLe(out, 0x06054b50, 4);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(parts.size()), 2);
  PutLe(out, static_cast<std::uint32_t>(parts.size()), 2);
  PutLe(out, static_cast<std::uint32_t>(directory.size()), 4);
  PutLe(out, directory_offset, 4);
  // A zero comment length ends the 22-byte end record, and with it the archive.
  PutLe(out, 0, 2);
  return out;
}

// A workbook of one or more sheets, each given as its <sheetData> content.
inline std::string Xlsx(const std::vector<std::pair<std::string, std::string>>& sheets,
                        const std::string& shared_strings = "", const std::string& after_data = "") {
  std::string workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
  // "rIdS" cannot clash with the numbered ids of the sheets.
  std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "sharedStrings\" Target=\"sharedStrings.xml\"/>";
  std::vector<ZipPart> parts = {
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
       "Target=\"xl/workbook.xml\"/></Relationships>"}};
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    // The leading slash resolves from the package root, while "sharedStrings.xml" above resolves
    // from xl/.
    rels += "<Relationship Id=\"rId" + n +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"/xl/worksheets/sheet" +
            n + ".xml\"/>";
    parts.push_back({"xl/worksheets/sheet" + n + ".xml",
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                         sheets[i].second + "</sheetData>" + after_data + "</worksheet>"});
  }
  parts.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
  parts.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
  // Written even without strings, so the relationship to it has a target.
  parts.push_back({"xl/sharedStrings.xml", "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                                               shared_strings + "</sst>"});
  return BuildZip(parts);
}

// An OpenDocument spreadsheet whose body holds `tables` as written.
inline std::string Ods(const std::string& tables) {
  // Stored and first, as OpenDocument asks: the type then reads as plain text at byte 38, after 30
  // header bytes and the 8 of the name.
  return BuildZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                   {"content.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                    "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
                    "<office:body><office:spreadsheet>" +
                        tables + "</office:spreadsheet></office:body></office:document-content>"}});
}

}  // namespace batch_test
