#include "Glyphs.h"

#include "theme/Typography.h"

#include <QStringList>

namespace {

struct GlyphEntry {
    const char *name;
    char32_t codepoint; // Material Icons code point
};

// The one table of icons. Names describe the drawing, so screens ask for "two-people" rather than
// for a font's own name; swapping the font means editing only this table.
constexpr GlyphEntry glyphTable[] = {
    { "paper-plane", 0xE163 }, // send
    { "dashboard-tiles", 0xE871 }, // dashboard
    { "arrows-up-down", 0xE8D5 }, // swap_vert: two opposed vertical arrows
    { "speech-bubble", 0xE0CB }, // chat_bubble_outline
    { "two-people", 0xE7FB }, // people
    { "person", 0xE7FD }, // person
    { "person-circle", 0xE853 }, // account_circle
    { "person-plus", 0xE7FE }, // person_add
    { "person-minus", 0xEF66 }, // person_remove
    { "person-check", 0xE174 }, // how_to_reg
    { "gear", 0xE8B8 }, // settings
    { "monitor", 0xE30C }, // desktop_windows
    { "sun", 0xE518 }, // light_mode
    { "moon", 0xE51C }, // dark_mode
    { "logout-arrow", 0xE9BA }, // logout
    { "login-arrow", 0xEA77 }, // login
    { "minus", 0xE15B }, // remove
    { "square", 0xE3C6 }, // crop_square
    { "two-squares", 0xE3E0 }, // filter_none: two overlapping squares
    { "cross", 0xE5CD }, // close
    { "cross-circle", 0xE888 }, // highlight_off
    { "check", 0xE5CA }, // check
    { "check-circle", 0xE92D }, // check_circle_outline
    { "cloud-off", 0xE2C1 }, // cloud_off
    { "refresh", 0xE5D5 }, // refresh: a circular arrow
    { "exclamation-circle", 0xE001 }, // error_outline
    { "clock", 0xE8B5 }, // schedule
    { "history", 0xE889 }, // history: a clock with a turning arrow
    { "magnifier", 0xE8B6 }, // search
    { "upload", 0xE2C6 }, // file_upload
    { "download", 0xE2C4 }, // file_download: an arrow into a tray
    { "arrow-up", 0xE5D8 }, // arrow_upward
    { "arrow-down", 0xE5DB }, // arrow_downward
    { "document", 0xE873 }, // description
    { "folder", 0xE2C7 }, // folder
    { "open-outside", 0xE89E }, // open_in_new: a box with an arrow leaving it
    { "trash", 0xE872 }, // delete
    { "plus", 0xE145 }, // add
    { "shield", 0xE9E0 }, // shield
    { "crown", 0xE7AF }, // workspace_premium: the font has no crown, a prize medal stands in
    { "code-brackets", 0xE86F }, // code
    { "star", 0xE838 }, // star
    { "heart", 0xE87D }, // favorite
    { "pencil", 0xE3C9 }, // edit
    { "camera", 0xE412 }, // photo_camera
    { "lightning", 0xEA0B }, // bolt
    { "globe", 0xE894 }, // language
    { "info-circle", 0xE88F }, // info_outline: the letter i in a circle
    { "envelope", 0xE0E1 }, // mail_outline
    { "calendar", 0xE935 }, // calendar_today
    { "floppy-disk", 0xE161 }, // save
    { "power", 0xE8AC }, // power_settings_new
    { "funnel", 0xEF4F }, // filter_alt
    { "loader-ring", 0xE863 }, // autorenew
};

} // namespace

Glyphs::Glyphs(QObject *parent)
    : QObject(parent)
{
}

QString Glyphs::fontFamily() const
{
    return Typography::iconFamily();
}

QString Glyphs::glyph(const QString &name) const
{
    const char32_t point = codepoint(name);
    return point ? QString::fromUcs4(&point, 1) : QString();
}

bool Glyphs::contains(const QString &name) const
{
    return codepoint(name) != 0;
}

char32_t Glyphs::codepoint(QStringView name)
{
    for (const GlyphEntry &entry : glyphTable) {
        if (name == QLatin1StringView(entry.name))
            return entry.codepoint;
    }
    return 0;
}

QStringList Glyphs::names()
{
    QStringList result;
    for (const GlyphEntry &entry : glyphTable)
        result << QString::fromLatin1(entry.name);
    return result;
}
