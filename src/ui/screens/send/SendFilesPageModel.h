#pragma once

#include "SendToFriendModel.h"

#include <QPointer>

#include "service/SessionStore.h"
#include "service/TransferRecord.h"

/// State of the Send Files screen: the friend picker with the recent transfers, and the send view
/// for one friend. Loads both lists when the screen opens and reloads the recent ones after a send.
class SendFilesPageModel : public SendToFriendModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The ten most recent transfer records, in the service's order, each with the row's texts
    /// added: `meta` ("Sent to bob · 1.5 MB"), `statusIcon` and `statusTone`.
    Q_PROPERTY(QVariantList recentTransfers READ recentTransfers NOTIFY recentTransfersChanged)
    /// True until the first load has ended.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    static constexpr int RecentLimit = 10;
    static constexpr int NoticeMs = 3000;

    explicit SendFilesPageModel(QObject *parent = nullptr);

    QVariantList recentTransfers() const { return m_recentTransfers; }
    bool loading() const { return m_loading; }

    /// Returns to the friend picker and empties the file list.
    Q_INVOKABLE void back();

    /// One recent-transfer row: \a record with the texts the row shows, as seen by \a userId.
    static QVariantMap describeRecord(const TransferRecord &record, const QString &userId);

signals:
    void recentTransfersChanged();
    void loadingChanged();

protected:
    /// Asks for the friends and the recent transfers together; neither list is set unless both arrive.
    void load() override;
    void afterSend() override;

private:
    void setRecentTransfers(const QList<TransferRecord> &records);
    void setLoading(bool loading);

    QVariantList m_recentTransfers;
    bool m_loading = true;
};
