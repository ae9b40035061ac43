// The keys of the window's rules (forms/keyboard.h) as the browser names
// them, one table for the program (forms/web/dom.js) and for the page
// before it has come (site/early_input.js): KeyboardEvent.key, the rules'
// number for it, and the physical keys (KeyboardEvent.code) that stand for
// it where an engine leaves the key's name unknown. WebKitGTK gives
// Shift+Tab the key "Unidentified" with the code "Tab"; read by key alone,
// the browser's own focus walk would take it out of the window. Only keys
// whose name no keyboard layout changes are taken by code.
var formsKeys = {
  'Tab': {number: 1, codes: ['Tab']},
  'Enter': {number: 2, codes: ['Enter', 'NumpadEnter']},
  'Escape': {number: 3, codes: ['Escape']},
  ' ': {number: 4, codes: ['Space']},
  'ArrowLeft': {number: 5, codes: ['ArrowLeft']},
  'ArrowRight': {number: 6, codes: ['ArrowRight']},
  'ArrowUp': {number: 7, codes: ['ArrowUp']},
  'ArrowDown': {number: 8, codes: ['ArrowDown']},
  'F4': {number: 9, codes: ['F4']},
  // The caret's, never the window's: named here so that they are known by
  // code too.
  'Home': {number: 0, codes: ['Home']},
  'End': {number: 0, codes: ['End']},
};

// The key of a keyboard event by its name, or by its code where the name is
// missing or "Unidentified"; any other name as the browser gives it.
function formsKeyName(e) {
  var key = e.key;
  if (key && key !== 'Unidentified') return key;
  for (var name in formsKeys) {
    if (formsKeys[name].codes.indexOf(e.code) >= 0) return name;
  }
  return key || '';
}

// The rules' number of the key of a keyboard event (or of a key's name): 0
// for a key the rules do not name.
function formsKeyNumber(eventOrName) {
  var name = typeof eventOrName === 'string' ? eventOrName : formsKeyName(eventOrName);
  var known = Object.prototype.hasOwnProperty.call(formsKeys, name) ? formsKeys[name] : null;
  return known ? known.number : 0;
}
