#include "transfer/IncomingOfferListModel.h"

IncomingOfferListModel::IncomingOfferListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int IncomingOfferListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_offers.size());
}

QVariant IncomingOfferListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const IncomingOffer &o = m_offers.at(index.row());
    switch (role) {
    case TransferIdRole:
        return o.transferId;
    case FromUserIdRole:
        return o.fromUserId;
    case FromUsernameRole:
        return o.fromUsername;
    case OfferRole:
        return o.offer.toVariantMap();
    case FileNameRole:
        return o.fileName;
    case FileSizeRole:
        return o.fileSize;
    case FileTypeRole:
        return o.fileType;
    }
    return {};
}

QHash<int, QByteArray> IncomingOfferListModel::roleNames() const
{
    return { { TransferIdRole, "transferId" }, { FromUserIdRole, "fromUserId" }, { FromUsernameRole, "fromUsername" },
             { OfferRole, "offer" },           { FileNameRole, "fileName" },     { FileSizeRole, "fileSize" },
             { FileTypeRole, "fileType" } };
}

QVariantMap IncomingOfferListModel::get(int row) const
{
    if (row < 0 || row >= m_offers.size())
        return {};
    return m_offers.at(row).toVariantMap();
}

void IncomingOfferListModel::append(const IncomingOffer &offer)
{
    const int row = int(m_offers.size());
    beginInsertRows({}, row, row);
    m_offers.append(offer);
    endInsertRows();
    emit countChanged();
}

void IncomingOfferListModel::removeTransferId(const QString &transferId)
{
    bool removed = false;
    for (qsizetype row = m_offers.size() - 1; row >= 0; --row) {
        if (m_offers.at(row).transferId == transferId) {
            beginRemoveRows({}, int(row), int(row));
            m_offers.removeAt(row);
            endRemoveRows();
            removed = true;
        }
    }
    if (removed)
        emit countChanged();
}

std::optional<IncomingOffer> IncomingOfferListModel::find(const QString &transferId) const
{
    const auto listed = std::find_if(m_offers.cbegin(), m_offers.cend(), [&transferId](const IncomingOffer &offer) {
        return offer.transferId == transferId;
    });
    if (listed == m_offers.cend())
        return std::nullopt;
    return *listed;
}
