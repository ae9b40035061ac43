// The window in the page: a frame drawn in the classic look around a client
// area that scrolls, placed at its stored place on the page.
#include "forms/form.h"

#include "forms/accessible.h"
#include "forms/control_measures.h"
#include "forms/label.h"
#include "forms/tab_order.h"
#include "forms/web/dom.h"
#include "forms/web/fonts.h"
#include "forms/web/native_control.h"

namespace forms {
namespace {

// What a screen reader is told of the controls beyond what each element
// says by its kind: the order in which it reads a container's controls
// (forms/accessible.h), and which labels are status texts.
void PrepareForReaders(const Container& container) {
  std::vector<int> order;
  for (const Control* control : AccessibleChildren(container)) {
    order.push_back(control->Native().Element());
    if (const auto* label = dynamic_cast<const Label*>(control); label != nullptr && label->Announced())
      web::dom::SetAnnounced(control->Native().Element());
    if (const auto* box = dynamic_cast<const Container*>(control)) PrepareForReaders(*box);
  }
  web::dom::Order(order);
}

}  // namespace

Form::Form(std::string_view name) {
  SetName(name);
  native_ = std::make_unique<NativeControl>(web::dom::CreateWindow(Name()), nullptr);
}

Form::~Form() {
  // The controls go first, while the element that holds theirs exists.
  DestroyControls();
}

void Form::SetCaption(std::string_view caption) {
  caption_ = caption;
  web::dom::SetCaption(caption_);
}

void Form::SetBaseFont(const FontChoice& font) {
  web::SetBaseFont(font);
  web::dom::SetFont(native_->Element(), web::PageFontOf(font));
}

// A CSS pixel is a ninety-sixth of an inch on every screen: the browser
// scales the page to the screen itself.
int Form::ScreenDensity() const { return 96; }

void Form::SetOuterBounds(int left, int top, int width, int height) {
  web::dom::SetOuterBounds(Rect{left, top, width, height});
}

Size Form::ScrollExtent() const {
  std::vector<Rect> rects;
  for (const Control* control : Controls()) rects.push_back(control->Bounds());
  return forms::ScrollExtent(rects);
}

void Form::Show() {
  PrepareForReaders(*this);
  web::dom::ShowWindow();
  // The page is active once it is shown: the first tab stop takes the focus,
  // unless a control has it already (the page held the window before the
  // program came, and gave it the focus then).
  if (FocusedControl() == nullptr) {
    if (Control* first = NextTabStop(*this, nullptr, true)) first->SetFocus();
  }
  web::dom::MarkReady();
}

Control* Form::FocusedControl() const { return web::ControlOfElement(web::dom::FocusedElement()); }

NativeControl& Form::NativeParent() const { return *native_; }

}  // namespace forms
