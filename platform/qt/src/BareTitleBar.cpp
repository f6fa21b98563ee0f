// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/BareTitleBar.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace marquelle::platform {
namespace {

// The motif hints' layout: flags, functions, decorations, input mode, status.
constexpr std::uint32_t hintFunctions = 1U << 0;
constexpr std::uint32_t hintDecorations = 1U << 1;
constexpr std::uint32_t functionMove = 1U << 2;
constexpr std::uint32_t decorationBorder = 1U << 1;
constexpr std::uint32_t decorationTitle = 1U << 3;

} // namespace

void askForBareTitleBar(QWidget& window) {
    // qGuiApp is null before a QGuiApplication exists, and the X11 native interface is null on any
    // other platform, so both cases end in the return below.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // winId() creates a native window for the widget if it has none yet, so the property has an X
    // window to go on.
    const auto xWindow = static_cast<xcb_window_t>(window.winId());
    constexpr const char* atomName = "_MOTIF_WM_HINTS";
    // With only_if_exists set to 0 the server creates the atom if it lacks it; the blocking reply
    // is null when the request fails.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(atomName)), atomName),
        nullptr);
    if (atom == nullptr) {
        return;
    }
    // The flags word says which of the next two fields count: functions allow only moving, so no
    // minimise, maximise or close, and decorations keep only the border and the title.
    const std::array<std::uint32_t, 5> hints{hintFunctions | hintDecorations, functionMove,
                                             decorationBorder | decorationTitle, 0, 0};
    // The property's type is the hints atom itself, in 32-bit format, with five elements.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xWindow, atom->atom, atom->atom, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
    // Flushing sends the request now rather than leaving it in xcb's buffer until the next one.
    xcb_flush(connection);
    // xcb allocates the reply and the caller frees it.
    std::free(atom);
}

} // namespace marquelle::platform
