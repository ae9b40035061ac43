#include "forms/window_frame.h"

#include <QGuiApplication>
#include <QRect>
#include <QList>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <optional>

#if defined(FORMS_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace forms {
namespace {

#if defined(FORMS_HAVE_XCB)
// How long a window manager may take to answer the request for a frame: it
// answers at once, but in its own process, so the property is polled.
constexpr int kAnswerPolls = 40;
constexpr unsigned long kAnswerPollMs = 5;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The 32-bit items of a property, or nothing where the property is missing
// or of another type.
std::optional<QList<quint32>> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type, uint32_t max_items) {
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, max_items);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (reply == nullptr) return std::nullopt;
  std::optional<QList<quint32>> items;
  if (reply->type == type && reply->format == 32) {
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
    items = QList<quint32>(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

// The EWMH way: the window manager is asked to set _NET_FRAME_EXTENTS (left,
// right, top, bottom) on a window that it does not manage yet, as it would
// frame it with the hints that the window carries now.
std::optional<QMargins> AskWindowManager(QWidget* window) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  const auto supported = Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
  if (!supported || !supported->contains(request) || extents == XCB_ATOM_NONE) return std::nullopt;

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  for (int poll = 0; poll < kAnswerPolls; ++poll) {
    if (const auto frame = Property(connection, id, extents, XCB_ATOM_CARDINAL, 4); frame && frame->size() == 4) {
      const QList<quint32>& f = *frame;
      return QMargins(static_cast<int>(f[0]), static_cast<int>(f[2]), static_cast<int>(f[1]), static_cast<int>(f[3]));
    }
    QThread::msleep(kAnswerPollMs);
  }
  return std::nullopt;
}
#else
std::optional<QMargins> AskWindowManager(QWidget*) { return std::nullopt; }
#endif

}  // namespace

QMargins FrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

QMargins ExpectedFrameMargins(QWidget* window, const QWidget* like) {
  if (const auto answer = AskWindowManager(window)) return *answer;
  if (like != nullptr && like->isVisible()) return FrameMargins(like);
  return {};
}

}  // namespace forms
