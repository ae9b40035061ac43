// The window in the page: a frame drawn in the classic look around a client
// area that scrolls, placed at its stored place on the page.
#include "forms/form.h"

#include "forms/accessible.h"
#include "forms/control_measures.h"
#include "forms/tab_order.h"
#include "forms/web/dom.h"
#include "forms/web/fonts.h"
#include "forms/web/native_control.h"

namespace forms {
namespace {

// What a screen reader is told of the controls (forms/accessible.h): each
// one's facts, and the order in which it reads a container's controls. The
// page's reader reads the elements, so the facts are there before it asks;
// a text or a check that changes later is the element's own to tell.
void PrepareForReaders(const Container& container) {
  std::vector<int> order;
  for (const Control* control : AccessibleChildren(container)) {
    order.push_back(control->Native().Element());
    web::dom::Describe(control->Native().Element(), AccessibleFactsOf(*control));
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
  web::dom::Describe(native_->Element(), AccessibleFactsOfWindow(caption_));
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
