// What the page passes back: keys, clicks and the browser's language change,
// each handled as the event loop of a desktop would, with an exception that
// escapes a handler shown in the error box. Exported to forms/web/dom.js.
#include <emscripten.h>

#include "forms/application.h"
#include "forms/field.h"
#include "forms/keyboard.h"
#include "forms/message_box.h"
#include "forms/push_button.h"
#include "forms/radio_button.h"
#include "forms/web/dom.h"
#include "forms/web/native_control.h"

extern "C" {

// What the key does, heard by the control of `element` (forms/keyboard.h);
// nothing is done yet.
EMSCRIPTEN_KEEPALIVE int forms_web_key_action(int element, int key, int modifiers, int down) {
  const forms::Control* hearer = forms::web::ControlOfElement(element);
  if (hearer == nullptr) return 0;
  const forms::Control* focused = forms::web::ControlOfElement(forms::web::dom::FocusedElement());
  const forms::KeyStroke stroke{static_cast<forms::Key>(key), modifiers, down != 0};
  return static_cast<int>(forms::DecideKey(forms::WindowKeyContext(hearer, focused), stroke));
}

// Carries out what forms_web_key_action said. May open a message box, and
// then returns to the page at once and goes on when the box has closed.
EMSCRIPTEN_KEEPALIVE void forms_web_key_act(int element, int action) {
  forms::Control* control = forms::web::ControlOfElement(element);
  if (control == nullptr) return;
  forms::RunGuarded(
      [control, action] { forms::Act(control->Parent(), control, static_cast<forms::KeyAction>(action)); });
}

// What the key does in the open message box: 8 (forms::KeyAction::kCloseBox)
// closes it.
EMSCRIPTEN_KEEPALIVE int forms_web_box_key_action(int key, int modifiers, int down) {
  forms::KeyContext context;
  context.box_open = true;
  context.in_box = true;
  return static_cast<int>(forms::DecideKey(context, {static_cast<forms::Key>(key), modifiers, down != 0}));
}

// Whether a message box is open: the window takes no input meanwhile.
EMSCRIPTEN_KEEPALIVE int forms_web_box_open() {
  const forms::Application* app = forms::Application::Instance();
  return app != nullptr && app->AnyBoxOpen() ? 1 : 0;
}

// A press and release of the mouse inside a radio button.
EMSCRIPTEN_KEEPALIVE void forms_web_radio_click(int element) {
  if (auto* radio = dynamic_cast<forms::RadioButton*>(forms::web::ControlOfElement(element)))
    forms::RunGuarded([radio] { radio->Check(); });
}

// A click of a push button by the mouse (or a screen reader's default action).
EMSCRIPTEN_KEEPALIVE void forms_web_button_click(int element) {
  if (auto* button = dynamic_cast<forms::PushButton*>(forms::web::ControlOfElement(element)))
    forms::RunGuarded([button] { button->Click(); });
}

// The browser's language changed: the user's regional settings.
EMSCRIPTEN_KEEPALIVE void forms_web_settings_changed() {
  if (const forms::Application* app = forms::Application::Instance()) app->SettingsChanged();
}

EMSCRIPTEN_KEEPALIVE int forms_web_typed_length_fits(double length) {
  return length >= 0 && forms::Field::TypedLengthFits(static_cast<std::size_t>(length)) ? 1 : 0;
}

}  // extern "C"
