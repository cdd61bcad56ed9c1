/*
 * Builds transfer records from the service's JSON, singly or as a list.
 */
#include "TransferRecord.h"

#include "service/JsonFields.h"

TransferRecord TransferRecord::fromJson(const QJsonObject &json)
{
    TransferRecord record;
    record.id = JsonFields::id(json, QLatin1String("id"));
    record.senderId = JsonFields::id(json, QLatin1String("senderId"));
    record.receiverId = JsonFields::id(json, QLatin1String("receiverId"));
    // toObject() gives an empty object when the sender is missing or not an object, so
    // User::fromJson() has an object to read either way.
    record.sender = User::fromJson(json.value(QLatin1String("sender")).toObject());
    record.receiver = User::fromJson(json.value(QLatin1String("receiver")).toObject());
    record.fileName = JsonFields::text(json, QLatin1String("fileName"));
    record.fileSize = JsonFields::count(json, QLatin1String("fileSize"));
    record.fileType = JsonFields::text(json, QLatin1String("fileType"));
    record.status = JsonFields::text(json, QLatin1String("status"));
    record.createdAt = JsonFields::text(json, QLatin1String("createdAt"));
    return record;
}

QList<TransferRecord> TransferRecord::listFromJson(const QJsonValue &json)
{
    // fromJson() is handed over as the element converter, so listed records follow the same rules
    // as single ones.
    return JsonFields::list<TransferRecord>(json, &TransferRecord::fromJson);
}
