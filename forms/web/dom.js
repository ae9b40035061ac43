// The page side of the window layer: one DOM element for each control, made
// and changed at the C++ side's word (forms/web/dom.cpp calls these), and the
// user's keys and clicks passed back to it through the exported functions
// _forms_web_*. The rules (where Tab goes, what a key presses, what a click
// checks) are the C++ side's; this file only draws and listens.
//
// Included in the program's script ahead of the compiled code (--pre-js).

var FormsWeb = {
  // Elements by handle; 0 is no element.
  elements: [null],
  // The element that stands for the window, its client area and the state of
  // an open box.
  window: null,
  client: null,

  // Where the program's own script came from: the program file whose name
  // gives the application title. A page that holds the script inline (the
  // single-file page) has only its own address.
  programPath: (function () {
    var src = (typeof document !== 'undefined' && document.currentScript && document.currentScript.src) || '';
    if (!src && typeof location !== 'undefined') src = location.href;
    try {
      return decodeURIComponent(new URL(src).pathname);
    } catch (e) {
      return src || 'tessavo';
    }
  })(),

  modifiers: function (e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  },

  add: function (element) {
    FormsWeb.elements.push(element);
    element.formsHandle = FormsWeb.elements.length - 1;
    return element.formsHandle;
  },

  // Keys on a focusable control: the C++ side says whether the key is the
  // window's (then the browser's own use of it is stopped) and then acts on
  // it, which may open a box and return only when the box has closed.
  // A box or panel also hears the keys of the controls inside it (an arrow
  // or a blank in a field bubbles up): the C++ side tells them apart by the
  // element that has the focus.
  onKey: function (e, down) {
    var key = formsKeyNumber(e);  // the rules' number of the key (key_names.js)
    if (key === 0 || e.isComposing) return;
    var handle = e.currentTarget.formsHandle;
    var action = _forms_web_key_action(handle, key, FormsWeb.modifiers(e), down ? 1 : 0);
    if (action === 0) return;
    e.preventDefault();
    e.stopPropagation();
    _forms_web_key_act(handle, action);
  },

  listenKeys: function (element) {
    element.addEventListener('keydown', function (e) { FormsWeb.onKey(e, true); });
    element.addEventListener('keyup', function (e) { FormsWeb.onKey(e, false); });
  },

  // Makes the element of a control, or adopts the one of that id and kind
  // that the page already holds: the window as the program drew it at start,
  // written into the page when the site was built (site/prerender.py).
  create: function (kind, parent, id) {
    var parentElement = FormsWeb.elements[parent];
    var element = document.getElementById(id);
    if (element && element.classList.contains(kind) && element.parentNode === parentElement) {
      element.formsAdopted = true;
    } else {
      element = FormsWeb.make(kind, id);
      parentElement.appendChild(element);
    }
    FormsWeb.listen(kind, element);
    // Labels lie under every other control of their parent, among
    // themselves in the order in which they were made; of the others, one
    // made later lies above one made earlier. The order of the elements is
    // the order in which a screen reader meets them (FormsWeb.order).
    if (kind === 'label') {
      element.style.zIndex = 0;
    } else {
      parentElement.formsStacked = (parentElement.formsStacked || 0) + 1;
      element.style.zIndex = parentElement.formsStacked;
    }
    return FormsWeb.add(element);
  },

  make: function (kind, id) {
    var element;
    switch (kind) {
      case 'field':
        element = document.createElement('input');
        element.type = 'text';
        element.autocomplete = 'off';
        element.spellcheck = false;
        element.setAttribute('autocapitalize', 'off');
        element.setAttribute('autocorrect', 'off');
        break;
      case 'label':
        element = document.createElement('span');
        break;
      case 'radio':
        element = document.createElement('div');
        element.appendChild(document.createElement('span')).className = 'mark';
        element.appendChild(document.createElement('span')).className = 'caption-text';
        break;
      case 'button':
        element = document.createElement('button');
        element.type = 'button';
        break;
      case 'group-box':
        element = document.createElement('div');
        element.appendChild(document.createElement('div')).className = 'etch';
        var caption = element.appendChild(document.createElement('span'));
        caption.className = 'caption-text';
        caption.id = id + '-caption';
        break;
      case 'panel':
        element = document.createElement('div');
        break;
    }
    if (kind !== 'label') element.tabIndex = -1;
    element.id = id;
    element.className = kind;
    return element;
  },

  // What the page passes back of a control's element.
  listen: function (kind, element) {
    if (kind === 'label') return;
    FormsWeb.listenKeys(element);
    switch (kind) {
      case 'field':
        // An edit that would make the text longer than the field takes is
        // refused whole, so that a number is never cut into another.
        element.addEventListener('beforeinput', function (e) {
          var added = e.data != null ? e.data.length
            : (e.dataTransfer ? e.dataTransfer.getData('text/plain').length : 0);
          if (!added) return;
          var kept = element.value.length - ((element.selectionEnd || 0) - (element.selectionStart || 0));
          if (!_forms_web_typed_length_fits(kept + added)) e.preventDefault();
        });
        break;
      case 'radio':
        // A click is a press and a release inside: the browser's click
        // event, whose second of a double-click finds the button checked.
        element.addEventListener('click', function () { _forms_web_radio_click(element.formsHandle); });
        break;
      case 'button':
        element.addEventListener('click', function () { _forms_web_button_click(element.formsHandle); });
        break;
      case 'group-box':
      case 'panel':
        // A click on the box itself, not on a control in it, leaves the focus
        // where it was.
        element.addEventListener('mousedown', function (e) {
          if (e.target === element || e.target.parentNode === element && e.target.tagName === 'SPAN' ||
              e.target.className === 'etch') e.preventDefault();
        });
        break;
    }
  },

  // Puts the elements of a container's controls in the order given, after
  // the container's own parts (a group box's frame and caption).
  order: function (handles) {
    var elements = handles.map(function (handle) { return FormsWeb.elements[handle]; });
    // Moving an element that has the focus would take the focus away: a
    // window adopted from the page is in this order already.
    var inOrder = elements.every(function (element, i) {
      return i === 0 || element.previousElementSibling === elements[i - 1];
    });
    if (inOrder) return;
    elements.forEach(function (element) { element.parentNode.appendChild(element); });
  },

  remove: function (handle) {
    var element = FormsWeb.elements[handle];
    if (element && element.parentNode) element.parentNode.removeChild(element);
    FormsWeb.elements[handle] = null;
  },

  setRect: function (handle, left, top, width, height) {
    var s = FormsWeb.elements[handle].style;
    s.left = left + 'px';
    s.top = top + 'px';
    s.width = width + 'px';
    s.height = height + 'px';
  },

  textHolder: function (element) {
    var holder = element.querySelector(':scope > .caption-text');
    return holder || element;
  },

  setText: function (handle, text) {
    var element = FormsWeb.elements[handle];
    if (element.tagName === 'INPUT') {
      // What the user typed into the page's field before the program came
      // stays.
      if (!(element.formsAdopted && !FormsWeb.attached && element.value !== element.defaultValue)) element.value = text;
      return;
    }
    FormsWeb.textHolder(element).textContent = text;
    if (element.classList.contains('group-box')) {
      // Without a caption the frame's top line is unbroken.
      FormsWeb.textHolder(element).style.display = text ? '' : 'none';
    }
  },

  value: function (handle) { return FormsWeb.elements[handle].value; },

  // The classic face at the strike's size (forms/web/dialog_face.h), or the
  // page's stand-in face for another family.
  setFont: function (handle, family, pixels, lineHeight) {
    var s = FormsWeb.elements[handle].style;
    s.fontFamily = family;
    s.fontSize = pixels + 'px';
    s.lineHeight = lineHeight + 'px';
  },

  setColour: function (handle, rgb) {
    FormsWeb.elements[handle].style.color = rgb < 0 ? '' :
      'rgb(' + (rgb >> 16 & 255) + ', ' + (rgb >> 8 & 255) + ', ' + (rgb & 255) + ')';
  },

  setAlignRight: function (handle, right) {
    FormsWeb.elements[handle].style.textAlign = right ? 'right' : 'left';
  },

  setChecked: function (handle, checked) {
    FormsWeb.elements[handle].setAttribute('aria-checked', checked ? 'true' : 'false');
  },

  // What a screen reader is told of a control or of the window's client
  // area: its facts (forms/accessible.h) in ARIA's words, as
  // forms/web/dom.cpp puts them; an empty word leaves the attribute out. A
  // name that the program gave is the element's label; a name that is the
  // text the control shows is read where that text stands: a caption by
  // reference, any other text as the element's content. `checked` is -1 for
  // a control that cannot be checked.
  describe: function (handle, role, name, readOnly, live, checked) {
    var element = FormsWeb.elements[handle];
    var caption = element === FormsWeb.client ? FormsWeb.window.querySelector(':scope > .caption > .caption-text')
      : element.querySelector(':scope > .caption-text[id]');
    var attributes = {
      'role': role,
      'aria-label': name,
      'aria-labelledby': !name && caption ? caption.id : '',
      'aria-readonly': readOnly ? 'true' : '',
      'aria-live': live ? 'polite' : '',
      'aria-checked': checked < 0 ? '' : (checked ? 'true' : 'false')
    };
    // An element that the page already held has them all: it is left as it is.
    Object.keys(attributes).forEach(function (attribute) {
      var value = attributes[attribute];
      if (element.getAttribute(attribute) === (value || null)) return;
      if (value) element.setAttribute(attribute, value); else element.removeAttribute(attribute);
    });
  },

  setEtch: function (handle, dark, captionLeft, lineHeight) {
    var element = FormsWeb.elements[handle];
    FormsWeb.place(element.querySelector(':scope > .etch'), dark);
    var caption = element.querySelector(':scope > .caption-text');
    caption.style.left = captionLeft + 'px';
    caption.style.lineHeight = lineHeight + 'px';
  },

  focus: function (handle) {
    var element = FormsWeb.elements[handle];
    element.focus({preventScroll: false});
  },
  hasFocus: function (handle) { return document.activeElement === FormsWeb.elements[handle]; },
  focused: function () {
    var element = document.activeElement;
    return element && element.formsHandle ? element.formsHandle : 0;
  },
  selectAll: function (handle) {
    var element = FormsWeb.elements[handle];
    element.setSelectionRange(0, element.value.length, 'backward');
    // The start of the text stays in view, as after a click at its start.
    element.scrollLeft = 0;
  },
  selectedText: function (handle) {
    var element = FormsWeb.elements[handle];
    return element.value.substring(element.selectionStart || 0, element.selectionEnd || 0);
  },

  // The extent of a text as the page draws it, wrapped at `wrap` pixels
  // (0: one line).
  measure: function (text, family, pixels, lineHeight, wrap) {
    var probe = document.createElement('div');
    probe.className = 'measure';
    var s = probe.style;
    s.fontFamily = family;
    s.fontSize = pixels + 'px';
    s.lineHeight = lineHeight + 'px';
    if (wrap > 0) {
      s.whiteSpace = 'pre-wrap';
      s.maxWidth = wrap + 'px';
    }
    probe.textContent = text;
    document.body.appendChild(probe);
    var r = probe.getBoundingClientRect();
    document.body.removeChild(probe);
    return [Math.ceil(r.width), Math.ceil(r.height)];
  },

  // ---------------------------------------------------------------- window

  createWindow: function (id) {
    var frame = document.getElementById(id);
    if (frame && frame.classList.contains('window')) return FormsWeb.wireWindow(frame);
    frame = document.createElement('div');
    frame.id = id;
    frame.className = 'window';
    frame.hidden = true;
    var bar = frame.appendChild(document.createElement('div'));
    bar.className = 'caption';
    bar.appendChild(document.createElement('span')).className = 'icon';
    var title = bar.appendChild(document.createElement('span'));
    title.className = 'caption-text';
    title.id = id + '-caption';
    ['minimise-box', 'maximise-box', 'close-box'].forEach(function (name) {
      var box = bar.appendChild(document.createElement('span'));
      box.className = 'frame-box ' + name;
      box.setAttribute('aria-hidden', 'true');
    });
    var client = frame.appendChild(document.createElement('div'));
    client.className = 'client';
    (document.getElementById('desktop') || document.body).appendChild(frame);
    return FormsWeb.wireWindow(frame);
  },

  wireWindow: function (frame) {
    var client = frame.querySelector(':scope > .client');
    client.addEventListener('mousedown', function (e) {
      if (e.target === client) e.preventDefault();
    });
    FormsWeb.window = frame;
    FormsWeb.client = client;
    addEventListener('resize', FormsWeb.fitToScreen);
    addEventListener('languagechange', function () { _forms_web_settings_changed(); });
    return FormsWeb.add(client);
  },

  setCaption: function (text) {
    FormsWeb.window.querySelector('.caption-text').textContent = text;
  },

  // The outer rectangle, frame included, at the stored place where the
  // screen has room for it (forms/web/fit_window.js).
  setOuterBounds: function (left, top, width, height) {
    var frame = FormsWeb.window;
    frame.dataset.place = [left, top, width, height].join(',');
    frame.style.width = width + 'px';
    frame.style.height = height + 'px';
    FormsWeb.fitToScreen();
  },

  fitToScreen: function () { formsFitWindow(FormsWeb.window); },

  setScrollExtent: function (width, height) {
    var client = FormsWeb.client;
    client.setAttribute('data-scroll-extent', width + 'x' + height);
    var filler = client.querySelector(':scope > .extent');
    if (!filler) {
      filler = client.appendChild(document.createElement('div'));
      filler.className = 'extent';
      filler.setAttribute('aria-hidden', 'true');
    }
    filler.style.left = (width - 1) + 'px';
    filler.style.top = (height - 1) + 'px';
  },

  showWindow: function () { FormsWeb.window.hidden = false; },

  markReady: function () {
    var root = document.documentElement;
    // When the page took input, from the start of the navigation, for
    // whoever measures the start (bench/web).
    root.dataset.readyAt = performance.now().toFixed(1);
    root.dataset.ready = '1';
    // In a task of its own, once the program's start has left the stack: a
    // handler played back may wait for a message box, which only a call
    // from the page itself can do.
    setTimeout(FormsWeb.replay, 0);
  },

  // Plays back what the user did before the program came, as the page kept
  // it (site/early_input.js), in order: the program's keys and clicks as
  // they would have come, typed text into the field that has the focus; from
  // then on the program takes input as it comes. A message box that one of
  // them opens takes the rest's place.
  replay: function () {
    var kept = window.formsEarlyInput || [];
    FormsWeb.attached = true;
    while (kept.length > 0 && !_forms_web_box_open()) {
      var e = kept.shift();
      var target = document.activeElement;
      var handle = target ? target.formsHandle : 0;
      if (e.type === 'keydown' || e.type === 'keyup') {
        var key = formsKeyNumber(e.key);
        var action = handle && key ? _forms_web_key_action(handle, key, e.mods, e.type === 'keydown' ? 1 : 0) : 0;
        if (action !== 0) {
          _forms_web_key_act(handle, action);
        } else if (e.type === 'keydown' && target && target.tagName === 'INPUT' && (e.mods & 14) === 0) {
          FormsWeb.typeInto(target, e.key);
        }
      } else {
        var element = document.getElementById(e.id);
        if (!element) continue;
        if (e.type === 'mousedown') {
          element.focus();
        } else if (element.classList.contains('radio')) {
          _forms_web_radio_click(element.formsHandle);
        } else if (element.classList.contains('button')) {
          _forms_web_button_click(element.formsHandle);
        }
      }
    }
    kept.length = 0;
  },

  // A key typed into a field, as the field takes it: a character replaces
  // the selection, Backspace and Delete remove it or the character beside
  // the caret.
  typeInto: function (field, key) {
    var start = field.selectionStart || 0, end = field.selectionEnd || 0;
    if (key.length === 1) {
      if (_forms_web_typed_length_fits(field.value.length - (end - start) + 1)) field.setRangeText(key, start, end, 'end');
    } else if (key === 'Backspace' || key === 'Delete') {
      if (start === end) {
        if (key === 'Backspace' && start > 0) start -= 1;
        if (key === 'Delete' && end < field.value.length) end += 1;
      }
      field.setRangeText('', start, end, 'end');
    }
  },

  screenSize: function () {
    return [document.documentElement.clientWidth, document.documentElement.clientHeight];
  },

  // ---------------------------------------------------------------- message box

  // Shows the box laid out by the C++ side and resolves when it is closed:
  // by Enter, Escape or Space, by its button or by its close box. The window
  // beneath takes no input meanwhile and gets the focus back afterwards.
  runBox: function (text, caption, icon, place, parts) {
    return new Promise(function (resolve) {
      var had = document.activeElement;
      // Boxes nest: each one's parts have names of their own.
      var depth = document.querySelectorAll('.modal-shade').length;
      var shade = document.createElement('div');
      shade.className = 'modal-shade';
      var box = shade.appendChild(document.createElement('div'));
      box.className = 'message-box';
      box.setAttribute('role', icon ? 'alertdialog' : 'dialog');
      box.setAttribute('aria-modal', 'true');
      box.style.left = place[0] + 'px';
      box.style.top = place[1] + 'px';
      box.style.width = place[2] + 'px';
      box.style.height = place[3] + 'px';
      var bar = box.appendChild(document.createElement('div'));
      bar.className = 'caption';
      var title = bar.appendChild(document.createElement('span'));
      title.className = 'caption-text';
      title.id = 'message-box-caption-' + depth;
      title.textContent = caption;
      var close = bar.appendChild(document.createElement('span'));
      close.className = 'frame-box close-box';
      close.setAttribute('role', 'button');
      close.setAttribute('aria-label', 'Закрыть');
      var client = box.appendChild(document.createElement('div'));
      client.className = 'client';
      if (icon) {
        var mark = client.appendChild(document.createElement('span'));
        mark.className = 'error-icon';
        mark.setAttribute('aria-hidden', 'true');
        FormsWeb.place(mark, parts[0]);
      }
      var message = client.appendChild(document.createElement('div'));
      message.className = 'message-text';
      message.id = 'message-box-text-' + depth;
      message.textContent = text;
      FormsWeb.place(message, parts[1]);
      var ok = client.appendChild(document.createElement('button'));
      ok.type = 'button';
      ok.className = 'ok';
      ok.textContent = 'OK';
      FormsWeb.place(ok, parts[2]);
      box.setAttribute('aria-labelledby', title.id);
      box.setAttribute('aria-describedby', message.id);

      var closed = false;
      function finish() {
        if (closed) return;
        closed = true;
        document.removeEventListener('keydown', onKeyDown, true);
        document.removeEventListener('keyup', onKeyUp, true);
        shade.parentNode.removeChild(shade);
        if (!document.querySelector('.modal-shade')) FormsWeb.window.inert = false;
        if (had && had.focus) had.focus();
        resolve(0);
      }
      // The box's keys as the C++ side decides them (Enter and Escape close
      // it going down, Space coming up, as its button takes them); every key
      // stays in the box.
      function onKey(e, down) {
        var key = formsKeyNumber(e);
        var action = key === 0 || e.isComposing ? 0 : _forms_web_box_key_action(key, FormsWeb.modifiers(e), down ? 1 : 0);
        if (action !== 0) e.preventDefault();
        if (action === 8) finish();
        e.stopPropagation();
      }
      function onKeyDown(e) { onKey(e, true); }
      function onKeyUp(e) { onKey(e, false); }
      document.addEventListener('keydown', onKeyDown, true);
      document.addEventListener('keyup', onKeyUp, true);
      ok.addEventListener('click', finish);
      close.addEventListener('click', finish);
      // The box keeps the focus: a click beside its button does not take it.
      shade.addEventListener('mousedown', function (e) {
        if (e.target !== ok) e.preventDefault();
      });

      FormsWeb.window.inert = true;
      document.body.appendChild(shade);
      ok.focus();
    });
  },

  place: function (element, rect) {
    element.style.left = rect[0] + 'px';
    element.style.top = rect[1] + 'px';
    element.style.width = rect[2] + 'px';
    element.style.height = rect[3] + 'px';
  },
};
