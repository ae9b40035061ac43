// What a screen reader learns of the layer's own kinds of window.
#pragma once

namespace forms::qt {

// Installs the accessible descriptions of labels, group boxes and panels.
// A label with an accessible name (its row's caption) gives its text as its
// value; one without gives its text as its name. An announced label is a
// status text. Idempotent.
void InstallAccessibleControls();

}  // namespace forms::qt
