#include "forms/qt/x11_desktop.h"

#include <QApplication>
#include <QByteArray>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/qt/message_box.h"

namespace forms::qt {
namespace {

// The bound on the wait for the window manager's answer about a frame. A
// manager answers at once, in its own process; the bound is for one that
// takes the request and never answers. Without an answer the box is placed
// for the main window's frame and corrected at its first exposure.
constexpr int kFrameAnswerBoundMs = 500;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The atoms of `names`, XCB_ATOM_NONE for one the server did not answer.
// All are asked for before any answer is awaited: one round trip to the
// server in all, where one at a time would wait for each (at start, while
// the window is being built).
template <std::size_t N>
std::array<xcb_intern_atom_cookie_t, N> AskAtoms(xcb_connection_t* connection,
                                                 const std::array<const char*, N>& names) {
  std::array<xcb_intern_atom_cookie_t, N> cookies{};
  for (std::size_t i = 0; i < N; ++i)
    cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
  return cookies;
}

// The answers to AskAtoms, waited for where they have not come yet.
template <std::size_t N>
std::array<xcb_atom_t, N> AtomsOf(xcb_connection_t* connection,
                                  const std::array<xcb_intern_atom_cookie_t, N>& cookies) {
  std::array<xcb_atom_t, N> atoms{};
  for (std::size_t i = 0; i < N; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
    atoms[i] = XCB_ATOM_NONE;
    if (reply != nullptr) atoms[i] = reply->atom;
    std::free(reply);
  }
  return atoms;
}

template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* connection, const std::array<const char*, N>& names) {
  return AtomsOf(connection, AskAtoms(connection, names));
}

// The 32-bit items of a property, or nothing where the property is missing
// or of another type.
std::optional<std::vector<uint32_t>> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type, uint32_t max_items) {
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, max_items);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (reply == nullptr) return std::nullopt;
  std::optional<std::vector<uint32_t>> items;
  if (reply->type == type && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    items.emplace(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

class CloseRequestFilter final : public QAbstractNativeEventFilter {
 public:
  // The atoms are asked for now and their answers read at the first client
  // message, by when they have come: the start does not wait for them.
  CloseRequestFilter(xcb_connection_t* connection, std::function<bool()> close_requested)
      : connection_(connection),
        close_requested_(std::move(close_requested)),
        atom_cookies_(AskAtoms<2>(connection, {"WM_PROTOCOLS", "WM_DELETE_WINDOW"})) {}
  ~CloseRequestFilter() override {
    if (atoms_known_) return;
    for (const xcb_intern_atom_cookie_t& cookie : atom_cookies_) xcb_discard_reply(connection_, cookie.sequence);
  }
  CloseRequestFilter(const CloseRequestFilter&) = delete;
  CloseRequestFilter& operator=(const CloseRequestFilter&) = delete;

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) override {
    if (event_type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client_message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client_message->format != 32) return false;
    // Only a message to one of the program's windows can be a close request
    // for it (Qt sends itself client messages to a window of its own).
    const QWidget* to = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->internalWinId() == client_message->window) to = w;
    }
    if (to == nullptr || qobject_cast<const MessageBox*>(to) != nullptr)
      return false;  // a box's own close box: the box closes itself
    if (!atoms_known_) {
      const auto atoms = AtomsOf(connection_, atom_cookies_);
      wm_protocols_ = atoms[0];
      wm_delete_window_ = atoms[1];
      atoms_known_ = true;
    }
    if (client_message->type != wm_protocols_ || client_message->data.data32[0] != wm_delete_window_) return false;
    return close_requested_();
  }

 private:
  xcb_connection_t* connection_;
  std::function<bool()> close_requested_;
  std::array<xcb_intern_atom_cookie_t, 2> atom_cookies_;
  bool atoms_known_ = false;
  xcb_atom_t wm_protocols_ = XCB_ATOM_NONE;
  xcb_atom_t wm_delete_window_ = XCB_ATOM_NONE;
};

// Ends `loop` once the window manager has set the frame extents of `window`.
class FrameExtentsAnswer final : public QAbstractNativeEventFilter {
 public:
  FrameExtentsAnswer(xcb_window_t window, xcb_atom_t extents, QEventLoop& loop)
      : window_(window), extents_(extents), loop_(loop) {}

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) override {
    if (event_type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window == window_ && notify->atom == extents_) loop_.quit();
    return false;  // Qt reads the frame too
  }

 private:
  xcb_window_t window_;
  xcb_atom_t extents_;
  QEventLoop& loop_;
};

}  // namespace

std::unique_ptr<QAbstractNativeEventFilter> MakeCloseRequestFilter(std::function<bool()> close_requested) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return nullptr;
  return std::make_unique<CloseRequestFilter>(connection, std::move(close_requested));
}

std::optional<QMargins> AskFrameExtents(QWidget* window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const auto [request, extents, net_supported] =
      Atoms<3>(connection, {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_SUPPORTED"});
  const auto supported = Property(connection, root, net_supported, XCB_ATOM_ATOM, 1024);
  if (!supported || std::find(supported->begin(), supported->end(), request) == supported->end() ||
      extents == XCB_ATOM_NONE)
    return std::nullopt;

  // The answer is a PropertyNotify (Qt selects property changes on its
  // windows); the filter is in place before the request goes out, and no
  // event is handled before the loop runs, so the answer cannot slip by.
  QEventLoop loop;
  FrameExtentsAnswer answer(id, extents, loop);
  QCoreApplication::instance()->installNativeEventFilter(&answer);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
  bound.start(kFrameAnswerBoundMs);
  // The user's input waits until the box is placed; paints and the
  // program's own events go on.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  QCoreApplication::instance()->removeNativeEventFilter(&answer);

  const auto frame = Property(connection, id, extents, XCB_ATOM_CARDINAL, 4);
  if (!frame || frame->size() != 4) return std::nullopt;
  const std::vector<uint32_t>& f = *frame;
  return QMargins(static_cast<int>(f[0]), static_cast<int>(f[2]), static_cast<int>(f[1]), static_cast<int>(f[3]));
}

}  // namespace forms::qt
