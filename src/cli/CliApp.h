#pragma once

#include <QObject>
#include <QStringList>

#include <optional>

class CliOptions;
class InterruptWatcher;

/// brisko-cli from arguments to exit code: checks the command line, reads the password,
/// runs one command and lets pending messages leave before the process ends.
class CliApp : public QObject
{
    Q_OBJECT

public:
    explicit CliApp(QObject *parent = nullptr);

    /// Runs the command in \a arguments (argv) to its end, spinning the event loop; returns
    /// the exit code. An \a interrupts report ends the run early, cleaning up.
    int run(const QStringList &arguments, InterruptWatcher *interrupts);

private:
    /// The password from standard input or BRISKO_PASSWORD; nullopt with \a error set otherwise.
    static std::optional<QString> readPassword(const CliOptions &options, QString *error);
};
