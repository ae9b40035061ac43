// A workbook as a zip, through the browser's own (de)compression: the parts
// of one given inflated before the batch reads them, and of one the batch
// writes deflated after. The browser's build has no zlib (Debian's emscripten would
// download its port), and the module's run is one synchronous call, while
// the browser's own inflater, DecompressionStream('deflate-raw'), which
// every browser the page supports has, answers only asynchronously. So the
// worker's script (worker_main.js) hands this the File first: it reads the
// zip's end record and central directory, inflates each deflated part, and
// gives back a zip of the same parts stored (method 0) with the CRCs and
// sizes the directory declares, which the module's reader then checks as
// it checks any workbook (zip_reader.cpp). Nothing here uses a part's name
// but as a key and in a message.
//
// An archive whose directory the module's reader would refuse (cut short,
// ZIP64, split, encrypted, another method) is handed on as it is, and the
// module says what is wrong, in its own words. What only inflating finds
// (a part past its declared size or past what a part may hold, a stream
// that is damaged or cut short, a workbook past what the page can hold)
// is said here, in the module's words for the same faults.
//
// inflateWorkbook(file) resolves to {file, refusal}: the File to run (the
// stored zip under the same name, or `file` itself) and '' , or the
// refusal's text with no file.
//
// deflateWorkbook(blob) does the other way for the workbook the module
// writes, whose parts are stored for the same want of zlib: it resolves to
// the same zip with each part deflated by CompressionStream('deflate-raw'),
// its CRC and sizes as the module wrote them, so the download is some
// tenth of the size (a zip's bytes may differ by compressor; its cells do
// not).
const [inflateWorkbook, deflateWorkbook] = (function () {
  'use strict';
  const MIB = 1024 * 1024;
  // As zip_reader.h: a part may inflate to 1 GiB.
  const MAX_ENTRY = 1024 * MIB;
  // The module reads a workbook's file whole, up to 1 GiB (batch_run.cpp),
  // and here that file is the inflated one: past it the page cannot run it.
  const MAX_FILE = 1024 * MIB;
  const END_RECORD = 0x06054b50;
  const DIRECTORY_ENTRY = 0x02014b50;
  const LOCAL_HEADER = 0x04034b50;
  const END_RECORD_SIZE = 22;
  const MAX_COMMENT = 0xffff;

  const reader = new FileReaderSync();
  function bytesOf(blob, from, to) {
    return new Uint8Array(reader.readAsArrayBuffer(blob.slice(from, to)));
  }
  function le(bytes, at, width) {
    let value = 0;
    for (let i = width - 1; i >= 0; --i) value = value * 256 + bytes[at + i];
    return value;
  }
  const nameOf = (bytes) => new TextDecoder().decode(bytes);

  // The directory's entries as the module's reader would take them, or
  // null where it would refuse the archive (it then says why itself).
  function readDirectory(file) {
    const size = file.size;
    if (size < END_RECORD_SIZE) return null;
    const tailFrom = size - Math.min(size, END_RECORD_SIZE + MAX_COMMENT);
    const tail = bytesOf(file, tailFrom, size);
    let end = -1;
    for (let at = tail.length - END_RECORD_SIZE; at >= 0; --at) {
      if (le(tail, at, 4) === END_RECORD && at + END_RECORD_SIZE + le(tail, at + 20, 2) === tail.length) {
        end = at;
        break;
      }
    }
    if (end < 0) return null;
    const count = le(tail, end + 10, 2);
    const directorySize = le(tail, end + 12, 4);
    const directoryOffset = le(tail, end + 16, 4);
    if (count === 0xffff || directorySize === 0xffffffff || directoryOffset === 0xffffffff) return null;
    if (le(tail, end + 4, 2) !== 0 || le(tail, end + 6, 2) !== 0 || le(tail, end + 8, 2) !== count) return null;
    if (directoryOffset + directorySize > tailFrom + end) return null;
    const directory = bytesOf(file, directoryOffset, directoryOffset + directorySize);
    const entries = [];
    let at = 0;
    for (let i = 0; i < count; ++i) {
      if (at + 46 > directory.length || le(directory, at, 4) !== DIRECTORY_ENTRY) return null;
      const flags = le(directory, at + 8, 2);
      const method = le(directory, at + 10, 2);
      const nameSize = le(directory, at + 28, 2);
      const skip = 46 + nameSize + le(directory, at + 30, 2) + le(directory, at + 32, 2);
      if (at + skip > directory.length) return null;
      const entry = {
        flags: flags, method: method, time: le(directory, at + 12, 4), crc: le(directory, at + 16, 4),
        compressedSize: le(directory, at + 20, 4), size: le(directory, at + 24, 4),
        name: directory.slice(at + 46, at + 46 + nameSize), dataOffset: 0,
      };
      const local = le(directory, at + 42, 4);
      at += skip;
      if (entry.compressedSize === 0xffffffff || entry.size === 0xffffffff || local === 0xffffffff) return null;
      if ((flags & 1) !== 0 || (method !== 0 && method !== 8)) return null;
      if (local + 30 > size) return null;
      const header = bytesOf(file, local, local + 30);
      if (le(header, 0, 4) !== LOCAL_HEADER) return null;
      entry.dataOffset = local + 30 + le(header, 26, 2) + le(header, 28, 2);
      if (entry.dataOffset + entry.compressedSize > size) return null;
      if (method === 0 && entry.compressedSize !== entry.size) return null;
      entries.push(entry);
    }
    return entries;
  }

  const CUT_SHORT = 'is cut short: its deflate stream stops midway';
  const DAMAGED = 'is damaged: its data is no deflate stream';
  const PAST_PAGE = 'the workbook would inflate past ' + MAX_FILE / MIB + ' MiB in all, more than the page holds; ' +
                    'run tessavo-batch on it, or save the sheet as CSV (UTF-8) and give that';

  class Refusal extends Error {}
  function partFault(entry, what) {
    return new Refusal("the workbook's part " + nameOf(entry.name) + ' ' + what);
  }

  // The part's inflated bytes as Blobs, stopped as soon as they pass its
  // declared size (or `room`, what the page may still hold).
  async function inflate(file, entry, room) {
    const stream = new DecompressionStream('deflate-raw');
    const writer = stream.writable.getWriter();
    const output = stream.readable.getReader();
    const pieces = [];
    let produced = 0;
    let closing = false;
    let stop = null;
    // Resolves to the inflater's error, or null once it has ended.
    const reading = (async () => {
      for (;;) {
        const { value, done } = await output.read();
        if (done) return null;
        produced += value.length;
        if (produced > entry.size) {
          stop = produced > MAX_ENTRY ? partFault(entry, 'would inflate past ' + MAX_ENTRY / MIB + ' MiB, more than a part may')
                                      : partFault(entry, 'would inflate past the ' + entry.size + ' bytes its directory declares');
        } else if (produced > room) {
          stop = new Refusal(PAST_PAGE);
        }
        if (stop) {
          output.cancel().catch(() => {});
          writer.abort().catch(() => {});
          return null;
        }
        pieces.push(new Blob([value]));
      }
    })().then((ended) => ended, (error) => error);
    // A stream the inflater refuses as it goes is damaged; one it refuses
    // only at its end, once every byte has been given, stops midway.
    let failure = null;
    const input = file.slice(entry.dataOffset, entry.dataOffset + entry.compressedSize).stream().getReader();
    try {
      for (;;) {
        const { value, done } = await input.read();
        if (done || stop) break;
        await writer.write(value);
      }
      closing = true;
      if (!stop) await writer.close();
    } catch (error) {
      failure = closing ? CUT_SHORT : DAMAGED;
    }
    input.cancel().catch(() => {});
    if ((await reading) && !failure) failure = closing ? CUT_SHORT : DAMAGED;
    if (stop) throw stop;
    if (failure) throw partFault(entry, failure);
    if (produced !== entry.size)
      throw partFault(entry, 'inflates to ' + produced + ' bytes where its directory declares ' + entry.size);
    return pieces;
  }

  function header(fields) {
    const bytes = new Uint8Array(fields.reduce((sum, [width]) => sum + width, 0));
    let at = 0;
    for (const [width, value] of fields) {
      for (let i = 0; i < width; ++i) bytes[at + i] = Math.floor(value / 2 ** (8 * i)) & 0xff;
      at += width;
    }
    return bytes;
  }

  // The parts again, each one stored, or deflated as it was where the
  // module will refuse it by its declared size before inflating anything;
  // or, for a workbook the module wrote, each one deflated here.
  function storedZip(parts) {
    const blobs = [];
    const directory = [];
    let offset = 0;
    for (const { entry, data, method, size } of parts) {
      const common = [[2, 20], [2, entry.flags & 0x0800], [2, method], [4, entry.time], [4, entry.crc],
                      [4, size], [4, entry.size], [2, entry.name.length]];
      const local = header([[4, LOCAL_HEADER], ...common, [2, 0]]);
      blobs.push(local, entry.name, ...data);
      directory.push(header([[4, DIRECTORY_ENTRY], [2, 20], ...common, [2, 0], [2, 0], [2, 0], [2, 0], [4, 0],
                             [4, offset]]), entry.name);
      offset += local.length + entry.name.length + size;
    }
    const directorySize = directory.reduce((sum, part) => sum + part.length, 0);
    const end = header([[4, END_RECORD], [2, 0], [2, 0], [2, parts.length], [2, parts.length], [4, directorySize],
                        [4, offset], [2, 0]]);
    return new Blob([...blobs, ...directory, end]);
  }

  // A stored part, deflated, as Blobs.
  async function deflate(file, entry) {
    const input = file.slice(entry.dataOffset, entry.dataOffset + entry.compressedSize).stream();
    const output = input.pipeThrough(new CompressionStream('deflate-raw')).getReader();
    const pieces = [];
    let size = 0;
    for (;;) {
      const { value, done } = await output.read();
      if (done) return { data: pieces, size: size };
      size += value.length;
      pieces.push(new Blob([value]));
    }
  }

  async function deflateWorkbook(blob) {
    const entries = readDirectory(blob);
    // Not a zip this reader takes, or too large to say its sizes without
    // ZIP64: given as the module wrote it, which is a valid workbook too.
    if (!entries || blob.size >= 0xffffffff) return blob;
    const parts = [];
    for (const entry of entries) {
      if (entry.method !== 0) return blob;
      const { data, size } = await deflate(blob, entry);
      parts.push({ entry: entry, data: data, method: 8, size: size });
    }
    return new Blob([storedZip(parts)], { type: blob.type });
  }

  async function inflateWorkbook(file) {
    if (file.size > MAX_FILE) return { file: file, refusal: '' };  // the module refuses it by its size
    const entries = readDirectory(file);
    if (!entries || !entries.some((entry) => entry.method === 8)) return { file: file, refusal: '' };
    // What the stored zip holds besides the inflated parts.
    let fixed = END_RECORD_SIZE;
    for (const entry of entries) {
      fixed += 30 + 46 + 2 * entry.name.length;
      if (entry.method === 0 || entry.size > MAX_ENTRY) fixed += entry.compressedSize;
    }
    if (fixed > MAX_FILE) return { file: null, refusal: PAST_PAGE };
    const parts = [];
    let inflated = 0;
    try {
      for (const entry of entries) {
        const raw = file.slice(entry.dataOffset, entry.dataOffset + entry.compressedSize);
        if (entry.method === 0 || entry.size > MAX_ENTRY) {
          parts.push({ entry: entry, data: [raw], method: entry.method, size: entry.compressedSize });
          continue;
        }
        const data = await inflate(file, entry, MAX_FILE - fixed - inflated);
        inflated += entry.size;
        parts.push({ entry: entry, data: data, method: 0, size: entry.size });
      }
    } catch (error) {
      if (error instanceof Refusal) return { file: null, refusal: error.message };
      throw error;
    }
    return { file: new File([storedZip(parts)], file.name), refusal: '' };
  }

  return [inflateWorkbook, deflateWorkbook];
})();
