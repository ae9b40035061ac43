// The Windows code page of an encoding's name, for the decoder and the
// encoder alike: the names iconv gives the same code pages, so that a
// command line works alike on every system (cp1251, windows-1251, KOI8-R,
// ISO-8859-5, CP866, ...).
#pragma once

#include <windows.h>

#include <string>

namespace batch {

// The code page `name` folds to; 0 when it names none.
UINT CodePageOf(const std::string& name);

}  // namespace batch
