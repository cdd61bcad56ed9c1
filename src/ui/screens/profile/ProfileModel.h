#pragma once

#include "service/User.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "shell/AppContext.h"

#include "BadgeListModel.h"
#include "service/ServiceClient.h"
#include "service/SessionStore.h"

/// The profile screen: the signed-in user's record, the "About Me" text and the picture, both saved to
/// the service, and the role badges earned so far.
class ProfileModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The window the screen belongs to, with the stores it works with.
    Q_PROPERTY(AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    /// The signed-in user's record as stored now; empty while nobody is signed in.
    Q_PROPERTY(User user READ user NOTIFY userChanged)
    /// "Member since " and the account's creation date in US English.
    Q_PROPERTY(QString memberSince READ memberSince NOTIFY userChanged)
    /// The role badges, earned or locked for the user.
    Q_PROPERTY(BadgeListModel *badges READ badges CONSTANT)
    /// The "About Me" text being edited; at most 500 characters.
    Q_PROPERTY(QString bioText READ bioText WRITE setBioText NOTIFY bioTextChanged)
    /// The counter under the text, e.g. "12/500".
    Q_PROPERTY(QString bioCounter READ bioCounter NOTIFY bioTextChanged)
    /// True while the text is being saved.
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    /// True for 2 s after each successful save.
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
    /// True while a picture is being read and sent.
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    /// The picture chooser's filter: every file type this system knows as an image.
    Q_PROPERTY(QStringList pictureNameFilters READ pictureNameFilters CONSTANT)

public:
    /// The longest "About Me" text, in characters.
    static constexpr int MaxBioLength = 500;
    /// The largest picture file, in bytes.
    static constexpr qint64 MaxPictureBytes = 2 * 1024 * 1024;
    /// The longest side of a picture as sent, in pixels; larger ones are scaled down keeping their aspect.
    static constexpr int MaxPictureSide = 512;
    /// How long the saved mark stays after a save, in milliseconds.
    static constexpr int SavedMarkMs = 2000;

    explicit ProfileModel(QObject *parent = nullptr);

    AppContext *context() const { return m_context; }
    void setContext(AppContext *context);
    User user() const { return m_user; }
    QString memberSince() const;
    BadgeListModel *badges() const { return m_badges; }
    QString bioText() const { return m_bioText; }
    void setBioText(const QString &text);
    QString bioCounter() const;
    bool saving() const { return m_saving; }
    bool saved() const { return m_saved; }
    bool uploading() const { return m_uploading; }
    static QStringList pictureNameFilters();

    void classBegin() override { }
    void componentComplete() override;

    /// Takes the "About Me" text from the stored user; called once when the screen opens.
    Q_INVOKABLE void start();
    /// Takes the field's \a text after an edit that left the cursor at \a cursorPosition. What goes past
    /// 500 characters is refused where it was typed, as a field with a maximum length does, so the end
    /// of the text stays; returns where the cursor belongs in the kept text.
    Q_INVOKABLE int editBio(const QString &text, int cursorPosition);
    /// Saves the "About Me" text as it stands, an empty one included.
    Q_INVOKABLE void saveBio();
    /// Sends the picture in \a file, the first file the chooser returned, scaled down to fit 512 × 512;
    /// a file larger than 2 MiB is refused before it is read.
    Q_INVOKABLE void uploadPicture(const QUrl &file);

signals:
    void contextChanged();
    void userChanged();
    void bioTextChanged();
    void savingChanged();
    void savedChanged();
    void uploadingChanged();
    /// A message the view shows in a modal alert.
    void alertRequested(const QString &text);

private:
    SessionStore *session() const { return m_context ? m_context->session() : nullptr; }
    ServiceClient *client() const { return m_context ? m_context->serviceClient() : nullptr; }
    void followUser();
    void setSaving(bool saving);
    void setSaved(bool saved);
    void setUploading(bool uploading);
    QString userId() const;

    User m_user;
    BadgeListModel *m_badges;
    QString m_bioText;
    bool m_started = false;
    bool m_saving = false;
    bool m_saved = false;
    bool m_uploading = false;
    QPointer<AppContext> m_context;
};
