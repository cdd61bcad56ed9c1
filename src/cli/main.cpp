#include "CliApp.h"
#include "InterruptWatcher.h"

#include "transfer/ControlCharacters.h"

#include <QCoreApplication>
#include <QLoggingCategory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Before any other thread exists, so that every thread inherits the blocked signals.
    InterruptWatcher interrupts;
    QCoreApplication::setApplicationName(QStringLiteral("brisko-cli"));
    // Library notes appear as the command's own error lines; a failed transfer is reported
    // once, with its reason, by the command rather than by the engine's log line as well.
    qSetMessagePattern(QStringLiteral("brisko-cli: %{message}"));
    // Library messages can quote a peer's file name or offer; they reach the terminal escaped.
    ControlCharacters::escapeLogMessages();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\ndefault.critical=false"));

    CliApp cli;
    return cli.run(QCoreApplication::arguments(), &interrupts);
}
