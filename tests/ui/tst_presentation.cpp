/*
 * Pins down the exact texts and values the interface shows: file sizes and speeds, the letter or
 * picture of an avatar, the look of each role and the theme choices. Most tests pass a table of
 * inputs to one call and compare the result, so a new case needs only another row. The last test
 * ties the tables together by looking up in Glyphs the icon names that RoleTable and ThemeOptions
 * hand out. The tests share no state and need no order among themselves.
 */
#include "common/Format.h"
#include "common/RoleTable.h"
#include "common/ThemeOptions.h"
#include "theme/Glyphs.h"

#include <QTest>

// A column's name and type have to agree between addColumn in the _data slot and QFETCH in the
// test, or Qt Test aborts the run. Plain string literals in a row are stored as QString, which is
// why they fit the QString columns.
class TestPresentation : public QObject
{
    Q_OBJECT

private slots:
    void fileSize_data();
    void fileSize();
    void speed_data();
    void speed();
    void initial_data();
    void initial();
    void avatarPicture_data();
    void avatarPicture();
    void avatarSource_data();
    void avatarSource();
    void roles_data();
    void roles();
    void roleOrderAndTint();
    void themeOptions_data();
    void themeOptions();
    void everyNamedGlyphIsKnown();
};

// Units step by 1024, with at most one decimal that is left out when it is zero: 5368709120 is 5 *
// 1024 * 1024 * 1024 and reads "5 GB", not "5.0 GB".
void TestPresentation::fileSize_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0 B";
    QTest::newRow("one") << 1.0 << "1 B";
    QTest::newRow("just below a kilobyte") << 1023.0 << "1023 B";
    QTest::newRow("one kilobyte") << 1024.0 << "1 KB";
    // 1280 / 1024 is 1.25, a tie that must go up to 1.3; rounding half to even would print 1.2.
    QTest::newRow("half rounds up") << 1280.0 << "1.3 KB";
    QTest::newRow("one and a half") << 1536.0 << "1.5 KB";
    // 1048575 / 1024 is about 1023.999, which rounds to 1024 yet stays in KB because the unit is
    // picked from the unrounded size. The last byte below a terabyte behaves the same way.
    QTest::newRow("unit chosen before rounding") << 1048575.0 << "1024 KB";
    QTest::newRow("one megabyte") << 1048576.0 << "1 MB";
    QTest::newRow("megabytes") << 123456789.0 << "117.7 MB";
    QTest::newRow("gigabytes") << 5368709120.0 << "5 GB";
    QTest::newRow("just below a terabyte") << 1099511627775.0 << "1024 GB";
    QTest::newRow("terabyte") << 1099511627776.0 << "1 TB";
    QTest::newRow("terabytes") << 2.5 * 1099511627776.0 << "2.5 TB";
}

void TestPresentation::fileSize()
{
    QFETCH(double, bytes);
    QFETCH(QString, text);
    QCOMPARE(Format::fileSize(bytes), text);
}

// Speeds differ from file sizes: bytes and kilobytes are whole numbers, megabytes keep one decimal
// even when it is zero, and a rate of zero is a dash.
void TestPresentation::speed_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << QStringLiteral("\u2014");
    // A rate that merely rounds to zero still gets a number, so the dash must be decided before
    // rounding.
    QTest::newRow("below one") << 0.4 << "0 B/s";
    QTest::newRow("bytes") << 512.0 << "512 B/s";
    // 1023.6 is below 1024, so it stays in bytes even though the rounded number reaches 1024.
    QTest::newRow("rounds up to 1024 bytes") << 1023.6 << "1024 B/s";
    // 1.5 becomes 2 both with half up and with half to even. The next row tells them apart: 2.5
    // must give 3, where half to even would give 2.
    QTest::newRow("kilobytes, half up") << 1536.0 << "2 KB/s";
    QTest::newRow("kilobytes, another half") << 2560.0 << "3 KB/s";
    QTest::newRow("just below a megabyte") << 1048575.0 << "1024 KB/s";
    QTest::newRow("megabyte keeps its decimal") << 1048576.0 << "1.0 MB/s";
    QTest::newRow("megabytes") << 3500000.0 << "3.3 MB/s";
}

void TestPresentation::speed()
{
    QFETCH(double, rate);
    QFETCH(QString, text);
    QCOMPARE(Format::speed(rate), text);
}

