/*
 * Checks the profile screen's badges, date text, "About Me" limit, saving and picture upload, the
 * last two against a real TestService. Local rules are tested on a bare model; the rest signs a
 * TestContext in, opens the screen and waits for answers through the event loop. A save or upload
 * is followed to its end in the session's user, which is updated separately from the model's own
 * flags, so both are waited for. Uploaded pictures are fetched back over HTTP to see what the
 * service really stored.
 */
#include "TestService.h"
#include "TestContext.h"

#include "common/DateTexts.h"
#include "screens/profile/ProfileModel.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Keeps the row order of the badge model, so the expected lists follow that order and not the
// order in the user's JSON.
QStringList earnedKeys(const BadgeListModel &badges)
{
    QStringList keys;
    for (int row = 0; row < badges.rowCount(); ++row) {
        const QModelIndex index = badges.index(row);
        if (index.data(BadgeListModel::EarnedRole).toBool())
            keys.append(index.data(BadgeListModel::KeyRole).toString());
    }
    return keys;
}

// A real \a width × \a height picture saved in \a format, then padded with zeroes after its end up to
// \a padTo bytes (readers stop at the image's own end), so that a file of any size still decodes.
QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size, const char *format,
                     bool transparent = false, qint64 padTo = 0)
{
    QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // An alpha of 100 out of 255 makes every pixel partly transparent. The RGB32 image has no
    // alpha channel at all.
    image.fill(transparent ? QColor(40, 120, 200, 100) : QColor(40, 120, 200));
    const QString path = dir.filePath(name);
    // The format is passed explicitly and does not depend on the file name. Every failure in this
    // function returns an empty path, which callers must check.
    if (!image.save(path, format))
        return {};
    QFile file(path);
    // Appending leaves the image data untouched. A picture already larger than the wanted size
    // cannot be padded down to it, so that counts as a failure; a padTo of 0 means no padding.
    if (!file.open(QIODevice::Append) || (padTo > 0 && file.size() > padTo))
        return {};
    if (padTo > 0)
        file.write(QByteArray(padTo - file.size(), '\0'));
    return path;
}

// The picture at \a address, relative to the service, as a signed-in client fetches it.
struct FetchedPicture {
    // Stays 0 when no HTTP answer came, because the missing status attribute converts to 0.
    int status = 0;
    QString contentType;
    QImage image;
};

// Blocks until the reply is finished, running the event loop meanwhile. It uses its own network
// manager and only the token it is given, so nothing of the session under test plays a part.
FetchedPicture fetchPicture(const QString &baseUrl, const QString &address, const QString &token)
{
    QNetworkAccessManager manager;
    // The address starts with a slash, so it replaces the path of the base URL and keeps its host
    // and port.
    QNetworkRequest request(QUrl(baseUrl).resolved(QUrl(address)));
    // An empty token sends no Authorization header at all, which is how a client that is not
    // signed in is imitated.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = manager.get(request);
    // Connecting after get() is early enough, as the reply finishes only once the event loop runs,
    // inside wait(). After 15 seconds the wait gives up and the fields are filled from what is
    // there.
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(15000);
    FetchedPicture fetched;
    fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetched.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Bytes that are no image, such as an error text, give a null image, whose size matches none
    // of the expected ones.
    fetched.image = QImage::fromData(reply->readAll());
    delete reply;
    return fetched;
}

} // namespace

// The private slots are the tests, and init() registers a new user before each of them and before
// every data row. Every row thus starts with an empty bio and no picture.
class TestProfileModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void badges_data();
    void badges();
    void memberSinceDate_data();
    void memberSinceDate();
    void bioIsLimited_data();
    void bioIsLimited();
    void bioEditsPastTheLimit_data();
    void bioEditsPastTheLimit();
    void bioIsTakenOnce();
    void saveBioRefreshesUser();
    void savedMarkTimersAreNotCancelled();
    void failedSaveIsLogged();
    void pictureSizeBoundary_data();
    void pictureSizeBoundary();
    void pictureIsScaledDown_data();
    void pictureIsScaledDown();
    void unreadablePictureIsNotSent();
    void chooserOffersEveryImageType();

private:
    // Follows the order of the QML engine: the context first, then the begin and complete calls.
    // The stored bio is in the model as soon as this returns.
    void openScreen(ProfileModel &model, TestContext &window)
    {
        model.setContext(&window);
        model.classBegin();
        model.componentComplete();
    }

    TestService m_service;
    TestService::Account m_ann;
    int m_round = 0;
};

