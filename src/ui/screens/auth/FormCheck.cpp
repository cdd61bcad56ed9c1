/*
 * Walks a form's fields in order and stops at the first failure, so the caller gets a single field
 * and hint to show.
 */
#include "FormCheck.h"

#include <QRegularExpression>

bool FormCheck::isEmailAddress(const QString &text)
{
    // The rule desktop and web forms share for e-mail fields: printable local part, and domain
    // labels of at most 63 letters, digits or inner hyphens.
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
                       "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$"));
    // The dotted part may repeat zero times, so "a@b" matches, while "a@-b" fails because a label
    // must start with a letter or digit.
    return pattern.match(text).hasMatch();
}

FormCheck::Result FormCheck::check(const QList<Field> &fields)
{
    for (const Field &field : fields) {
        // An empty optional field passes outright: its e-mail and length rules are skipped.
        if (field.value.isEmpty()) {
            if (field.required)
                return { field.name, QStringLiteral("Please fill out this field.") };
            continue;
        }
        if (field.email && !field.value.contains(QLatin1Char('@')))
            return { field.name, QStringLiteral("Please include an \"@\" in the email address.") };
        if (field.email && !isEmailAddress(field.value))
            return { field.name, QStringLiteral("Please enter a valid email address.") };
        // With the default minLength of 0 this is never true.
        if (field.value.size() < field.minLength) {
            return { field.name, QStringLiteral("Please use at least %1 characters (you are currently using %2).")
                                     .arg(field.minLength)
                                     .arg(field.value.size()) };
        }
    }
    return {};
}
