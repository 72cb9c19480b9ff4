// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/native_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A frame wider than this is no frame but a property gone wrong.
constexpr std::uint32_t kLargestFrameEdge = 1 << 12;

xcb_connection_t* xConnection() {
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// An error is freed here rather than left to Qt's event loop, which would log it: a window
// manager that has not framed the window yet is no fault.
template <typename T, typename Cookie, typename Fetch>
Reply<T> fetch(xcb_connection_t* connection, Cookie cookie, Fetch fetchReply) {
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(fetchReply(connection, cookie, &error));
    std::free(error);
    return reply;
}

// Asked once per connection: the size is measured several times at every resize.
xcb_atom_t frameExtentsAtom(xcb_connection_t* connection) {
    static xcb_connection_t* askedOn = nullptr;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (askedOn != connection) {
        static constexpr char kName[] = "_NET_FRAME_EXTENTS";
        const auto reply = fetch<xcb_intern_atom_reply_t>(
            connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName),
            xcb_intern_atom_reply);
        if (!reply) return XCB_ATOM_NONE;
        askedOn = connection;
        atom = reply->atom;
    }
    return atom;
}

}  // namespace

std::optional<QMargins> nativeFrameExtents(const QWidget& window) {
    xcb_connection_t* connection = xConnection();
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    if (!connection || !id) return std::nullopt;
    const xcb_atom_t atom = frameExtentsAtom(connection);
    if (atom == XCB_ATOM_NONE) return std::nullopt;
    const auto reply = fetch<xcb_get_property_reply_t>(
        connection, xcb_get_property(connection, 0, id, atom, XCB_ATOM_CARDINAL, 0, 4),
        xcb_get_property_reply);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4 * 4)
        return std::nullopt;
    // left, right, top, bottom
    const auto* edges = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < 4; ++i)
        if (edges[i] > kLargestFrameEdge) return std::nullopt;
    return QMargins(static_cast<int>(edges[0]), static_cast<int>(edges[2]),
                    static_cast<int>(edges[1]), static_cast<int>(edges[3]));
}

std::optional<QSize> nativeClientSize(const QWidget& window) {
    xcb_connection_t* connection = xConnection();
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    if (!connection || !id) return std::nullopt;
    const auto reply = fetch<xcb_get_geometry_reply_t>(connection, xcb_get_geometry(connection, id),
                                                       xcb_get_geometry_reply);
    if (!reply) return std::nullopt;
    return QSize(reply->width, reply->height);
}

}  // namespace velmora
