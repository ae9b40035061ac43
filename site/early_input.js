// The page before the program has come: the window as the program drew it at
// start is in the page already (site/prerender.py writes it in when the site
// is built), readable and ready to be typed into. What the program answers
// itself (Tab anywhere; the arrow keys, Enter and Space off the fields;
// clicks on the radio buttons and the push button) is kept for it, and from
// the first such input on everything after it too, so that nothing comes out
// of order; the program plays it back as soon as it runs (FormsWeb.replay in
// forms/web/dom.js). Typing into the focused field before that needs nothing
// kept: it is the field's own.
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
  var programKeys = /^(Enter| |ArrowLeft|ArrowRight|ArrowUp|ArrowDown)$/;
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  }
  function keep(e) {
    if (window.FormsWeb && FormsWeb.attached) return;
    var target = e.target;
    if (e.type === 'keydown' || e.type === 'keyup') {
      var programs = e.key === 'Tab' || (target.tagName !== 'INPUT' && programKeys.test(e.key));
      if (!programs && (kept.length === 0 || e.type === 'keyup')) return;
      kept.push({type: e.type, key: e.key, mods: modifiers(e)});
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
