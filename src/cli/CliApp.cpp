#include "CliApp.h"

#include "AccountCommand.h"
#include "CliOptions.h"
#include "CliSession.h"
#include "Console.h"
#include "ExitCode.h"
#include "ChatCommand.h"
#include "FriendsCommand.h"
#include "HistoryCommand.h"
#include "InterruptWatcher.h"
#include "ReceiveCommand.h"
#include "SendCommand.h"

#include "transfer/TransferTuning.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Lets the last realtime messages (such as the receiver's "completed") leave the socket
// buffers before the connection is torn down.
constexpr int FlushDelayMs = 250;
// How long the exit waits for the service to end the session; an unreachable service must not
// hold the shell.
constexpr int SignOutWaitMs = 3000;

/// Turns terminal echo off while it lives, so a typed password does not show.
class EchoOff
{
public:
    EchoOff()
    {
        if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        m_active = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
        std::fputc('\n', stderr);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios m_saved {};
    bool m_active = false;
};

std::unique_ptr<Command> makeCommand(const CliOptions &options, CliSession *session, Console *console)
{
    const QString &name = options.command();
    if (name == QLatin1String("register"))
        return std::make_unique<AccountCommand>(options, session, console);
    if (name == QLatin1String("send"))
        return std::make_unique<SendCommand>(options, session, console);
    if (name == QLatin1String("receive"))
        return std::make_unique<ReceiveCommand>(options, session, console);
    if (name == QLatin1String("history"))
        return std::make_unique<HistoryCommand>(options, session, console);
    if (name == QLatin1String("chat"))
        return std::make_unique<ChatCommand>(options, session, console);
    return std::make_unique<FriendsCommand>(options, session, console);
}

} // namespace

CliApp::CliApp(QObject *parent)
    : QObject(parent)
{
}

std::optional<QString> CliApp::readPassword(const CliOptions &options, QString *error)
{
    QString password;
    if (options.passwordFromStdin()) {
        std::string line;
        {
            const EchoOff echoOff;
            if (::isatty(STDIN_FILENO))
                std::fputs("Password: ", stderr);
            std::getline(std::cin, line);
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        password = QString::fromStdString(line);
        std::fill(line.begin(), line.end(), '\0');
        if (password.isEmpty()) {
            *error = QStringLiteral("--password-stdin read no password from standard input.");
            return std::nullopt;
        }
        return password;
    }
    password = qEnvironmentVariable("BRISKO_PASSWORD");
    if (password.isEmpty()) {
        *error = QStringLiteral("No password: pass --password-stdin or set BRISKO_PASSWORD.");
        return std::nullopt;
    }
    return password;
}

int CliApp::run(const QStringList &arguments, InterruptWatcher *interrupts)
{
    const CliOptions options = CliOptions::parse(arguments);
    switch (options.outcome()) {
    case CliOptions::Outcome::PrintAndExit:
        std::fputs(qPrintable(options.text()), stdout);
        return int(ExitCode::Success);
    case CliOptions::Outcome::UsageError:
        std::fprintf(stderr, "brisko-cli: %s\n", qPrintable(options.text()));
        return int(ExitCode::Usage);
    case CliOptions::Outcome::Run:
        break;
    }

    Console console(options.json());
    CliSession session(options.server());
    std::unique_ptr<Command> command = makeCommand(options, &session, &console);
    if (const QString problem = command->validate(); !problem.isEmpty()) {
        console.printError(problem);
        return int(ExitCode::Usage);
    }
    QString passwordError;
    const std::optional<QString> password = readPassword(options, &passwordError);
    if (!password) {
        console.printError(passwordError);
        return int(ExitCode::Usage);
    }

    QEventLoop loop;
    int exitCode = int(ExitCode::Success);
    bool interrupted = false;
    connect(command.get(), &Command::finished, &loop, [&](int code) {
        // After an interrupt the run ends as interrupted, whatever the command makes of it.
        if (interrupted)
            return;
        exitCode = code;
        QTimer::singleShot(options.transfersFiles() ? FlushDelayMs : 0, &loop, &QEventLoop::quit);
    });
    // Leaving through the event loop lets every destructor run: the engine then removes
    // partial files and closes its peer connections.
    connect(interrupts, &InterruptWatcher::interrupted, &loop, [&](int signalNumber) {
        if (interrupted) {
            loop.quit(); // a second interrupt does not wait
            return;
        }
        interrupted = true;
        console.printError(QStringLiteral("interrupted"));
        exitCode = 128 + signalNumber;
        // A cancelled transfer's peer hears of it through the service before the direct connection
        // closes; leaving at once would close it first.
        const bool cancelled = command->interrupt();
        QTimer::singleShot(cancelled ? TransferTuning::CancelCloseDelayMs : 0, &loop, &QEventLoop::quit);
    });
    command->start(options.email(), *password);
    loop.exec();
    // The transfers go first: their connection would otherwise see the token revoked.
    command.reset();
    session.signOut(SignOutWaitMs);
    return exitCode;
}
