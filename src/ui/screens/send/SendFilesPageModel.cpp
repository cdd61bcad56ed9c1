/*
 * Fills a friend picker and a list of recent transfers, and turns raw transfer records into rows
 * ready for display. Opening the screen requests both lists in parallel and publishes them
 * together, while a completed send refreshes only the transfers. The base class drives the order:
 * it calls load() on start and on reload, and afterSend() once a send has finished, and it relies
 * on these overrides to report the load result and to end the sending state.
 */
#include "SendFilesPageModel.h"

#include "common/Format.h"
#include "service/FriendsApi.h"
#include "service/ServiceReply.h"
#include "service/TransfersApi.h"

#include <QDebug>

#include <memory>

SendFilesPageModel::SendFilesPageModel(QObject *parent)
    : SendToFriendModel({ QStringLiteral("Send error:"), NoticeMs, true }, parent)
{
}

void SendFilesPageModel::load()
{
    // On the first load this changes nothing, as m_loading starts out true; it matters for a
    // reload, which has to show the loading state again.
    setLoading(true);
    struct Pending {
        QList<Friendship> friends;
        QList<TransferRecord> history;
        int waiting = 2;
        QString error;
    };
    // Shared by the callbacks of both requests, so it outlives this function and is freed with the
    // last of them.
    auto pending = std::make_shared<Pending>();
    const auto settle = [this, pending] {
        // The count goes from 2 to 1 on the first answer, which returns here, and to 0 on the
        // second, which publishes. If the friends fail and the history arrives, the error is set
        // and both lists keep their earlier contents.
        if (--pending->waiting > 0)
            return;
        if (pending->error.isEmpty()) {
            setFriends(pending->friends);
            setRecentTransfers(pending->history);
        }
        setLoadError(pending->error);
        setLoading(false);
    };
    const auto fail = [pending](const ServiceError &error) {
        // Only the first failure is reported; the load ends once both calls have answered.
        if (pending->error.isEmpty()) {
            qWarning().noquote() << "Dashboard load error:" << error.message;
            pending->error = error.message;
        }
    };

    const auto failAndSettle = [fail, settle](const ServiceError &error) {
        // The error has to be stored before settling, because the second settle reads it to choose
        // between publishing the lists and reporting the failure.
        fail(error);
        settle();
    };
    friendsApi()
        ->getFriends()
        .onFinished(this,
                    [pending, settle](const QList<Friendship> &friends) {
                        pending->friends = friends;
                        settle();
                    })
        .onFailed(this, failAndSettle);
    transfersApi()
        ->getHistory(RecentLimit)
        .onFinished(this,
                    [pending, settle](const QList<TransferRecord> &history) {
                        pending->history = history;
                        settle();
                    })
        .onFailed(this, failAndSettle);
}

void SendFilesPageModel::back()
{
    clearSelection();
}

QVariantMap SendFilesPageModel::describeRecord(const TransferRecord &record, const QString &userId)
{
    QVariantMap row {
        { QStringLiteral("id"), record.id },
        { QStringLiteral("fileName"), record.fileName },
        { QStringLiteral("status"), record.status },
    };
    // The direction depends on whose view it is: the same record reads "Sent to" for its sender
    // and "From" for the other side.
    const bool sent = record.isSentBy(userId);
    row.insert(QStringLiteral("meta"),
               QStringLiteral("%1 %2 · %3")
                   .arg(sent ? QStringLiteral("Sent to") : QStringLiteral("From"), record.otherParty(userId).username,
                        Format::fileSize(double(record.fileSize))));
    const QString &status = record.status;
    const bool done = status == QLatin1String("completed");
    const bool refused = status == QLatin1String("failed") || status == QLatin1String("declined");
    // A status other than completed, failed or declined falls through to the clock and the muted
    // tone, so an unfamiliar value is shown as still open.
    row.insert(QStringLiteral("statusIcon"), done      ? QStringLiteral("check-circle")
                                             : refused ? QStringLiteral("cross-circle")
                                                       : QStringLiteral("clock"));
    row.insert(QStringLiteral("statusTone"), done      ? QStringLiteral("success")
                                             : refused ? QStringLiteral("danger")
                                                       : QStringLiteral("muted"));
    return row;
}

void SendFilesPageModel::afterSend()
{
    // Sending stays true until the history answers, so canSend() remains false until the refreshed
    // rows are in place. If the request fails, the old rows stay and the send still ends.
    transfersApi()
        ->getHistory(RecentLimit)
        .onFinished(this,
                    [this](const QList<TransferRecord> &history) {
                        setRecentTransfers(history);
                        setSending(false);
                    })
        .onFailed(this, [this](const ServiceError &error) {
            reportSendError(error.message);
            setSending(false);
        });
}

void SendFilesPageModel::setRecentTransfers(const QList<TransferRecord> &records)
{
    // Without a session the rows are built for an empty user id.
    const QString userId = session() ? session()->user().id : QString();
    QVariantList rows;
    for (const TransferRecord &record : records)
        rows.append(describeRecord(record, userId));
    m_recentTransfers = rows;
    emit recentTransfersChanged();
}

void SendFilesPageModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}
