#include "ProfileModel.h"

#include <algorithm>

#include "common/DateTexts.h"
#include "service/TransfersApi.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcProfile, "brisko.ui.profile")

namespace {
// The picture in \a path drawn at most ProfileModel::MaxPictureSide pixels on each side, as a data URL:
// PNG when it has transparency, JPEG otherwise. Re-encoding also drops whatever metadata the file held.
// Empty, with \a error set, when the file is no readable image.
QString scaledPictureDataUrl(const QString &path, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const int side = ProfileModel::MaxPictureSide;
    // Decoded at the size it is sent at: a photo of many megapixels would otherwise take a hundred
    // megabytes and hold the window while it decodes in full.
    const QSize stored = reader.size();
    if (stored.isValid() && (stored.width() > side || stored.height() > side))
        reader.setScaledSize(stored.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("the file is not a readable image (%1)").arg(reader.errorString());
        return {};
    }
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const bool transparent = image.hasAlphaChannel();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, transparent ? "PNG" : "JPEG", transparent ? -1 : 90)) {
        *error = QStringLiteral("the picture could not be encoded");
        return {};
    }
    return QStringLiteral("data:image/") + QLatin1String(transparent ? "png" : "jpeg") + QStringLiteral(";base64,")
           + QString::fromLatin1(bytes.toBase64());
}
} // namespace

ProfileModel::ProfileModel(QObject *parent)
    : QObject(parent)
    , m_badges(new BadgeListModel(this))
{
}

void ProfileModel::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    if (m_context) {
        if (m_context->session())
            m_context->session()->disconnect(this);
    }
    m_context = context;
    if (SessionStore *store = session())
        connect(store, &SessionStore::userChanged, this, &ProfileModel::followUser);
    followUser();
    emit contextChanged();
}

QString ProfileModel::memberSince() const
{
    return QStringLiteral("Member since ") + DateTexts::longUsDate(m_user.createdAt);
}

namespace {

// Whether a cut of \a text at \a position would split a character in two.
bool splitsCharacter(const QString &text, qsizetype position)
{
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate()
           && text.at(position - 1).isHighSurrogate();
}

// The first \a length UTF-16 units of \a text, one less where the last would be half of a character.
QString leftWhole(const QString &text, qsizetype length)
{
    return text.left(splitsCharacter(text, length) ? length - 1 : length);
}

} // namespace

int ProfileModel::editBio(const QString &text, int cursorPosition)
{
    const qsizetype excess = text.size() - MaxBioLength;
    qsizetype cursor = std::clamp<qsizetype>(cursorPosition, 0, text.size());
    if (excess <= 0) {
        setBioText(text);
        return int(cursor);
    }
    QString kept;
    if (cursor < excess) {
        kept = leftWhole(text, MaxBioLength);
        cursor = std::min<qsizetype>(cursor, kept.size());
    } else {
        // The units just before the cursor are the ones the edit added; a character split by the cut
        // goes whole.
        qsizetype start = cursor - excess;
        if (splitsCharacter(text, start))
            --start;
        kept = QString(text).remove(start, cursor - start);
        cursor = start;
    }
    // Even when the kept text is what was held before, the field holds more and must hear it again.
    m_bioText = kept;
    emit bioTextChanged();
    return int(cursor);
}

void ProfileModel::setBioText(const QString &text)
{
    const QString limited = leftWhole(text, MaxBioLength);
    if (m_bioText == limited) {
        // The field may hold more than was kept; hearing the kept text again puts it back in step.
        if (limited.size() != text.size())
            emit bioTextChanged();
        return;
    }
    m_bioText = limited;
    emit bioTextChanged();
}

QString ProfileModel::bioCounter() const
{
    return QString::number(m_bioText.size()) + QStringLiteral("/") + QString::number(MaxBioLength);
}

void ProfileModel::componentComplete()
{
    start();
}

void ProfileModel::start()
{
    if (m_started)
        return;
    m_started = true;
    // Taken once: a later refresh of the stored user must not overwrite what is being typed.
    setBioText(m_user.bio);
}

void ProfileModel::saveBio()
{
    if (!client())
        return;
    setSaving(true);
    ServiceReply *reply = TransfersApi(client()).updateBio(userId(), m_bioText).reply();
    connect(reply, &ServiceReply::finished, this, [this] {
        if (session())
            session()->refreshUser();
        setSaved(true);
        // Each success has its own timer and none is cancelled, so the earliest one ends the mark.
        QTimer::singleShot(SavedMarkMs, this, [this] { setSaved(false); });
        setSaving(false);
    });
    connect(reply, &ServiceReply::failed, this, [this](const ServiceError &error) {
        qCWarning(lcProfile).noquote() << "Save profile error:" << error.message;
        setSaving(false);
    });
}

void ProfileModel::uploadPicture(const QUrl &file)
{
    if (file.isEmpty())
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // The chooser's image filter only narrows the choice. The file's size is checked before it is read.
    if (QFileInfo(path).size() > MaxPictureBytes) {
        emit alertRequested(QStringLiteral("Image must be under 2MB"));
        return;
    }
    if (!client())
        return;
    setUploading(true);
    QString error;
    const QString dataUrl = scaledPictureDataUrl(path, &error);
    if (dataUrl.isEmpty()) {
        qCWarning(lcProfile).noquote() << "Upload error:" << error;
        setUploading(false);
        return;
    }
    ServiceReply *reply = TransfersApi(client()).updateProfilePicture(userId(), dataUrl).reply();
    connect(reply, &ServiceReply::finished, this, [this] {
        if (session())
            session()->refreshUser();
        setUploading(false);
    });
    connect(reply, &ServiceReply::failed, this, [this](const ServiceError &error) {
        qCWarning(lcProfile).noquote() << "Upload error:" << error.message;
        setUploading(false);
    });
}

void ProfileModel::followUser()
{
    const User user = session() ? session()->user() : User();
    if (user == m_user)
        return;
    m_user = user;
    m_badges->setUser(m_user);
    emit userChanged();
}

void ProfileModel::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void ProfileModel::setSaved(bool saved)
{
    if (m_saved == saved)
        return;
    m_saved = saved;
    emit savedChanged();
}

void ProfileModel::setUploading(bool uploading)
{
    if (m_uploading == uploading)
        return;
    m_uploading = uploading;
    emit uploadingChanged();
}

QString ProfileModel::userId() const
{
    return m_user.id;
}

QStringList ProfileModel::pictureNameFilters()
{
    // What a chooser limited to image/* offers: the name patterns of every image type the system knows.
    // A file this build cannot decode is refused when it is read, with a message.
    QStringList patterns;
    for (const QMimeType &type : QMimeDatabase().allMimeTypes()) {
        if (type.name().startsWith(QLatin1String("image/")))
            patterns += type.globPatterns();
    }
    patterns.removeDuplicates();
    patterns.sort();
    return { QStringLiteral("Images (%1)").arg(patterns.join(u' ')) };
}
