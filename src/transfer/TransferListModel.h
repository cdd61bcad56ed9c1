#pragma once

#include "transfer/Transfer.h"

#include <QAbstractListModel>

#include <optional>
#include <QList>

/// The transfers a window shows, one row per transfer id, in order of first appearance.
class TransferListModel : public QAbstractListModel
{
    Q_OBJECT
    /// Number of rows.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        FileNameRole,
        FileSizeRole,
        FileTypeRole,
        DirectionRole,
        PeerIdRole,
        PeerNameRole,
        ProgressRole,
        BytesTransferredRole,
        StatusRole,
        SpeedRole,
        /// Failed only: why.
        ErrorRole,
        /// Failed only: whether a user cancelled it.
        CancelledRole,
        /// Whether the bytes go through a relay server.
        RelayedRole,
    };
    Q_ENUM(Role)

    explicit TransferListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The row as a map with one key per role name.
    Q_INVOKABLE QVariantMap get(int row) const;
    const QList<Transfer> &transfers() const { return m_transfers; }
    /// The first row with \a id, as upsert() keeps it; none when no row has it.
    std::optional<Transfer> find(const QString &id) const;

    /// Replaces the first row with the same id in place, or appends.
    void upsert(const Transfer &transfer);
    /// Replaces every row with the same id; adds nothing when there is none.
    void replaceExisting(const Transfer &transfer);
    /// Removes every row with \a id.
    void removeId(const QString &id);

signals:
    void countChanged();

private:
    QList<Transfer> m_transfers;
};
