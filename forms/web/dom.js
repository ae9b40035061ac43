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
  boxes: 0,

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

  // Keys as the C++ side names them (forms/web/keyboard.h).
  keyCode: function (key) {
    switch (key) {
      case 'Tab': return 1;
      case 'Enter': return 2;
      case 'Escape': return 3;
      case ' ': return 4;
      case 'ArrowLeft': return 5;
      case 'ArrowRight': return 6;
      case 'ArrowUp': return 7;
      case 'ArrowDown': return 8;
      default: return 0;
    }
  },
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
  onKey: function (e, down) {
    var key = FormsWeb.keyCode(e.key);
    if (key === 0 || e.isComposing || FormsWeb.boxes > 0) return;
    var handle = e.currentTarget.formsHandle;
    var mods = FormsWeb.modifiers(e);
    var action = _forms_web_key_action(handle, key, mods, down ? 1 : 0);
    if (action === 0) return;
    e.preventDefault();
    e.stopPropagation();
    _forms_web_key_act(handle, action);
  },

  listenKeys: function (element) {
    element.addEventListener('keydown', function (e) { FormsWeb.onKey(e, true); });
    element.addEventListener('keyup', function (e) { FormsWeb.onKey(e, false); });
  },

  create: function (kind, parent, id) {
    var element;
    var parentElement = FormsWeb.elements[parent];
    switch (kind) {
      case 'field':
        element = document.createElement('input');
        element.type = 'text';
        element.autocomplete = 'off';
        element.spellcheck = false;
        element.setAttribute('autocapitalize', 'off');
        element.setAttribute('autocorrect', 'off');
        element.tabIndex = -1;
        // An edit that would make the text longer than the field takes is
        // refused whole, so that a number is never cut into another.
        element.addEventListener('beforeinput', function (e) {
          var added = e.data != null ? e.data.length
            : (e.dataTransfer ? e.dataTransfer.getData('text/plain').length : 0);
          if (!added) return;
          var kept = element.value.length - ((element.selectionEnd || 0) - (element.selectionStart || 0));
          if (!_forms_web_typed_length_fits(kept + added)) e.preventDefault();
        });
        FormsWeb.listenKeys(element);
        break;
      case 'label':
        element = document.createElement('span');
        break;
      case 'radio':
        element = document.createElement('div');
        element.setAttribute('role', 'radio');
        element.setAttribute('aria-checked', 'false');
        element.tabIndex = -1;
        element.appendChild(document.createElement('span')).className = 'mark';
        element.appendChild(document.createElement('span')).className = 'caption-text';
        // A click is a press and a release inside: the browser's click
        // event, whose second of a double-click finds the button checked.
        element.addEventListener('click', function () { _forms_web_radio_click(element.formsHandle); });
        FormsWeb.listenKeys(element);
        break;
      case 'button':
        element = document.createElement('button');
        element.type = 'button';
        element.tabIndex = -1;
        element.addEventListener('click', function () { _forms_web_button_click(element.formsHandle); });
        FormsWeb.listenKeys(element);
        break;
      case 'group-box':
        element = document.createElement('div');
        element.setAttribute('role', 'group');
        element.tabIndex = -1;
        element.appendChild(document.createElement('div')).className = 'etch';
        var caption = element.appendChild(document.createElement('span'));
        caption.className = 'caption-text';
        caption.id = id + '-caption';
        element.setAttribute('aria-labelledby', caption.id);
        FormsWeb.listenKeys(element);
        break;
      case 'panel':
        element = document.createElement('div');
        element.tabIndex = -1;
        FormsWeb.listenKeys(element);
        break;
    }
    element.id = id;
    element.className = kind;
    if (kind === 'group-box' || kind === 'panel') {
      // A click on the box itself, not on a control in it, leaves the focus
      // where it was.
      element.addEventListener('mousedown', function (e) {
        if (e.target === element || e.target.parentNode === element && e.target.tagName === 'SPAN' ||
            e.target.className === 'etch') e.preventDefault();
      });
    }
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
    parentElement.appendChild(element);
    return FormsWeb.add(element);
  },

  // Puts the elements of a container's controls in the order given, after
  // the container's own parts (a group box's frame and caption).
  order: function (handles) {
    handles.forEach(function (handle) {
      var element = FormsWeb.elements[handle];
      element.parentNode.appendChild(element);
    });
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
      element.value = text;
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

  // What a screen reader calls the control. A label that has a name of its
  // own reads as a read-only text whose value is what it shows.
  setAccessibleName: function (handle, name) {
    var element = FormsWeb.elements[handle];
    if (name) element.setAttribute('aria-label', name); else element.removeAttribute('aria-label');
    if (element.classList.contains('label') && !element.getAttribute('role')) {
      element.setAttribute('role', 'textbox');
      element.setAttribute('aria-readonly', 'true');
    }
  },

  // A status text: each new text is spoken as it appears.
  setAnnounced: function (handle) {
    var element = FormsWeb.elements[handle];
    element.setAttribute('role', 'status');
    element.setAttribute('aria-live', 'polite');
    element.removeAttribute('aria-readonly');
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
    var frame = document.createElement('div');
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
    client.setAttribute('role', 'form');
    client.setAttribute('aria-labelledby', title.id);
    client.addEventListener('mousedown', function (e) {
      if (e.target === client) e.preventDefault();
    });
    (document.getElementById('desktop') || document.body).appendChild(frame);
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
  // screen has room for it.
  setOuterBounds: function (left, top, width, height) {
    var frame = FormsWeb.window;
    frame.formsPlace = [left, top, width, height];
    frame.style.width = width + 'px';
    frame.style.height = height + 'px';
    FormsWeb.fitToScreen();
  },

  // On a screen narrower than the window, the whole window is scaled down to
  // fit, its layout unchanged; otherwise it stands at its place, moved left
  // as far as it must to be seen whole.
  fitToScreen: function () {
    var frame = FormsWeb.window;
    if (!frame || !frame.formsPlace) return;
    var p = frame.formsPlace;
    var screenWidth = document.documentElement.clientWidth;
    var scale = Math.min(1, screenWidth / p[2]);
    frame.style.left = Math.max(0, Math.min(p[0], screenWidth - p[2])) + 'px';
    frame.style.top = p[1] + 'px';
    frame.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
    var desktop = document.getElementById('desktop');
    if (desktop) desktop.style.minHeight = Math.ceil((p[1] + p[3]) * scale) + 'px';
  },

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
      title.id = 'message-box-caption-' + FormsWeb.boxes;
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
      message.id = 'message-box-text-' + FormsWeb.boxes;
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
        if (--FormsWeb.boxes === 0) FormsWeb.window.inert = false;
        if (had && had.focus) had.focus();
        resolve(0);
      }
      // Enter and Escape close the box as they go down, Space as it comes
      // up, as the box's button takes them; every other key stays in the box.
      function onKeyDown(e) {
        if (e.key === 'Enter' || e.key === 'Escape') {
          e.preventDefault();
          finish();
        } else if (e.key === ' ' || e.key === 'Tab') {
          e.preventDefault();
        }
        e.stopPropagation();
      }
      function onKeyUp(e) {
        if (e.key === ' ') {
          e.preventDefault();
          finish();
        }
        e.stopPropagation();
      }
      document.addEventListener('keydown', onKeyDown, true);
      document.addEventListener('keyup', onKeyUp, true);
      ok.addEventListener('click', finish);
      close.addEventListener('click', finish);
      // The box keeps the focus: a click beside its button does not take it.
      shade.addEventListener('mousedown', function (e) {
        if (e.target !== ok) e.preventDefault();
      });

      FormsWeb.boxes++;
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