void TestPresentation::initial_data()
{
    QTest::addColumn<User>("user");
    QTest::addColumn<QString>("letter");

    // The id is set for each named case, so the empty name is tried on a user that is otherwise
    // filled in.
    const auto named = [](const QString &username) {
        User user;
        user.id = QStringLiteral("u1");
        user.username = username;
        return user;
    };
    QTest::newRow("plain") << named("alice") << "A";
    // Upper-casing has to work beyond ASCII: U+00E9 becomes U+00C9.
    QTest::newRow("accented lower case") << named(QStringLiteral("\u00e9mile")) << QStringLiteral("\u00c9");
    QTest::newRow("digit") << named("7up") << "7";
    // This character takes two UTF-16 units in a QString. Taking just the first unit would return
    // half a surrogate pair. It has no upper-case form, so it comes back unchanged.
    QTest::newRow("outside the basic plane") << named(QStringLiteral("\U0001D4B6bc")) << QStringLiteral("\U0001D4B6");
    // The question mark covers three cases: a name that is empty, a record without a name, and a
    // default-made user.
    QTest::newRow("empty name") << named("") << "?";
    QTest::newRow("no name") << User::fromJson({ { "id", 3 } }) << "?";
    QTest::newRow("no user") << User() << "?";
}

void TestPresentation::initial()
{
    QFETCH(User, user);
    QFETCH(QString, letter);
    QCOMPARE(Format::avatarInitial(user), letter);
}

void TestPresentation::avatarPicture_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("shown");

    QTest::newRow("none") << QString() << false;
    // Length alone decides here: more than ten characters count as a picture, so abcdefghijk
    // passes although it is no address. avatarSource is stricter about the form.
    QTest::newRow("ten characters") << "abcdefghij" << false;
    QTest::newRow("eleven characters") << "abcdefghijk" << true;
    QTest::newRow("data address") << "data:image/png;base64,iVBORw0KGgo=" << true;
    QTest::newRow("web address") << "https://example.org/a.png" << true;
}

void TestPresentation::avatarPicture()
{
    QFETCH(QString, picture);
    QFETCH(bool, shown);
    const User user = User::fromJson({ { "username", "bob" }, { "profilePicture", picture } });
    // A null and an empty QString compare equal, so this does not tell which of the two comes back
    // when no picture is shown.
    QCOMPARE(Format::avatarPicture(user), shown ? picture : QString());
}

// A path on the service is put behind serviceBase, while image data and web addresses pass
// unchanged. Anything in another form yields no source.
void TestPresentation::avatarSource_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("serviceBase");
    QTest::addColumn<QString>("source");

    const QString base = QStringLiteral("http://127.0.0.1:4000");
    QTest::newRow("service address") << "/api/users/u1/picture?v=abcdefgh" << base
                                     << "http://127.0.0.1:4000/api/users/u1/picture?v=abcdefgh";
    // The base ends in a slash and the path starts with one; the joined address must have just one
    // between them.
    QTest::newRow("service address under a path") << "/api/users/u1/picture?v=abc"
                                                  << "https://brisko.example/"
                                                  << "https://brisko.example/api/users/u1/picture?v=abc";
    QTest::newRow("service address, no service known") << "/api/users/u1/picture?v=abc"
                                                       << ""
                                                       << "";
    QTest::newRow("data address") << "data:image/png;base64,iVBORw0KGgo=" << base
                                  << "data:image/png;base64,iVBORw0KGgo=";
    QTest::newRow("web address") << "https://example.org/a.png" << base << "https://example.org/a.png";
    // This has the form of a service address but exactly ten characters, so the length limit seen
    // in avatarPicture applies here too.
    QTest::newRow("ten characters") << "/api/x?v=1" << base << "";
    // It starts with a slash like a service address, but two slashes name another host in a URL,
    // so looking at the first character alone is not enough.
    QTest::newRow("another host without scheme") << "//evil.example/a.png" << base << "";
    QTest::newRow("local file") << "file:///home/ann/.ssh/id_rsa" << base << "";
    QTest::newRow("script") << "javascript:alert(1)" << base << "";
    // The data scheme is accepted for images only, so text/html gives no source.
    QTest::newRow("data that is no image") << "data:text/html;base64,PHNjcmlwdD4=" << base << "";
    // Eleven characters pass the length limit, so it is the missing address form that leaves this
    // one without a source.
    QTest::newRow("bare word") << "abcdefghijk" << base << "";
}

void TestPresentation::avatarSource()
{
    QFETCH(QString, picture);
    QFETCH(QString, serviceBase);
    QFETCH(QString, source);
    const User user = User::fromJson({ { "username", "bob" }, { "profilePicture", picture } });
    QCOMPARE(Format::avatarSource(user, serviceBase), source);
}

