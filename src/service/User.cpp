/*
 * Converts users between the service's JSON and User. Single and listed users are read alike,
 * because listFromJson() hands fromJson() to the list helper as its element reader. toJson()
 * writes the key names that fromJson() reads, so renaming one in only one direction would lose
 * that field when a written record is read back.
 */
#include "User.h"

#include "service/JsonFields.h"

User User::fromJson(const QJsonObject &json)
{
    User user;
    user.id = JsonFields::id(json, QLatin1String("id"));
    user.username = JsonFields::text(json, QLatin1String("username"));
    user.email = JsonFields::text(json, QLatin1String("email"));
    user.role = JsonFields::text(json, QLatin1String("role"));
    user.profilePicture = JsonFields::text(json, QLatin1String("profilePicture"));
    user.bio = JsonFields::text(json, QLatin1String("bio"));
    user.badges = JsonFields::texts(json, QLatin1String("badges"));
    user.createdAt = JsonFields::text(json, QLatin1String("createdAt"));
    return user;
}

QList<User> User::listFromJson(const QJsonValue &json)
{
    return JsonFields::list<User>(json, &User::fromJson);
}

QJsonObject User::toJson() const
{
    // The service leaves out an e-mail address and a picture it does not give; so does this.
    QJsonObject json {
        { QStringLiteral("id"), id },
        { QStringLiteral("username"), username },
        { QStringLiteral("role"), role },
        { QStringLiteral("bio"), bio },
        { QStringLiteral("badges"), QJsonArray::fromStringList(badges) },
        { QStringLiteral("createdAt"), createdAt },
    };
    // With both values empty the object has six keys; with both set it has eight.
    if (!email.isEmpty())
        json.insert(QStringLiteral("email"), email);
    if (!profilePicture.isEmpty())
        json.insert(QStringLiteral("profilePicture"), profilePicture);
    return json;
}
