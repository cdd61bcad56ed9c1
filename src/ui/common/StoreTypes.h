#pragma once

#include "service/SessionStore.h"
#include "service/ThemeStore.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferStore.h"

#include <QtQml/qqml.h>

// The stores live in brisko_core, which knows no QML; these give them QML type names, so that a
// component can declare `property TransferStore store` instead of an untyped object. Only a window's
// context makes them.

/// QML's `TransferStore`: a window's transfers and incoming offers.
struct TransferStoreForeign {
    Q_GADGET
    QML_FOREIGN(TransferStore)
    QML_NAMED_ELEMENT(TransferStore)
    QML_UNCREATABLE("A window's context hands out its transfer store.")
};

/// QML's `SessionStore`: who is signed in within a window.
struct SessionStoreForeign {
    Q_GADGET
    QML_FOREIGN(SessionStore)
    QML_NAMED_ELEMENT(SessionStore)
    QML_UNCREATABLE("A window's context hands out its session.")
};

/// QML's `RealtimeConnection`: a window's live link to the service.
struct RealtimeConnectionForeign {
    Q_GADGET
    QML_FOREIGN(RealtimeConnection)
    QML_NAMED_ELEMENT(RealtimeConnection)
    QML_UNCREATABLE("A window's context hands out its realtime connection.")
};

/// QML's `ThemeStore`: the colour-theme preference and the theme in force.
struct ThemeStoreForeign {
    Q_GADGET
    QML_FOREIGN(ThemeStore)
    QML_NAMED_ELEMENT(ThemeStore)
    QML_UNCREATABLE("A window's context hands out its theme store.")
};
