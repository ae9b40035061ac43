// The page before the program has come: the window as the program drew it at
// start is in the page already (site/prerender.py writes it in when the site
// is built), readable and ready to be typed into. What the program acts on
// (the keys its table formsEarlyKeys marks so, written out from the
// program's own at build time: Tab, the arrows off the fields, Enter and
// Space on the button...; clicks on the radio buttons and the push button)
// is kept for it, and from the first such input on everything after it too,
// so that nothing comes out of order; the program plays it back as soon as
// it runs (FormsWeb.replay in forms/web/dom.js). A key the program takes to
// do nothing with is stopped here too. Typing into the focused field before
// that needs nothing kept: it is the field's own.
(function () {
  var desktop = document.getElementById('desktop');
  var first = document.getElementById(desktop.getAttribute('data-focus') || '');
  if (!first) return;
  // Where the program would place the window on this screen.
  var frame = desktop.querySelector('.window');
  formsFitWindow(frame);
  addEventListener('resize', function () { formsFitWindow(frame); });
  // The focus as the program gives it at start, the field's text selected.
  first.focus();
  if (first.select) first.select();

  var kept = window.formsEarlyInput = [];
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  }
  // 0 the browser's key, 1 the window's doing nothing, 2 the program acts.
  function answer(e) {
    var keys = formsEarlyKeys[e.target.className] || formsEarlyKeys[''];
    var answers = keys[formsKeyName(e)];
    return answers ? +answers.charAt(modifiers(e) + (e.type === 'keyup' ? 16 : 0)) : 0;
  }
  function keep(e) {
    if (window.FormsWeb && FormsWeb.attached) return;
    var target = e.target;
    if (e.type === 'keydown' || e.type === 'keyup') {
      var said = answer(e);
      if (said !== 2 && (kept.length === 0 || e.type === 'keyup')) {
        if (said === 1) e.preventDefault();
        return;
      }
      kept.push({type: e.type, key: formsKeyName(e), mods: modifiers(e)});
    } else {
      var control = target.closest && target.closest('.radio, .button, .field');
      if (!control) return;
      // A press that only moves the focus is the browser's, until input is
      // being kept.
      if (kept.length === 0 && (e.type === 'mousedown' || control.classList.contains('field'))) return;
      kept.push({type: e.type, id: control.id});
    }
    e.preventDefault();
    e.stopPropagation();
  }
  ['keydown', 'keyup', 'mousedown', 'click'].forEach(function (type) {
    addEventListener(type, keep, true);
  });
  // From here the page takes input (for whoever measures the start).
  document.documentElement.dataset.inputReadyAt = performance.now().toFixed(1);
})();
