#pragma once

#include <QList>
#include <QString>

/// The checks a form makes on its own before it hands anything on: required fields, e-mail
/// shape and minimum lengths, with hints worded like a desktop platform's own field hints.
class FormCheck
{
public:
    /// One field of a form, in screen order.
    struct Field {
        QString name;
        QString value;
        bool required = true;
        bool email = false;
        int minLength = 0;
    };

    /// The first field that fails and the hint for it; both empty when every field passes.
    struct Result {
        QString field;
        QString hint;
        bool passed() const { return field.isEmpty(); }
    };

    /// Checks \a fields in order and reports the first failure.
    static Result check(const QList<Field> &fields);
    /// Whether \a text has the shape of an e-mail address: a local part, "@" and a dotted-or-plain
    /// domain of letters, digits and hyphens.
    static bool isEmailAddress(const QString &text);
};
