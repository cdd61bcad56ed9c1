#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "shell/AppContext.h"

#include <functional>

#include "service/ThemeStore.h"

/// The settings screen: the theme choice, the start-with-session switch and the information cards.
class SettingsModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The window the screen belongs to, with the stores it works with.
    Q_PROPERTY(AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    /// The preference in force, following the store whoever changes it.
    Q_PROPERTY(QString theme READ theme NOTIFY themeChanged)
    /// The signed-in user's role; it decides whether the server card is shown.
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY roleChanged)
    /// Whether the host reports start-with-session as enabled.
    Q_PROPERTY(bool startWithSession READ startWithSession NOTIFY startWithSessionChanged)
    /// True until the host has answered the first query; the switch is disabled meanwhile.
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    /// True while an enable or disable request runs; clicks are ignored meanwhile.
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)
    /// Whether the "Connected Server" card is shown (owners and developers only).
    Q_PROPERTY(bool showsServer READ showsServer NOTIFY roleChanged)
    /// Where received files are saved, as the user reads a path; empty where it cannot be chosen.
    Q_PROPERTY(QString downloadFolder READ downloadFolder NOTIFY downloadFolderChanged)
    /// The same folder as an address, where the folder chooser opens.
    Q_PROPERTY(QUrl downloadFolderUrl READ downloadFolderUrl NOTIFY downloadFolderChanged)
    /// Why the folder last chosen was not taken; empty once one was.
    Q_PROPERTY(QString downloadFolderError READ downloadFolderError NOTIFY downloadFolderErrorChanged)
    /// Whether a send the dropped connection broke off goes on by itself once the friend is back.
    Q_PROPERTY(bool autoResume READ autoResume WRITE setAutoResume NOTIFY autoResumeChanged)
    /// The service address the build was made for.
    Q_PROPERTY(QString serviceUrl READ serviceUrl CONSTANT)
    /// "Brisko v1.0.0".
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    /// The description paragraph of the "About Brisko" card.
    Q_PROPERTY(QString aboutText READ aboutText CONSTANT)
    /// The developer's donation page.
    Q_PROPERTY(QUrl donationUrl READ donationUrl CONSTANT)

public:
    explicit SettingsModel(QObject *parent = nullptr);
    AppContext *context() const { return m_context; }
    void setContext(AppContext *context);
    QString theme() const;
    QString role() const { return m_role; }
    void setRole(const QString &role);
    bool startWithSession() const { return m_startWithSession; }
    bool checking() const { return m_checking; }
    bool switching() const { return m_switching; }
    bool showsServer() const;
    QString downloadFolder() const;
    QUrl downloadFolderUrl() const;
    QString downloadFolderError() const { return m_downloadFolderError; }
    bool autoResume() const;
    void setAutoResume(bool on);
    QString serviceUrl() const;
    QString versionText() const;
    QString aboutText() const;
    QUrl donationUrl() const;

    void classBegin() override { }
    void componentComplete() override;

    /// Asks the host whether start-with-session is enabled; called once when the screen opens.
    Q_INVOKABLE void start();
    /// Sets the theme preference, even when it is already the current one.
    Q_INVOKABLE void chooseTheme(const QString &theme);
    /// Asks the host to switch start-with-session over; ignored while checking or while a request runs.
    Q_INVOKABLE void toggleStartWithSession();
    /// Saves received files in \a folder (a local folder address) from now on, if files can be
    /// written there; returns whether it was taken.
    Q_INVOKABLE bool chooseDownloadFolder(const QUrl &folder);

signals:
    void contextChanged();
    void themeChanged();
    void roleChanged();
    void startWithSessionChanged();
    void checkingChanged();
    void switchingChanged();
    void downloadFolderChanged();
    void downloadFolderErrorChanged();
    void autoResumeChanged();

private:
    ThemeStore *themeStore() const { return m_context ? m_context->themeStore() : nullptr; }
    Autostart *autostart() const { return m_context ? m_context->autostart() : nullptr; }
    DownloadFolder *downloads() const { return m_context ? m_context->downloads() : nullptr; }
    TransferStore *transferStore() const { return m_context ? m_context->transferStore() : nullptr; }
    using Done = std::function<void(bool enabled)>;
    using Failed = std::function<void(const QString &error)>;
    /// Makes \a call on the host's registration and routes its reply; false when there is none.
    bool callAutostart(AutostartReply *(Autostart::*call)(), Done done, Failed failed);
    void setStartWithSession(bool enabled);
    void setChecking(bool checking);
    void setSwitching(bool switching);
    void setDownloadFolderError(const QString &error);
    QString m_role;
    QString m_downloadFolderError;
    bool m_startWithSession = false;
    bool m_checking = true;
    bool m_switching = false;
    bool m_started = false;
    QPointer<AppContext> m_context;
};
