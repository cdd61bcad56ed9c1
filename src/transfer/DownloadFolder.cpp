#include "transfer/DownloadFolder.h"

#include "transfer/ControlCharacters.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

constexpr int MaxNumberedAttempts = 10000;

bool isWindowsReserved(const QString &name)
{
    // The device names stay reserved on Windows whatever extension follows them.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList plain { QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL") };
    if (plain.contains(stem))
        return true;
    if (stem.size() != 4 || !(stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))))
        return false;
    // Digits one to nine, and the superscripts one to three, which Windows treats alike.
    const QChar digit = stem.at(3);
    return (digit >= QLatin1Char('1') && digit <= QLatin1Char('9')) || digit == QChar(0x00b9) || digit == QChar(0x00b2)
           || digit == QChar(0x00b3);
}

int utf8Size(const QString &text)
{
    return int(text.toUtf8().size());
}

// Cuts \a text to at most \a maxBytes of UTF-8 without splitting a character.
QString cutToBytes(const QString &text, int maxBytes)
{
    QString result;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, length);
        const int size = utf8Size(character);
        if (bytes + size > maxBytes)
            break;
        result += character;
        bytes += size;
        i += length;
    }
    return result;
}

// The extension including its dot, or empty; a name made only of an extension has none.
qsizetype extensionStart(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

enum class MoveResult { Moved, TargetExists, Failed };

// Moves \a from to \a to unless \a to exists, as one step, so that a file appearing meanwhile
// is never replaced; \a error is the system's reason for a failure.
MoveResult renameWithoutReplacing(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name; without
    // MOVEFILE_COPY_ALLOWED it stays a rename, which holds as the partial file shares the folder.
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (::MoveFileExW(reinterpret_cast<const wchar_t *>(source.utf16()),
                      reinterpret_cast<const wchar_t *>(target.utf16()), 0))
        return MoveResult::Moved;
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return MoveResult::TargetExists;
    *error = qt_error_string(int(code));
    return MoveResult::Failed;
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return MoveResult::Moved;
    // File systems without RENAME_NOREPLACE: link() fails on an existing name just the same.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return MoveResult::Moved;
    }
    if (errno == EEXIST)
        return MoveResult::TargetExists;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return MoveResult::Failed;
#endif
}

// base + suffix + extension within the byte limit, shortening the base first.
QString fitName(const QString &base, const QString &suffix, const QString &extension)
{
    const int fixed = utf8Size(suffix) + utf8Size(extension);
    if (fixed >= DownloadFolder::MaxNameBytes)
        return cutToBytes(base + suffix + extension, DownloadFolder::MaxNameBytes);
    return cutToBytes(base, DownloadFolder::MaxNameBytes - fixed) + suffix + extension;
}

} // namespace

DownloadFolder::DownloadFolder(QObject *parent)
    : QObject(parent)
{
    m_path = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (m_path.isEmpty())
        m_path = QDir::homePath();
}

void DownloadFolder::setPath(const QString &path)
{
    if (m_path == path)
        return;
    m_path = path;
    emit pathChanged();
}

bool DownloadFolder::ensureExists() const
{
    return QDir().mkpath(m_path);
}

