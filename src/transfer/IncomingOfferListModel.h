#pragma once

#include "transfer/IncomingOffer.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

/// Offers received and not yet answered, in order of arrival (duplicates included).
class IncomingOfferListModel : public QAbstractListModel
{
    Q_OBJECT
    /// Number of rows.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        TransferIdRole = Qt::UserRole + 1,
        FromUserIdRole,
        FromUsernameRole,
        OfferRole,
        FileNameRole,
        FileSizeRole,
        FileTypeRole,
    };
    Q_ENUM(Role)

    explicit IncomingOfferListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The row as a map with one key per role name (the whole offer record).
    Q_INVOKABLE QVariantMap get(int row) const;
    const QList<IncomingOffer> &offers() const { return m_offers; }
    /// The first listed offer with \a transferId, if any.
    std::optional<IncomingOffer> find(const QString &transferId) const;

    void append(const IncomingOffer &offer);
    /// Removes every row with \a transferId.
    void removeTransferId(const QString &transferId);

signals:
    void countChanged();

private:
    QList<IncomingOffer> m_offers;
};