void TestPresentation::roles_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QString>("description");

    QTest::newRow("owner") << "owner"
                           << "Owner"
                           << "#f59e0b"
                           << "crown"
                           << "Platform owner with full system control";
    QTest::newRow("developer") << "dev_admin"
                               << "Developer"
                               << "#8b5cf6"
                               << "code-brackets"
                               << "Developer admin with advanced management access";
    QTest::newRow("moderator") << "moderator"
                               << "Moderator"
                               << "#3b82f6"
                               << "shield"
                               << "Community moderator with moderation tools";
    QTest::newRow("user") << "user"
                          << "User"
                          << "#64748b"
                          << "person"
                          << "Regular platform user";
    // An unmatched key falls back to the complete user row, so label, color, glyph and description
    // still belong together. Part of a key is no match either: admin is not dev_admin.
    QTest::newRow("unknown role") << "admin"
                                  << "User"
                                  << "#64748b"
                                  << "person"
                                  << "Regular platform user";
    QTest::newRow("missing role") << ""
                                  << "User"
                                  << "#64748b"
                                  << "person"
                                  << "Regular platform user";
    // Keys are compared exactly: "Owner" is not "owner" and gets the user row.
    QTest::newRow("case matters") << "Owner"
                                  << "User"
                                  << "#64748b"
                                  << "person"
                                  << "Regular platform user";
}

void TestPresentation::roles()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QString, color);
    QFETCH(QString, glyph);
    QFETCH(QString, description);

    RoleTable table;
    const QVariantMap row = table.role(key);
    QCOMPARE(row.value("label").toString(), label);
    // QColor::name() writes #rrggbb in lower case, so the colors in the rows have to be spelled
    // that way.
    QCOMPARE(row.value("color").value<QColor>().name(), color);
    QCOMPARE(row.value("glyph").toString(), glyph);
    QCOMPARE(row.value("description").toString(), description);
}

void TestPresentation::roleOrderAndTint()
{
    RoleTable table;
    QStringList keys;
    for (const QVariant &row : table.rows())
        keys << row.toMap().value("key").toString();
    // List comparison depends on order, so this fixes the sequence of the rows as well as their
    // keys. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(keys, (QStringList { "owner", "dev_admin", "moderator", "user" }));

    const QVariantMap owner = table.role("owner");
    const QColor background = owner.value("background").value<QColor>();
    const QColor border = owner.value("border").value<QColor>();
    // rgb() reports the color without its transparency, so this shows that the tint is the owner's
    // own #f59e0b; the alpha values are checked apart from it.
    QCOMPARE(background.rgb(), QColor(0xf59e0b).rgb());
    // QColor may store alpha with limited precision, so 0.12 need not come back exactly. Rounding
    // to whole percent keeps the comparison stable.
    QCOMPARE(qRound(background.alphaF() * 100), 12);
    QCOMPARE(qRound(border.alphaF() * 100), 25);
}

// next() walks a ring from system to light to dark and back to system. A value outside the ring is
// treated as dark in all three calls: sepia shows the moon and "Dark", and its next step is
// system, a regular preference again.
void TestPresentation::themeOptions_data()
{
    QTest::addColumn<QString>("preference");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("next");

    QTest::newRow("system") << "system"
                            << "monitor"
                            << "System"
                            << "light";
    QTest::newRow("light") << "light"
                           << "sun"
                           << "Light"
                           << "dark";
    QTest::newRow("dark") << "dark"
                          << "moon"
                          << "Dark"
                          << "system";
    QTest::newRow("unknown value") << "sepia"
                                   << "moon"
                                   << "Dark"
                                   << "system";
    QTest::newRow("empty value") << ""
                                 << "moon"
                                 << "Dark"
                                 << "system";
}

void TestPresentation::themeOptions()
{
    QFETCH(QString, preference);
    QFETCH(QString, icon);
    QFETCH(QString, label);
    QFETCH(QString, next);
    QCOMPARE(ThemeOptions::icon(preference), icon);
    QCOMPARE(ThemeOptions::label(preference), label);
    QCOMPARE(ThemeOptions::next(preference), next);
}

void TestPresentation::everyNamedGlyphIsKnown()
{
    // Icons that tables elsewhere hand to the glyph table by name must all resolve.
    QStringList used;
    // Reads the role table itself rather than a copied list, so a role added later is checked
    // without a change here.
    for (const RoleTable::Role &role : RoleTable::all())
        used << role.glyph;
    // The preferences are written out, so a new one has to be added to this list by hand to be
    // covered.
    for (const QString &preference : { QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark") })
        used << ThemeOptions::icon(preference);
    // codepoint() answers 0 for an unknown name, and the message then names the glyph that failed.
    // as_const keeps the loop from detaching the list.
    for (const QString &name : std::as_const(used))
        QVERIFY2(Glyphs::codepoint(name) != 0, qPrintable(name));

    const QStringList names = Glyphs::names();
    // A set drops duplicates, so equal sizes mean that no glyph name is listed twice.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    QCOMPARE(Glyphs::codepoint(u"paper-plane"), char32_t(0xE163));
    QCOMPARE(Glyphs::codepoint(u"no-such-icon"), char32_t(0));
}

// A QCoreApplication is enough here: QColor is a plain value type and needs no display or
// QGuiApplication.
QTEST_GUILESS_MAIN(TestPresentation)
#include "tst_presentation.moc"
