// Where the window stands on the page: at its stored place (data-place:
// left, top, width and height of its outer rectangle), moved left as far as
// it must to be seen whole; on a screen narrower than the window the whole
// window is scaled down to fit, its layout unchanged. Part of the program
// (forms/web/dom.js calls it) and of a page that holds the window before the
// program has come (site/prerender.py writes it in).
function formsFitWindow(frame) {
  var place = frame && frame.dataset.place;
  if (!place) return;
  var p = place.split(',').map(Number);
  var screenWidth = document.documentElement.clientWidth;
  var scale = Math.min(1, screenWidth / p[2]);
  frame.style.left = Math.max(0, Math.min(p[0], screenWidth - p[2])) + 'px';
  frame.style.top = p[1] + 'px';
  frame.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
  if (frame.parentNode && frame.parentNode.id === 'desktop') {
    frame.parentNode.style.minHeight = Math.ceil((p[1] + p[3]) * scale) + 'px';
  }
}
