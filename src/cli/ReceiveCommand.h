#pragma once

#include "TransferCommand.h"

#include <QSet>

struct IncomingOffer;

/// `receive`: accepts offers from friends (only from --from when given), saves the files and
/// prints where; stops after --count transfers. Other offers are declined, so that their
/// senders learn it at once instead of waiting. A place of --count is held by an accepted offer
/// only until its bytes flow: one whose sender never connects gives its place back when it fails,
/// and offers beyond the count wait meanwhile instead of being declined.
class ReceiveCommand : public TransferCommand
{
    Q_OBJECT

public:
    using TransferCommand::TransferCommand;

protected:
    bool prepare() override;
    void connected() override;
    void handleEvent(const TransferEvent &event) override;
    void timedOut() override;

private:
    void answerPendingOffers();
    void queueAnswers();
    /// Why \a offer is turned down, or an empty text when it is taken.
    QString refusal(const IncomingOffer &offer) const;
    void transferEnded(const QString &transferId, bool completed);

    QString m_fromUserId;
    QSet<QString> m_answered; // transfer ids accepted or declined by this run
    QSet<QString> m_accepted;
    QSet<QString> m_flowing; // accepted ones whose bytes have begun to arrive
    QSet<QString> m_ended;
    int m_failures = 0;
    bool m_answerQueued = false;
};
