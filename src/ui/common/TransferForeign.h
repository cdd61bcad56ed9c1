#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "transfer/Transfer.h"

/// Makes the enums of brisko_core's Transfer reachable from QML as Transfer.Send,
/// Transfer.Completed and so on; brisko_core itself knows nothing of QML.
namespace TransferForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Transfer)
QML_NAMED_ELEMENT(Transfer)
} // namespace TransferForeign