void TestProfileModel::initTestCase()
{
    // Sets the time zone for the whole process before any test runs, so a stamp one second before
    // midnight UTC gives the same day on every machine.
    qputenv("TZ", "UTC");
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
}

void TestProfileModel::init()
{
    m_ann = m_service.registerUser(QStringLiteral("pann") + QString::number(++m_round));
}

void TestProfileModel::badges_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QStringList>("earned");

    // The role and the badges list are joined: the role earns moderator, the list adds owner. The
    // result comes in row order, so owner stands first.
    QTest::newRow("moderator holding the owner badge")
        << QByteArray(R"({"role":"moderator","badges":["owner"]})") << QStringList { "owner", "moderator" };
    QTest::newRow("user without badges still has the user badge")
        << QByteArray(R"({"role":"user","badges":[]})") << QStringList { "user" };
    QTest::newRow("missing badges list counts as empty")
        << QByteArray(R"({"role":"dev_admin"})") << QStringList { "dev_admin" };
    QTest::newRow("owner with developer badge")
        << QByteArray(R"({"role":"owner","badges":["dev_admin"]})") << QStringList { "owner", "dev_admin" };
    // The role guest matches none of the badges, so only the entry in the list counts. It does not
    // fall back to another role.
    QTest::newRow("unknown role earns nothing by itself")
        << QByteArray(R"({"role":"guest","badges":["user"]})") << QStringList { "user" };
    QTest::newRow("no user") << QByteArray("{}") << QStringList();
}

void TestProfileModel::badges()
{
    QFETCH(QByteArray, user);
    QFETCH(QStringList, earned);

    BadgeListModel model;
    // All four rows are there before any user is set. A user only changes which of them are
    // earned.
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.index(0).data(BadgeListModel::KeyRole).toString(), QStringLiteral("owner"));
    model.setUser(User::fromJson(QJsonDocument::fromJson(user).object()));
    QCOMPARE(earnedKeys(model), earned);
}

void TestProfileModel::memberSinceDate_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no leading zero") << QStringLiteral("2025-03-05T14:07:00.000Z") << QStringLiteral("March 5, 2025");
    QTest::newRow("two-digit day") << QStringLiteral("2024-12-31T23:59:59Z") << QStringLiteral("December 31, 2024");
    QTest::newRow("unreadable") << QStringLiteral("yesterday") << QString();
}

void TestProfileModel::memberSinceDate()
{
    QFETCH(QString, stamp);
    QFETCH(QString, expected);

    // The date is US English whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(DateTexts::longUsDate(stamp), expected);
    // The default locale belongs to the whole process, so it is set back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

void TestProfileModel::bioIsLimited_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("counter");

    QTest::newRow("empty") << QString() << QString() << QStringLiteral("0/500");
    QTest::newRow("short") << QStringLiteral("hello") << QStringLiteral("hello") << QStringLiteral("5/500");
    QTest::newRow("exactly 500") << QString(500, u'a') << QString(500, u'a') << QStringLiteral("500/500");
    QTest::newRow("501st character refused") << QString(501, u'b') << QString(500, u'b') << QStringLiteral("500/500");
    // Length is counted in UTF-16 units, and this emoji takes two: 499 + 2 = 501. Cutting at 500
    // would leave half a surrogate pair, so the whole character is dropped and the counter shows
    // 499.
    QTest::newRow("a character across the limit goes whole")
        << QString(499, u'c') + QStringLiteral("\U0001F600") << QString(499, u'c') << QStringLiteral("499/500");
}

void TestProfileModel::bioIsLimited()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, counter);

    // No context is set, so the limit is applied without a session or a service.
    ProfileModel model;
    model.setBioText(typed);
    QCOMPARE(model.bioText(), kept);
    QCOMPARE(model.bioCounter(), counter);
}

