#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class FixedColorSchemeSource;
class Host;
class HostWindow;
class PersistedStorage;
class QQuickItem;

/// Renders every page of the main window and the quick-transfer window, in the dark and the light
/// theme, to PNG files: the review copy of the product for people without a display. It signs in
/// to a service holding the demo data and uses a second account to put offer and progress cards
/// on screen.
class ScreenshotTour : public QObject
{
    Q_OBJECT

public:
    struct Account {
        QString email;
        QString password;
    };
    struct Options {
        QString serviceUrl;
        /// Where the PNG files go; created when missing.
        QString outputDir;
        /// Whose windows are photographed.
        Account user;
        /// A friend of the user who sends the files shown in the overlays.
        Account peer;
    };

    explicit ScreenshotTour(Options options, QObject *parent = nullptr);
    ~ScreenshotTour() override;

    /// Takes every picture; returns an error text, empty on success.
    QString run();
    /// The files written so far.
    QStringList written() const { return m_written; }

private:
    /// One signed-in process's worth of app: storage, colour scheme and host.
    struct Desktop {
        std::unique_ptr<PersistedStorage> storage;
        std::unique_ptr<FixedColorSchemeSource> colorScheme;
        std::unique_ptr<Host> host;
    };

    std::unique_ptr<Desktop> startDesktop(const QString &name, QString *error);
    QString signIn(Desktop &desktop, const Account &account);
    QString shootSignedOut();
    QString shootPages();
    QString shootOverlays();
    QString shootQuickTransfer();

    /// Shows \a location in the main window, waits for it to settle and saves it as
    /// "main-<name>-<theme>.png".
    QString shootRoute(const QString &location, const QString &name);
    QString shoot(HostWindow *window, const QString &fileName);
    void setTheme(const QString &theme);
    /// Opens Send Files' card for the first friend; false when the grid shows no friend.
    bool pickFirstFriend(HostWindow *window);
    QString sendFromPeer(const QString &fileName, qint64 size);

    Options m_options;
    QTemporaryDir m_workDir;
    QString m_theme;
    std::unique_ptr<Desktop> m_user;
    std::unique_ptr<Desktop> m_peer;
    QStringList m_written;
};
