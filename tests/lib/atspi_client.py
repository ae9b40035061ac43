"""A reader of the AT-SPI accessibility bus that asks each object over D-Bus
itself (GDBus, python3-gi), as a screen reader's library does, but keeps
nothing between calls and handles no event.

libatspi (pyatspi) keeps what it has read of each object and updates it from
the browser's events, which it handles inside its own blocking calls. With
its cache on, a value is as fresh as the last event about it; with it off,
an event that arrives during a call and needs a call of its own to be
handled (the object's states) makes libatspi wait for itself for ever, and
a page that changes while the test reads it sends such events. So this
reader asks every time and listens to nothing.

    bus = atspi_client.Bus(os.environ["AT_SPI_BUS_ADDRESS"])
    for application in bus.desktop().children():
        print(application.name(), application.role_name())
"""

from gi.repository import Gio, GLib

# Generous, for a busy machine: a browser answers within milliseconds.
CALL_SECONDS = 20
NULL_PATH = "/org/a11y/atspi/null"

ACCESSIBLE = "org.a11y.atspi.Accessible"


class Gone(Exception):
    """The object, or its application, is not on the bus (any more), did
    not answer, or has not the interface asked (see interfaces())."""


class Bus:
    """A connection to the accessibility bus at ADDRESS."""

    def __init__(self, address):
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def close(self):
        self.connection.close_sync(None)

    def desktop(self):
        """The registry's root, whose children are the applications."""
        return Node(self, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")

    def call(self, name, path, interface, method, arguments=None, reply=None):
        try:
            result = self.connection.call_sync(
                name, path, interface, method, arguments,
                GLib.VariantType.new(reply) if reply else None,
                Gio.DBusCallFlags.NO_AUTO_START, CALL_SECONDS * 1000, None)
        except GLib.Error as e:
            raise Gone(f"{name} {path} {interface}.{method}: {e.message}") from e
        return result.unpack()


class Node:
    """One accessible: NAME is its application's bus name, PATH its object."""

    def __init__(self, bus, name, path):
        self.bus, self.bus_name, self.path = bus, name, path

    def __repr__(self):
        return f"Node({self.bus_name}, {self.path})"

    def _call(self, interface, method, arguments=None, reply=None):
        return self.bus.call(self.bus_name, self.path, interface, method, arguments, reply)

    def _property(self, interface, name):
        return self._call("org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (interface, name)),
                          "(v)")[0]

    def _node(self, reference):
        name, path = reference
        return None if path == NULL_PATH else Node(self.bus, name, path)

    def name(self):
        return self._property(ACCESSIBLE, "Name")

    def role_name(self):
        """The role as AT-SPI names it: "entry", "push button", ... Named here
        from its number, as libatspi does: WebKitGTK's web process answers
        GetRoleName with an empty string."""
        return _atspi().role_get_name(self._call(ACCESSIBLE, "GetRole", reply="(u)")[0])

    def children(self):
        # One by one, as libatspi asks: GetChildren leaves out a page that
        # another process draws into a socket of this one (WebKitGTK's web
        # process), GetChildAtIndex gives it.
        count = self._property(ACCESSIBLE, "ChildCount")
        found = (self._node(self._call(ACCESSIBLE, "GetChildAtIndex", GLib.Variant("(i)", (i,)), "((so))")[0])
                 for i in range(count))
        return [node for node in found if node is not None]

    def interfaces(self):
        return set(self._call(ACCESSIBLE, "GetInterfaces", reply="(as)")[0])

    def attributes(self):
        """The object attributes ("id", "live", ...)."""
        return self._call(ACCESSIBLE, "GetAttributes", reply="(a{ss})")[0]

    def states(self):
        """The names of its states: "checked", "checkable", ..."""
        words = self._call(ACCESSIBLE, "GetState", reply="(au)")[0]
        bits = sum(word << (32 * i) for i, word in enumerate(words))
        return {_atspi().StateType(n).value_nick for n in range(bits.bit_length()) if bits >> n & 1}

    def document_attributes(self):
        return self._call("org.a11y.atspi.Document", "GetAttributes", reply="(a{ss})")[0]

    def text(self):
        """The whole of its text, embedded objects as U+FFFC."""
        return self._call("org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (0, -1)), "(s)")[0]

    def embedded_object(self, offset):
        """The object that the U+FFFC at OFFSET of its text stands for."""
        index = self._call("org.a11y.atspi.Hypertext", "GetLinkIndex", GLib.Variant("(i)", (offset,)), "(i)")[0]
        if index < 0:
            return None
        link = self._node(self._call("org.a11y.atspi.Hypertext", "GetLink", GLib.Variant("(i)", (index,)),
                                     "((so))")[0])
        if link is None:
            return None
        return link._node(link._call("org.a11y.atspi.Hyperlink", "GetObject", GLib.Variant("(i)", (0,)),
                                     "((so))")[0])

    def value(self):
        """The Value interface's current value."""
        return self._property("org.a11y.atspi.Value", "CurrentValue")


def _atspi():
    """AT-SPI's names of roles and states (its typelib; no connection)."""
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    return Atspi
