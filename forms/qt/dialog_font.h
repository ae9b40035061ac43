// Fonts as a classic layout names them, made into Qt fonts.
#pragma once

#include <QFont>

#include "forms/fonts.h"

namespace forms::qt {

// Registers the bitmap dialog face with Qt, once per process. Returns
// whether it is available.
bool LoadDialogFont();

// The Qt font for `choice`. A bitmap face is addressed by the line height of
// one of its strikes; the dialog face's strikes are chosen by their character
// height as the classic desktop does. Where the bitmap file is missing, a
// scalable face of close metrics stands in for it. Not antialiased and not
// kerned, as the classic desktop draws text, so that text extents match it
// pixel for pixel.
QFont MakeFont(const FontChoice& choice);

}  // namespace forms::qt
