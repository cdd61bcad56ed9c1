/*
 * Runs one of the friend commands, each a chain of asynchronous service calls that ends in
 * finish() or failWith(). run() picks the method by command name and returns at once; the output
 * is printed when the answer arrives. With JSON on, each result is an event object, otherwise a
 * line of text. Answering a request takes two calls in a row, since its id has to be looked up
 * first.
 */
#include "FriendsCommand.h"

#include "CliSession.h"
#include "Console.h"

#include "service/FriendsApi.h"
#include "service/ServiceReply.h"

void FriendsCommand::run()
{
    const QString command = m_options.command();
    if (command == QLatin1String("friends"))
        listFriends();
    else if (command == QLatin1String("requests"))
        listRequests();
    else if (command == QLatin1String("request"))
        sendRequest(m_options.arguments().constFirst());
    else
        answerRequest(m_options.arguments().constFirst(), command);
}

void FriendsCommand::listFriends()
{
    m_session->fetchFriends([this](const QList<User> &friends, const QString &error) {
        // The error text decides, not the list: an empty list without an error is a success that
        // prints nothing.
        if (!error.isEmpty()) {
            failWith(QStringLiteral("cannot list friends"), error);
            return;
        }
        for (const User &entry : friends) {
            if (m_console->json())
                m_console->printEvent({ { QStringLiteral("event"), QStringLiteral("friend") },
                                        { QStringLiteral("username"), entry.username },
                                        { QStringLiteral("id"), entry.id } });
            else
                m_console->printFields({ entry.username, entry.id });
        }
        finish(ExitCode::Success);
    });
}

void FriendsCommand::listRequests()
{
    m_session->friends()
        ->getRequests()
        .onFinished(this,
                    [this](const FriendsApi::Requests &requests) {
                        // Both directions come from one answer, incoming first. The direction is
                        // also the first field of each line, so the two groups stay
                        // distinguishable in the output.
                        printRequests(QStringLiteral("incoming"), requests.incoming);
                        printRequests(QStringLiteral("outgoing"), requests.outgoing);
                        finish(ExitCode::Success);
                    })
        .onFailed(this, [this](const ServiceError &error) {
            failWith(QStringLiteral("cannot list friend requests"), CliSession::errorText(error));
        });
}

void FriendsCommand::printRequests(const QString &direction, const QList<Friendship> &requests)
{
    for (const Friendship &request : requests) {
        const User &user = request.user;
        if (m_console->json())
            m_console->printEvent({ { QStringLiteral("event"), QStringLiteral("request") },
                                    { QStringLiteral("direction"), direction },
                                    { QStringLiteral("username"), user.username },
                                    { QStringLiteral("id"), user.id } });
        else
            m_console->printFields({ direction, user.username, user.id });
    }
}

void FriendsCommand::sendRequest(const QString &username)
{
    ServiceReply *reply = m_session->friends()->sendRequest(username).reply();
    // With this command as the context object, the handler is dropped if the command is destroyed
    // before the answer comes.
    connect(reply, &ServiceReply::finished, this, [this, username] {
        if (m_console->json())
            m_console->printEvent(
                { { QStringLiteral("event"), QStringLiteral("requested") }, { QStringLiteral("username"), username } });
        else
            m_console->printResult(QStringLiteral("Friend request sent to %1").arg(username));
        finish(ExitCode::Success);
    });
    connect(reply, &ServiceReply::failed, this, [this, username](const ServiceError &error) {
        failWith(QStringLiteral("cannot send a friend request to %1").arg(username), CliSession::errorText(error));
    });
}

void FriendsCommand::answerRequest(const QString &username, const QString &action)
{
    // The service answers requests by their id; the user knows the sender's name.
    const auto lookup = m_session->friends()->getRequests();
    // Both handlers are attached to the same lookup, and a failed lookup ends the command before
    // any answer is sent.
    lookup.onFailed(this, [this](const ServiceError &error) {
        failWith(QStringLiteral("cannot list friend requests"), CliSession::errorText(error));
    });
    lookup.onFinished(this, [this, username, action](const FriendsApi::Requests &requests) {
        QString requestId;
        // Only incoming requests are searched, so a request the user sent to that person is not
        // found here.
        for (const Friendship &request : requests.incoming) {
            // Case is ignored, so "anna" finds a request from "Anna"; the first match in the
            // service's order wins.
            if (request.user.username.compare(username, Qt::CaseInsensitive) == 0) {
                // This is the id of the request, not of the user who sent it; respond() is given
                // this one.
                requestId = request.id;
                break;
            }
        }
        // No match left the id empty. Stopping here keeps an empty id from being sent to the
        // service.
        if (requestId.isEmpty()) {
            fail(ExitCode::ServiceFailure, QStringLiteral("there is no friend request from %1").arg(username));
            return;
        }
        ServiceReply *reply = m_session->friends()->respond(requestId, action);
        connect(reply, &ServiceReply::finished, this, [this, username, action] {
            // Any action other than accept is reported as declined, which relies on run() passing
            // no third word.
            const bool accepted = action == QLatin1String("accept");
            if (m_console->json())
                m_console->printEvent(
                    { { QStringLiteral("event"), accepted ? QStringLiteral("accepted") : QStringLiteral("declined") },
                      { QStringLiteral("username"), username } });
            else
                m_console->printResult(accepted ? QStringLiteral("%1 is now a friend").arg(username)
                                                : QStringLiteral("Declined the friend request from %1").arg(username));
            finish(ExitCode::Success);
        });
        connect(reply, &ServiceReply::failed, this, [this, username, action](const ServiceError &error) {
            // The action doubles as the verb, as in "cannot accept the friend request from anna",
            // followed by the reason.
            failWith(QStringLiteral("cannot %1 the friend request from %2").arg(action, username),
                     CliSession::errorText(error));
        });
    });
}