// A full "About Me" refuses what is typed or pasted into it, wherever the cursor is; what was
// already there stays whole, its end included.
void TestProfileModel::bioEditsPastTheLimit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("cursor");

    // 499 + 1 = 500 units. The Z marks the end: if the excess were cut from the end of the text,
    // the Z would be missing.
    const QString full = QString(499, u'a') + u'Z';
    const QString face = QStringLiteral("\U0001F600");
    QTest::newRow("room left") << QStringLiteral("hello") << 5 << QStringLiteral("!") << QStringLiteral("hello!") << 6;
    // Inserting makes 501 units, one too many. It is taken from just before the cursor, which
    // moves from 251 back to 250, and the old text is whole again.
    QTest::newRow("typed in the middle of a full text") << full << 250 << QStringLiteral("x") << full << 250;
    QTest::newRow("typed at the end of a full text") << full << 500 << QStringLiteral("x") << full << 500;
    // 499 + 3 = 502 units, two too many. The 2 and the 3 are dropped, the 1 fits, and the cursor
    // ends after it at 1.
    QTest::newRow("pasted at the start, part fits")
        << QString(498, u'a') + u'Z' << 0 << QStringLiteral("123") << u'1' + QString(498, u'a') + u'Z' << 1;
    // There is room for one unit. The b takes it, and the emoji needs two, so it goes as a whole.
    QTest::newRow("a character that does not fit whole")
        << QString(498, u'a') + u'Z' << 0 << u'b' + face << u'b' + QString(498, u'a') + u'Z' << 1;
    // 498 units leave room for two, which the emoji fills exactly. The b after it is dropped, and
    // the cursor stands at 2, after both halves.
    QTest::newRow("a character that fits whole")
        << QString(497, u'a') + u'Z' << 0 << face + u'b' << face + QString(497, u'a') + u'Z' << 2;
}

void TestProfileModel::bioEditsPastTheLimit()
{
    QFETCH(QString, before);
    QFETCH(int, at);
    QFETCH(QString, inserted);
    QFETCH(QString, kept);
    QFETCH(int, cursor);

    ProfileModel model;
    model.setBioText(before);
    const QString edited = QString(before).insert(at, inserted);
    QSignalSpy changed(&model, &ProfileModel::bioTextChanged);
    // The second argument is where the cursor stands after the insertion. With it editBio() knows
    // which part is new, and it returns the position the cursor should take in the kept text.
    QCOMPARE(model.editBio(edited, at + inserted.size()), cursor);
    QCOMPARE(model.bioText(), kept);
    // The field holds the edit until it hears the kept text, even when that is the text as before.
    QVERIFY(!changed.isEmpty());
    QVERIFY(model.bioText().size() <= ProfileModel::MaxBioLength);
}

void TestProfileModel::bioIsTakenOnce()
{
    // Stored before signing in, so the signed-in user already carries this bio and the model can
    // take it over without waiting.
    m_service.request("PATCH", QStringLiteral("/users/") + m_ann.id, m_ann.token,
                      QJsonObject { { "bio", "first words" } });
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    ProfileModel model;
    openScreen(model, window);
    QCOMPARE(model.bioText(), QStringLiteral("first words"));
    QVERIFY(model.memberSince().startsWith(QLatin1String("Member since ")));

    // A later change of the stored user does not overwrite what is being typed.
    model.setBioText(QStringLiteral("typing..."));
    m_service.request("PATCH", QStringLiteral("/users/") + m_ann.id, m_ann.token,
                      QJsonObject { { "bio", "elsewhere" } });
    QVERIFY(window.refreshUser());
    // user() follows the session, while bioText() is a separate copy that was filled once when the
    // screen opened.
    QCOMPARE(model.user().bio, QStringLiteral("elsewhere"));
    QCOMPARE(model.bioText(), QStringLiteral("typing..."));
}

void TestProfileModel::saveBioRefreshesUser()
{
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    ProfileModel model;
    openScreen(model, window);
    QCOMPARE(model.bioText(), QString());

    model.setBioText(QStringLiteral("I send files."));
    model.saveBio();
    QVERIFY(model.saving());
    QTRY_VERIFY(model.saved());
    // Checked without waiting: saving() must already be off when the saved mark appears. The
    // session's user may follow a little later, so the next line waits.
    QVERIFY(!model.saving());
    QTRY_COMPARE(window.session()->user().bio, QStringLiteral("I send files."));
    // The mark has to be gone before the second save below, or waiting for saved() there would
    // succeed on the old mark.
    QTRY_VERIFY_WITH_TIMEOUT(!model.saved(), 3 * ProfileModel::SavedMarkMs);

    // An empty text is saved as an empty text.
    model.setBioText(QString());
    model.saveBio();
    QTRY_VERIFY(model.saved());
    QTRY_COMPARE(window.session()->user().bio, QString());
}

