// The page many.html: the batch over a CSV file or a workbook (.xlsx,
// .ods: known by its content, as the program knows it) the user chooses, in a Web
// Worker (batch_worker.js, the batch's WebAssembly module), with the
// results, the report and the program's messages shown here when it ends.
//
// The worker is started as soon as the page has loaded and is kept between
// runs, so that a run asks the network for nothing: the file is read from
// the disk by the worker, and the outputs come back as Blobs. Cancel ends
// the worker at once, and a fresh one is started for the next run.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const form = $('form');
  const fileInput = $('file');
  const drop = $('drop');
  const chosen = $('chosen');
  const start = $('start');
  const cancel = $('cancel');
  const progress = $('progress');
  const rowsText = $('rows');
  const status = $('status');
  const results = $('results');
  const downloads = $('downloads');
  const messages = $('messages');
  const report = $('report');

  // The live region is told of the rows first once a run has gone on this
  // long (milliseconds), then at most this often: a screen reader that read
  // every step would read nothing else, and a short run is only begun and
  // ended.
  const FIRST_ANNOUNCEMENT = 1000;
  const ANNOUNCE_INTERVAL = 3000;
  const PROGRAM_PREFIX = 'tessavo-batch: ';

  let worker = null;
  let workerReady = false;
  let file = null;
  let run = null;  // the run under way: {file, options, announceAt}
  let urls = [];

  function setState(state) {
    document.body.dataset.state = state;
    const running = state === 'running';
    start.disabled = running || !file;
    cancel.disabled = !running;
    for (const control of form.querySelectorAll('input, select')) control.disabled = running;
  }

  // A control disabled under the keyboard's focus drops it to the page's
  // start, and a keyboard user would have to find the way back: the focus
  // goes on to `next` instead.
  function moveFocusFromDisabled(next) {
    const focused = document.activeElement;
    if (!focused || focused === document.body || focused.disabled) next.focus();
  }

  function startWorker() {
    workerReady = false;
    worker = new Worker('batch_worker.js');
    worker.onmessage = (event) => onWorkerMessage(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      onWorkerMessage({ type: 'failed', message: event.message || 'the worker did not start' });
    };
  }

  // The decimal mark of the browser's language, as the window reads it
  // (budget/decimal_mark_web.cpp), named in the option that leaves it so.
  function browserMark() {
    try {
      const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
      const mark = parts.find((part) => part.type === 'decimal');
      return mark ? mark.value : '';
    } catch (e) {
      return '';
    }
  }
  const mark = browserMark();
  if (mark === ',' || mark === '.') {
    $('mark-browser').textContent = 'Как в языке браузера (' + (mark === ',' ? 'запятая' : 'точка') + ')';
  }

  function choose(chosenFile) {
    file = chosenFile || null;
    chosen.textContent = file ? 'Выбран файл: ' + file.name : 'Выберите файл или перетащите его сюда.';
    if (document.body.dataset.state !== 'running') setState(document.body.dataset.state);
  }

  fileInput.addEventListener('change', () => choose(fileInput.files[0]));
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (document.body.dataset.state === 'running') return;
    const dropped = event.dataTransfer.files;
    if (dropped.length === 0) return;
    try {
      fileInput.files = dropped;
    } catch (e) {
      // Not every browser lets a page set the input's files; the file is
      // kept all the same.
    }
    choose(dropped[0]);
  });

  function clearResults() {
    for (const url of urls) URL.revokeObjectURL(url);
    urls = [];
    results.hidden = true;
    downloads.textContent = '';
    messages.textContent = '';
    report.removeAttribute('src');
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!file || run) return;
    clearResults();
    run = {
      file: file,
      options: {
        // The rows as CSV and as JSON, from one run.
        format: 'both',
        delimiter: $('delimiter').value,
        decimalMark: $('mark').value,
        encoding: $('encoding').value,
        // A workbook's sheet; the worker leaves it out for a CSV file.
        sheet: $('sheet').value.trim(),
        // The rows also as a workbook, only when asked: the module holds
        // its sheet whole until the run ends.
        xlsx: $('xlsx').checked,
      },
      announceAt: performance.now() + FIRST_ANNOUNCEMENT,
    };
    progress.value = 0;
    rowsText.textContent = '';
    status.textContent = 'Идёт расчёт файла ' + file.name + '…';
    setState('running');
    moveFocusFromDisabled(cancel);
    if (workerReady) send();
  });

  function send() {
    const options = Object.assign({ file: run.file }, run.options);
    worker.postMessage(options);
  }

  cancel.addEventListener('click', () => {
    if (!run) return;
    worker.terminate();
    run = null;
    startWorker();
    progress.value = 0;
    rowsText.textContent = '';
    status.textContent = 'Расчёт отменён.';
    setState('cancelled');
    start.focus();
  });

  function rowsPhrase(rows) {
    const n = rows % 100;
    const last = rows % 10;
    const word = n >= 11 && n <= 14 ? 'строк' : last === 1 ? 'строка' : last >= 2 && last <= 4 ? 'строки' : 'строк';
    return rows.toLocaleString('ru-RU') + ' ' + word;
  }

  // What the exit status means to the user.
  function outcome(status, hasResults) {
    if (!hasResults) return 'Расчёт не выполнен: ' + (status === 3 ? 'файл не удалось прочитать.' : 'файл не подходит.') +
      ' Причина — в сообщениях программы.';
    if (status === 0) return 'Готово: все линии рассчитаны.';
    if (status === 1) return 'Готово, но не все линии удалось рассчитать: см. сообщения программы.';
    return 'Готово, но в файле есть строки с ошибками: см. сообщения программы.';
  }

  function link(blob, name, text) {
    const url = URL.createObjectURL(blob);
    urls.push(url);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.textContent = text;
    downloads.appendChild(a);
    return url;
  }

  function finish(done) {
    const finished = run;
    run = null;
    const base = finished.file.name.replace(/\.[^.]*$/, '') || finished.file.name;
    // Each message in Russian, as the page speaks; the program's own words
    // beside it, for a user who reports it or searches for it.
    const russian = (done.russianMessages || '').split('\n');
    done.messages.split('\n').forEach((line, index) => {
      if (!line) return;
      const item = document.createElement('li');
      const original = line.startsWith(PROGRAM_PREFIX) ? line.slice(PROGRAM_PREFIX.length) : line;
      item.textContent = russian[index] || original;
      item.title = original;
      item.dataset.original = original;
      messages.appendChild(item);
    });
    if (!messages.firstChild) {
      const item = document.createElement('li');
      item.textContent = 'Сообщений нет.';
      item.className = 'none';
      messages.appendChild(item);
    }
    if (done.results) link(done.results, base + '-results.csv', 'Результаты (CSV): ' + base + '-results.csv');
    if (done.resultsJson) link(done.resultsJson, base + '-results.json', 'Результаты (JSON): ' + base + '-results.json');
    if (done.resultsXlsx) link(done.resultsXlsx, base + '-results.xlsx', 'Результаты (книга .xlsx): ' + base + '-results.xlsx');
    if (done.report) {
      report.src = link(done.report, base + '-report.html', 'Отчёт (HTML): ' + base + '-report.html');
    }
    // For the tests and the curious: the module's memory after the run.
    document.body.dataset.heapBytes = String(done.heapBytes);
    progress.value = done.results ? 1 : 0;
    status.textContent = outcome(done.status, !!done.results);
    results.hidden = false;
    setState('done');
    moveFocusFromDisabled($('results-title'));
  }

  function onWorkerMessage(message) {
    if (message.type === 'ready') {
      workerReady = true;
      if (document.body.dataset.state === 'loading') setState('idle');
      if (run) send();
    } else if (message.type === 'progress' && run) {
      if (run.file.size > 0) progress.value = Math.min(1, message.bytes / run.file.size);
      rowsText.textContent = rowsPhrase(message.rows);
      const now = performance.now();
      if (now >= run.announceAt) {
        run.announceAt = now + ANNOUNCE_INTERVAL;
        status.textContent = 'Идёт расчёт: ' + rowsPhrase(message.rows) + '…';
      }
    } else if (message.type === 'done' && run) {
      finish(message);
    } else if (message.type === 'failed') {
      // A run that broke leaves the module in no state to run again.
      worker.terminate();
      const hadRun = !!run;
      run = null;
      startWorker();
      status.textContent = 'Расчёт прервался из-за ошибки в программе: ' + message.message;
      setState(hadRun ? 'failed' : 'loading');
      moveFocusFromDisabled(start);
    }
  }

  setState('loading');
  startWorker();

  // Offline after the first visit, as the calculator is (sw.js): the
  // worker keeps this page and the batch's files once this page asks.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js');
      navigator.serviceWorker.ready.then((registration) => {
        if (registration.active) registration.active.postMessage('keep-batch');
      });
    });
  }
})();
