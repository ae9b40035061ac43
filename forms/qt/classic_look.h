// The classic three-dimensional look of the desktop that the window layer
// reproduces.
#pragma once

namespace forms::qt {

// Gives the running application the classic look: Qt's "Windows" style with
// its standard palette, the bitmap dialog face, and the accessible
// descriptions of the layer's own kinds of window. Idempotent; every window
// calls it, so a program needs no step of its own.
void UseClassicLook();

}  // namespace forms::qt