QString DownloadFolder::writeProblem(const QString &directory)
{
    const QFileInfo info(directory);
    if (directory.isEmpty() || !info.isDir())
        return QStringLiteral("%1 is not a folder. Choose an existing folder.")
            .arg(QDir::toNativeSeparators(directory));
    // Permission bits alone do not tell (read-only mounts, access lists): try to create a file.
    QTemporaryFile probe(QDir(directory).filePath(QStringLiteral(".brisko-write-check-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("Files cannot be saved in %1: %2. Choose a folder you can write to.")
            .arg(QDir::toNativeSeparators(directory), probe.errorString());
    return {};
}

QString DownloadFolder::safeFileName(const QString &offered)
{
    // Only the last component: neither separator may lead out of the folder.
    QString name = offered;
    const qsizetype separator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (separator >= 0)
        name = name.mid(separator + 1);

    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : std::as_const(name)) {
        const char16_t code = c.unicode();
        if (ControlCharacters::isControl(code) || ControlCharacters::isBidiControl(code))
            continue;
        if (QStringLiteral("<>:\"/\\|?*").contains(c))
            cleaned += QLatin1Char('_');
        else
            cleaned += c;
    }

    // Windows drops trailing dots and spaces, which would make two names meet.
    while (!cleaned.isEmpty() && (cleaned.endsWith(QLatin1Char('.')) || cleaned.endsWith(QLatin1Char(' '))))
        cleaned.chop(1);
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return QStringLiteral("download");

    // A leading dot would hide the file on Linux.
    qsizetype dots = 0;
    while (dots < cleaned.size() && cleaned.at(dots) == QLatin1Char('.'))
        ++dots;
    if (dots > 0)
        cleaned.replace(0, dots, QString(dots, QLatin1Char('_')));

    if (isWindowsReserved(cleaned))
        cleaned.prepend(QLatin1Char('_'));

    const qsizetype dot = extensionStart(cleaned);
    if (dot < 0)
        return fitName(cleaned, {}, {});
    return fitName(cleaned.left(dot), {}, cleaned.mid(dot));
}

QString DownloadFolder::numberedName(const QString &safeName, int attempt)
{
    if (attempt <= 0)
        return safeName;
    const QString suffix = QStringLiteral(" (%1)").arg(attempt);
    const qsizetype dot = extensionStart(safeName);
    if (dot < 0)
        return fitName(safeName, suffix, {});
    return fitName(safeName.left(dot), suffix, safeName.mid(dot));
}

QString DownloadFolder::createPartialFile(const QString &directory, QString *error)
{
    if (!QDir().mkpath(directory)) {
        *error = QStringLiteral("Cannot create the download folder %1").arg(directory);
        return {};
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(directory).filePath(
            QStringLiteral(".brisko-%1.part").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!file.exists()) {
            *error = file.errorString();
            return {};
        }
    }
    *error = QStringLiteral("Cannot create a partial file in %1").arg(directory);
    return {};
}

bool DownloadFolder::isHeld(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path)
    return false; // A file open for writing cannot be removed there anyway.
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
#endif
}

bool DownloadFolder::isPartFileName(const QString &fileName)
{
    static const QRegularExpression ownName(QStringLiteral("^\\.brisko-[0-9a-f]{16}\\.(part|resume)$"));
    return ownName.match(fileName).hasMatch();
}

int DownloadFolder::sweepStalePartialFiles(const QString &directory, const QDateTime &now)
{
    int removed = 0;
    QDirIterator it(directory, { QStringLiteral(".brisko-*.part") }, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Only names createPartialFile() makes, so that no file of the user's is ever touched; a
        // resumable transfer keeps its partial file under another name.
        if (!isPartFileName(info.fileName()) || !info.fileName().endsWith(QLatin1String(".part")))
            continue;
        if (info.lastModified().secsTo(now) < StalePartialAgeSecs || isHeld(info.filePath()))
            continue;
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

QString DownloadFolder::commitPartialFile(const QString &partialPath, const QString &directory,
                                          const QString &offeredName, QString *error)
{
    const QString safeName = safeFileName(offeredName);
    const QDir dir(directory);
    for (int attempt = 0; attempt < MaxNumberedAttempts; ++attempt) {
        const QString target = dir.filePath(numberedName(safeName, attempt));
        switch (renameWithoutReplacing(partialPath, target, error)) {
        case MoveResult::Moved:
            return target;
        case MoveResult::Failed:
            return {};
        case MoveResult::TargetExists:
            break;
        }
    }
    *error = QStringLiteral("No free file name for %1").arg(safeName);
    return {};
}
