// The batch's Web Worker, after emscripten's module (linked in with
// --extern-post-js): it loads the module once, then runs the batch for each
// {file, format, delimiter, decimalMark, encoding, sheet, xlsx} the page
// posts, one at a time (xlsx: the rows also as a workbook). A workbook's deflated parts are inflated first
// (workbook_zip.js, linked in before the module), since the module
// has no inflater of its own. It posts
//   {type: 'ready'} once the module can run,
//   {type: 'progress', rows, bytes} now and then during a run,
//   {type: 'done', status, messages, results, resultsJson, resultsXlsx,
//     report, heapBytes} at its end: the exit status, the program's
//     messages (one a line), the results (and with the format "both" the
//     same rows as JSON, with xlsx as a workbook) and the report as Blobs,
//     or null for an output the run did not complete or did not write, and
//     the size of the module's memory,
//   {type: 'failed', message} when the module cannot load or a run breaks.
// The page stops a run by ending the worker; there is nothing to clean up.
(function () {
  'use strict';
  const TYPES = {
    csv: 'text/csv;charset=utf-8',
    json: 'application/json;charset=utf-8',
    report: 'text/html;charset=utf-8',
    xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  };
  // Each output is copied out of the module's memory into a buffer of this
  // many bytes, which becomes a Blob (a copy) whenever it is full: a long
  // output is a few Blobs, and the run allocates no array per write.
  const OUTPUT_BUFFER = 8 * 1024 * 1024;
  // Progress at most this often (milliseconds): the page redraws nothing
  // faster, and each message costs the run a little.
  const PROGRESS_INTERVAL = 100;
  // The input is read from the disk in slices of this many bytes. Each
  // read is a round trip to the browser's file service, so slices as small
  // as the program's own reads (256 KB) cost a run of 10^6 links some 0.3 s
  // more than these. The slice is kept outside the module's memory.
  const INPUT_SLICE = 4 * 1024 * 1024;

  // The input under way: its File, the slice read and where it begins,
  // and how far the program has read.
  let input = null;
  // The File of the run under way, which the program opens by its name.
  let runFile = null;
  const open = new Map();
  let nextOutput = 1;
  let closed = {};
  let messages = '';
  let russianMessages = '';
  let progressAt = 0;
  let format = 'csv';

  const hooks = {
    openInput(name) {
      if (!runFile || name !== runFile.name) return -1;
      input = { file: runFile, reader: new FileReaderSync(), slice: new Uint8Array(0), sliceAt: 0, position: 0 };
      return runFile.size;
    },
    // Up to `capacity` bytes as a view of the slice, empty at the end, null
    // when the file cannot be read.
    readInput(capacity) {
      const end = input.sliceAt + input.slice.length;
      if (input.position >= end) {
        if (input.position >= input.file.size) return input.slice.subarray(0, 0);
        try {
          input.slice = new Uint8Array(input.reader.readAsArrayBuffer(
              input.file.slice(input.position, input.position + INPUT_SLICE)));
        } catch (error) {
          return null;
        }
        input.sliceAt = input.position;
        if (input.slice.length === 0) return null;  // shorter than when it was chosen
      }
      const from = input.position - input.sliceAt;
      const bytes = input.slice.subarray(from, Math.min(from + capacity, input.slice.length));
      input.position += bytes.length;
      return bytes;
    },
    closeInput() {
      input = null;
    },
    openOutput(name) {
      open.set(nextOutput, { name: name, blobs: [], buffer: null, buffered: 0 });
      return nextOutput++;
    },
    // `bytes` is a view of the module's memory, valid only during the call.
    writeOutput(id, bytes) {
      const output = open.get(id);
      if (!output.buffer) output.buffer = new Uint8Array(OUTPUT_BUFFER);
      for (let from = 0; from < bytes.length;) {
        const n = Math.min(bytes.length - from, output.buffer.length - output.buffered);
        output.buffer.set(bytes.subarray(from, from + n), output.buffered);
        output.buffered += n;
        from += n;
        if (output.buffered === output.buffer.length) {
          output.blobs.push(new Blob([output.buffer]));
          output.buffered = 0;
        }
      }
    },
    closeOutput(id) {
      const output = open.get(id);
      open.delete(id);
      const type = output.name === 'report' ? TYPES.report
                   : output.name === 'results-json' ? TYPES.json
                   : output.name === 'results-xlsx' ? TYPES.xlsx
                   : TYPES[format === 'json' ? 'json' : 'csv'];
      const rest = output.buffer ? [output.buffer.subarray(0, output.buffered)] : [];
      closed[output.name] = new Blob(output.blobs.concat(rest), { type: type });
    },
    dropOutput(id) {
      open.delete(id);
    },
    progress(rows, bytes) {
      const now = performance.now();
      if (now - progressAt < PROGRESS_INTERVAL) return;
      progressAt = now;
      postMessage({ type: 'progress', rows: rows, bytes: bytes });
    },
    messages(text, russian) {
      messages = text;
      russianMessages = russian;
    },
  };

  // Whether the file begins as a zip archive does, as the program knows a
  // workbook (workbook_reader.cpp's LooksLikeZip).
  function looksLikeZip(file) {
    try {
      const head = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(0, 4)));
      return head.length === 4 && head[0] === 0x50 && head[1] === 0x4b && head[2] === 3 && head[3] === 4;
    } catch (error) {
      return false;  // the run finds it unreadable and says so
    }
  }

  createBatchModule(hooks).then((Module) => {
    const runBatch = Module.cwrap('RunWebBatch', 'number',
                                  ['string', 'string', 'string', 'string', 'string', 'string', 'string', 'number']);
    self.onmessage = async (event) => {
      const run = event.data;
      closed = {};
      messages = '';
      russianMessages = '';
      format = run.format === 'json' || run.format === 'both' ? run.format : 'csv';
      let status;
      try {
        // The sheet is a workbook's; a CSV file is run without one.
        const workbook = looksLikeZip(run.file);
        let refusal = '';
        runFile = run.file;
        if (workbook) {
          const inflated = await inflateWorkbook(run.file);
          refusal = inflated.refusal;
          runFile = inflated.file;
        }
        progressAt = performance.now();
        status = runBatch(run.file.name, format, run.delimiter || '', run.decimalMark || '', run.encoding || '',
                          workbook ? run.sheet || '' : '', refusal, run.xlsx ? 1 : 0);
      } catch (error) {
        postMessage({ type: 'failed', message: String(error) });
        return;
      } finally {
        runFile = null;
      }
      // The workbook's parts, stored by the module, deflated for the download.
      let xlsx = closed['results-xlsx'] || null;
      if (xlsx) xlsx = await deflateWorkbook(xlsx);
      postMessage({
        type: 'done',
        status: status,
        messages: messages,
        russianMessages: russianMessages,
        results: closed.results || null,
        resultsJson: closed['results-json'] || null,
        resultsXlsx: xlsx,
        report: closed.report || null,
        // The module's memory after the run: it grows with the longest
        // line and the report's kept rows, never with the streamed outputs
        // (the workbook, asked for, keeps its sheet in it until the end).
        heapBytes: Module['HEAPU8'].length,
      });
    };
    postMessage({ type: 'ready' });
  }, (error) => postMessage({ type: 'failed', message: String(error) }));
})();
