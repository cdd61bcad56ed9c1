#include "transfer/TransferListModel.h"

#include <algorithm>

TransferListModel::TransferListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

std::optional<Transfer> TransferListModel::find(const QString &id) const
{
    const auto row = std::find_if(m_transfers.cbegin(), m_transfers.cend(),
                                  [&id](const Transfer &transfer) { return transfer.id == id; });
    return row == m_transfers.cend() ? std::nullopt : std::optional<Transfer>(*row);
}

int TransferListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_transfers.size());
}

QVariant TransferListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Transfer &t = m_transfers.at(index.row());
    switch (role) {
    case IdRole:
        return t.id;
    case FileNameRole:
        return t.fileName;
    case FileSizeRole:
        return t.fileSize;
    case FileTypeRole:
        return t.fileType;
    case DirectionRole:
        return QVariant::fromValue(t.direction);
    case PeerIdRole:
        return t.peerId;
    case PeerNameRole:
        return t.peerName;
    case ProgressRole:
        return t.progress;
    case BytesTransferredRole:
        return t.bytesTransferred;
    case StatusRole:
        return QVariant::fromValue(t.status);
    case SpeedRole:
        return t.speed;
    case ErrorRole:
        return t.error;
    case CancelledRole:
        return t.cancelled;
    case RelayedRole:
        return t.path == Transfer::Path::Relayed;
    }
    return {};
}

QHash<int, QByteArray> TransferListModel::roleNames() const
{
    return { { IdRole, "id" },
             { FileNameRole, "fileName" },
             { FileSizeRole, "fileSize" },
             { FileTypeRole, "fileType" },
             { DirectionRole, "direction" },
             { PeerIdRole, "peerId" },
             { PeerNameRole, "peerName" },
             { ProgressRole, "progress" },
             { BytesTransferredRole, "bytesTransferred" },
             { StatusRole, "status" },
             { SpeedRole, "speed" },
             { ErrorRole, "error" },
             { CancelledRole, "cancelled" },
             { RelayedRole, "relayed" } };
}

QVariantMap TransferListModel::get(int row) const
{
    if (row < 0 || row >= m_transfers.size())
        return {};
    return m_transfers.at(row).toVariantMap();
}

void TransferListModel::upsert(const Transfer &transfer)
{
    for (qsizetype row = 0; row < m_transfers.size(); ++row) {
        if (m_transfers.at(row).id == transfer.id) {
            m_transfers[row] = transfer;
            emit dataChanged(index(int(row)), index(int(row)));
            return;
        }
    }
    const int row = int(m_transfers.size());
    beginInsertRows({}, row, row);
    m_transfers.append(transfer);
    endInsertRows();
    emit countChanged();
}

void TransferListModel::replaceExisting(const Transfer &transfer)
{
    for (qsizetype row = 0; row < m_transfers.size(); ++row) {
        if (m_transfers.at(row).id == transfer.id) {
            m_transfers[row] = transfer;
            emit dataChanged(index(int(row)), index(int(row)));
        }
    }
}

void TransferListModel::removeId(const QString &id)
{
    bool removed = false;
    for (qsizetype row = m_transfers.size() - 1; row >= 0; --row) {
        if (m_transfers.at(row).id == id) {
            beginRemoveRows({}, int(row), int(row));
            m_transfers.removeAt(row);
            endRemoveRows();
            removed = true;
        }
    }
    if (removed)
        emit countChanged();
}
