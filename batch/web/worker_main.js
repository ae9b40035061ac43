// The batch's Web Worker, after emscripten's module (linked in with
// --extern-post-js): it loads the module once, then runs the batch for each
// {file, format, delimiter, decimalMark, encoding} the page posts, one at a
// time. It posts
//   {type: 'ready'} once the module can run,
//   {type: 'progress', rows, bytes} now and then during a run,
//   {type: 'done', status, messages, results, resultsJson, report,
//     heapBytes} at its end: the exit status, the program's messages (one
//     a line), the results (and with the format "both" the same rows as
//     JSON) and the report as Blobs, or null for an output the run did not
//     complete, and the size of the module's memory,
//   {type: 'failed', message} when the module cannot load or a run breaks.
// The page stops a run by ending the worker; there is nothing to clean up.
(function () {
  'use strict';
  const TYPES = {
    csv: 'text/csv;charset=utf-8',
    json: 'application/json;charset=utf-8',
    report: 'text/html;charset=utf-8',
  };
  // Pieces are joined into a Blob every so often, so that a long output is
  // a few Blobs instead of thousands of small arrays.
  const PIECES_PER_BLOB = 64;
  // Progress at most this often (milliseconds): the page redraws nothing
  // faster, and each message costs the run a little.
  const PROGRESS_INTERVAL = 100;

  const open = new Map();
  let nextOutput = 1;
  let closed = {};
  let messages = '';
  let russianMessages = '';
  let progressAt = 0;
  let format = 'csv';

  const hooks = {
    openOutput(name) {
      open.set(nextOutput, { name: name, blobs: [], pieces: [] });
      return nextOutput++;
    },
    writeOutput(id, bytes) {
      const output = open.get(id);
      output.pieces.push(bytes);
      if (output.pieces.length >= PIECES_PER_BLOB) {
        output.blobs.push(new Blob(output.pieces));
        output.pieces = [];
      }
    },
    closeOutput(id) {
      const output = open.get(id);
      open.delete(id);
      const type = output.name === 'report' ? TYPES.report
                   : output.name === 'results-json' ? TYPES.json
                   : TYPES[format === 'json' ? 'json' : 'csv'];
      closed[output.name] = new Blob(output.blobs.concat(output.pieces), { type: type });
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

  createBatchModule(hooks).then((Module) => {
    const runBatch = Module.cwrap('RunWebBatch', 'number', ['string', 'string', 'string', 'string', 'string']);
    self.onmessage = (event) => {
      const run = event.data;
      closed = {};
      messages = '';
      russianMessages = '';
      progressAt = performance.now();
      format = run.format === 'json' || run.format === 'both' ? run.format : 'csv';
      Module['input'] = run.file;
      let status;
      try {
        status = runBatch(run.file.name, format, run.delimiter || '', run.decimalMark || '', run.encoding || '');
      } catch (error) {
        postMessage({ type: 'failed', message: String(error) });
        return;
      } finally {
        Module['input'] = null;
      }
      postMessage({
        type: 'done',
        status: status,
        messages: messages,
        russianMessages: russianMessages,
        results: closed.results || null,
        resultsJson: closed['results-json'] || null,
        report: closed.report || null,
        // The module's memory after the run: it grows with the longest
        // line and the report's kept rows, never with the outputs.
        heapBytes: Module['HEAPU8'].length,
      });
    };
    postMessage({ type: 'ready' });
  }, (error) => postMessage({ type: 'failed', message: String(error) }));
})();