void TestProfileModel::savedMarkTimersAreNotCancelled()
{
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    ProfileModel model;
    openScreen(model, window);

    model.setBioText(QStringLiteral("one"));
    model.saveBio();
    QTRY_VERIFY(model.saved());
    QTest::qWait(ProfileModel::SavedMarkMs / 2);

    QSignalSpy savingChanges(&model, &ProfileModel::savingChanged);
    model.setBioText(QStringLiteral("two"));
    model.saveBio();
    QVERIFY(model.saved()); // still marked while the second save runs
    // On and off make two changes, so the second save is finished. saved() cannot show this,
    // because it is still set from the first save.
    QTRY_COMPARE(savingChanges.count(), 2);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    QTRY_VERIFY_WITH_TIMEOUT(!model.saved(), 3 * ProfileModel::SavedMarkMs);
    // The first save's timer clears the mark about half of SavedMarkMs after the second save. The
    // second timer alone would need the full time, which the limit of nine tenths rules out.
    QVERIFY2(sinceSecond.elapsed() < ProfileModel::SavedMarkMs * 9 / 10,
             qPrintable(QStringLiteral("cleared after %1 ms").arg(sinceSecond.elapsed())));
}

void TestProfileModel::failedSaveIsLogged()
{
    // Nothing listens on this port, so the save fails without an answer. No user is signed in, and
    // the screen still has to open.
    TestContext window(TestService::closedPortUrl());
    ProfileModel model;
    openScreen(model, window);
    model.setBioText(QStringLiteral("unsaved"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Save profile error: ")));
    model.saveBio();
    QTRY_VERIFY(!model.saving());
    QVERIFY(!model.saved());
    // The typed text survives the failure, so the user can try again without retyping it.
    QCOMPARE(model.bioText(), QStringLiteral("unsaved"));
}

void TestProfileModel::pictureSizeBoundary_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sent");

    // 2 × 1024 × 1024 = 2097152 bytes. The limit itself is still allowed; the first refused size
    // is one byte above it.
    QTest::newRow("exactly 2 MiB is sent") << qint64(2097152) << true;
    QTest::newRow("one byte more is refused") << qint64(2097153) << false;
}

void TestProfileModel::pictureSizeBoundary()
{
    QFETCH(qint64, size);
    QFETCH(bool, sent);

    QTemporaryDir dir;
    const QString path = writePicture(dir, QStringLiteral("me.png"), QSize(64, 48), "PNG", false, size);
    QVERIFY(!path.isEmpty());
    // Makes sure the padding hit the exact size, since one byte decides between the two rows.
    QCOMPARE(QFileInfo(path).size(), size);
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    ProfileModel model;
    openScreen(model, window);

    QSignalSpy alerts(&model, &ProfileModel::alertRequested);
    QSignalSpy uploading(&model, &ProfileModel::uploadingChanged);
    model.uploadPicture(QUrl::fromLocalFile(path));
    if (sent) {
        QVERIFY(model.uploading());
        QTRY_VERIFY_WITH_TIMEOUT(!model.uploading(), 30000);
        // The session's user is updated separately from uploading(), so it is waited for even
        // after the upload has ended. The new user had no picture, so any address must come from
        // this upload.
        QTRY_VERIFY(window.session()->user().profilePicture.startsWith(
            QStringLiteral("/api/users/%1/picture?v=").arg(m_ann.id)));
        const FetchedPicture fetched =
            fetchPicture(m_service.baseUrl(), window.session()->user().profilePicture, m_ann.token);
        QCOMPARE(fetched.status, 200);
        // Both sides are below 512, so the picture keeps its size, and the zeroes after its end
        // did not stop it from being read.
        QCOMPARE(fetched.image.size(), QSize(64, 48));
        QCOMPARE(alerts.count(), 0);
    } else {
        // The size is refused inside uploadPicture() itself: the alert is there at once and
        // uploading() never changes.
        QCOMPARE(alerts.count(), 1);
        QCOMPARE(alerts.at(0).at(0).toString(), QStringLiteral("Image must be under 2MB"));
        QCOMPARE(uploading.count(), 0);
        // Gives a request sent by mistake time to arrive, before the session is checked for a
        // picture.
        QTest::qWait(300);
        QVERIFY(window.session()->user().profilePicture.isEmpty());
    }
}

void TestProfileModel::pictureIsScaledDown_data()
{
    QTest::addColumn<QSize>("chosen");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QString>("contentType");

    // The longer side is brought to 512 and the other follows: 1500 × 512 / 2000 = 384.
    QTest::newRow("landscape photo") << QSize(2000, 1500) << QByteArray("JPEG") << false << QSize(512, 384)
                                     << QStringLiteral("image/jpeg");
    // Here the height is the longer side: 300 × 512 / 1200 = 128. Without transparency the PNG is
    // stored as a JPEG.
    QTest::newRow("tall picture") << QSize(300, 1200) << QByteArray("PNG") << false << QSize(128, 512)
                                  << QStringLiteral("image/jpeg");
    // Needs no scaling, yet the BMP is still converted to JPEG.
    QTest::newRow("exactly 512 square") << QSize(512, 512) << QByteArray("BMP") << false << QSize(512, 512)
                                        << QStringLiteral("image/jpeg");
    QTest::newRow("small picture is not enlarged")
        << QSize(40, 30) << QByteArray("PNG") << false << QSize(40, 30) << QStringLiteral("image/jpeg");
    // Halved to 512 × 300. It stays a PNG because JPEG has no alpha channel and would lose the
    // transparency.
    QTest::newRow("transparency kept as PNG")
        << QSize(1024, 600) << QByteArray("PNG") << true << QSize(512, 300) << QStringLiteral("image/png");
}

void TestProfileModel::pictureIsScaledDown()
{
    QFETCH(QSize, chosen);
    QFETCH(QByteArray, format);
    QFETCH(bool, transparent);
    QFETCH(QSize, stored);
    QFETCH(QString, contentType);

    QTemporaryDir dir;
    // The lower-case format name serves as the extension, so the JPEG row writes chosen.jpeg.
    const QString path = writePicture(dir, QStringLiteral("chosen.") + QString::fromLatin1(format.toLower()), chosen,
                                      format.constData(), transparent);
    QVERIFY(!path.isEmpty());
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    ProfileModel model;
    openScreen(model, window);

    model.uploadPicture(QUrl::fromLocalFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(!model.uploading(), 30000);
    QTRY_VERIFY(window.session()->user().profilePicture.startsWith(QLatin1String("/api/users/")));
    const QString address = window.session()->user().profilePicture;
    const FetchedPicture fetched = fetchPicture(m_service.baseUrl(), address, m_ann.token);
    QCOMPARE(fetched.status, 200);
    QCOMPARE(fetched.contentType, contentType);
    QCOMPARE(fetched.image.size(), stored);
    // Looks at the decoded picture as well as the content type, so a PNG that had lost its alpha
    // channel would be noticed.
    QCOMPARE(fetched.image.hasAlphaChannel(), transparent);
    // The address is only for signed-in users.
    QCOMPARE(fetchPicture(m_service.baseUrl(), address, QString()).status, 401);
}

void TestProfileModel::unreadablePictureIsNotSent()
{
    // A file that is no image is refused before anything goes to the service; the refusal is logged.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plain words");
    // Closing writes the buffered bytes to disk before the model opens the same file.
    file.close();
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    ProfileModel model;
    openScreen(model, window);

    QSignalSpy alerts(&model, &ProfileModel::alertRequested);
    QSignalSpy uploading(&model, &ProfileModel::uploadingChanged);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Upload error: .*image")));
    model.uploadPicture(QUrl::fromLocalFile(path));
    QVERIFY(!model.uploading());
    // Both changes, on and off, happen within the call, as no event loop has run in between. A
    // file that is too large differs: it raises an alert and leaves uploading() alone.
    QCOMPARE(uploading.count(), 2);
    QCOMPARE(alerts.count(), 0);

    // A file that cannot be read ends the same way.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Upload error: ")));
    // This file was never created, so opening it fails. The warning expected above has a looser
    // pattern, as the reason is not about the image format.
    model.uploadPicture(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png"))));
    QVERIFY(!model.uploading());
    QTest::qWait(300);
    QVERIFY(window.session()->user().profilePicture.isEmpty());
}

void TestProfileModel::chooserOffersEveryImageType()
{
    const QStringList filters = ProfileModel::pictureNameFilters();
    QCOMPARE(filters.size(), 1);
    const QString images = filters.first();
    QVERIFY2(images.startsWith(QLatin1String("Images (")) && images.endsWith(u')'), qPrintable(images));
    // The opening "Images (" has 8 characters and the closing bracket 1, so size - 9 is the length
    // between them. For "Images (*.png *.jpg)" with 20 characters, 11 are taken from position 8,
    // giving two patterns.
    const QStringList patterns = images.sliced(8, images.size() - 9).split(u' ');
    // Every image type the system knows, the common ones and the rarer ones alike; nothing else.
    for (const char *pattern : { "*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.svg", "*.webp", "*.tiff", "*.heic" })
        QVERIFY2(patterns.contains(QLatin1String(pattern)), pattern);
    // Whole list entries are compared, so the lone asterisk matches only a pattern that lets every
    // file through, not *.png.
    for (const char *pattern : { "*.txt", "*.pdf", "*.mp4", "*" })
        QVERIFY2(!patterns.contains(QLatin1String(pattern)), pattern);
}

// Reading, scaling and saving a QImage needs no QGuiApplication, so these tests run without a
// display.
QTEST_GUILESS_MAIN(TestProfileModel)
#include "tst_profilemodel.moc"
