#pragma once

#include "TestContext.h"
#include "TestService.h"

#include "host/WindowOps.h"

#include <QObject>
#include <QWindow>

/// Makes real window contexts for the QML tests, against the real service started once for them all;
/// what it makes lives as long as the test file's engine.
class TestContexts : public QObject
{
    Q_OBJECT

public:
    TestContexts(TestService *service, QObject *parent)
        : QObject(parent)
        , m_service(service)
    {
    }

    /// A context at \a location, signed in as a fresh account named after \a name.
    Q_INVOKABLE AppContext *signedIn(const QString &name, const QString &location)
    {
        auto *context = new TestContext(m_service->baseUrl(), { .startPath = location });
        context->setParent(this);
        const TestService::Account account = m_service->registerUser(name + QString::number(++m_accounts));
        if (!context->signIn(account))
            qWarning("The test account could not sign in.");
        return context;
    }

    /// A context whose title-bar operations act on \a window; without a window it has none.
    Q_INVOKABLE AppContext *forWindow(QWindow *window)
    {
        TestContext::Options options;
        if (window)
            options.windowOps = new WindowOps(window, this);
        auto *context = new TestContext(m_service->baseUrl(), options);
        context->setParent(this);
        return context;
    }

private:
    TestService *m_service;
    int m_accounts = 0;
};
