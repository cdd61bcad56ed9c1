#pragma once

#include "Command.h"

#include "service/Friendship.h"

#include <QList>

/// `friends`, `requests`, `request USERNAME`, `accept USERNAME` and `decline USERNAME`.
class FriendsCommand : public Command
{
    Q_OBJECT

public:
    using Command::Command;

protected:
    void run() override;

private:
    void listFriends();
    void listRequests();
    void sendRequest(const QString &username);
    /// \a action is "accept" or "decline".
    void answerRequest(const QString &username, const QString &action);
    void printRequests(const QString &direction, const QList<Friendship> &requests);
};
