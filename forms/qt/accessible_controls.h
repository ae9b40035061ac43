// What a screen reader learns of the layer's own kinds of window.
#pragma once

namespace forms::qt {

// Installs the accessible interfaces of labels, radio buttons, push buttons,
// group boxes, panels and the main window: each answers with the control's
// facts (forms/accessible.h) in Qt's words, worked out when a reader asks.
// A field keeps Qt's own line edit interface, whose name (the one the
// program gave) and value (its text) are the facts' already. Idempotent.
void InstallAccessibleControls();

}  // namespace forms::qt
