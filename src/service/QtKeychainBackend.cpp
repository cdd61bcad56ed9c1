/*
 * Runs QtKeychain's one-shot jobs: a read spins a nested event loop until its job is done, while
 * writes and removals join a queue that is worked off one job at a time. Each finished job starts
 * the next, so two writes to one key are carried out in call order. Once the queue is empty,
 * idle() is emitted, which is what flush() waits for. Reads bypass the queue and may not see a
 * write still pending.
 */
#include "QtKeychainBackend.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

QtKeychainBackend::QtKeychainBackend(const QString &service, QObject *parent)
    : KeyringBackend(parent)
    , m_service(service)
{
}

QtKeychainBackend::~QtKeychainBackend() = default;

KeyringBackend::Status QtKeychainBackend::statusFor(int keychainError)
{
    switch (keychainError) {
    case QKeychain::NoError:
        return Status::Ok;
    case QKeychain::EntryNotFound:
        return Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        // OtherError is what the Secret Service backend reports when no daemon answers on D-Bus.
        return Status::Unavailable;
    // Other errors, such as a denied access, become Failed, on which PersistedStorage logs a
    // warning but goes on using the keyring.
    default:
        return Status::Failed;
    }
}

KeyringBackend::ReadResult QtKeychainBackend::readBlocking(const QString &key)
{
    QKeychain::ReadPasswordJob job(m_service);
    // The job lives on the stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();

    ReadResult result;
    result.status = statusFor(job.error());
    if (result.status == Status::Ok)
        result.value = job.textData();
    else
        result.message = job.errorString();
    return result;
}

void QtKeychainBackend::write(const QString &key, const QString &value)
{
    m_queue.append({ key, value, false });
    startNext();
}

void QtKeychainBackend::remove(const QString &key)
{
    m_queue.append({ key, {}, true });
    startNext();
}

bool QtKeychainBackend::flush(int timeoutMs)
{
    // With nothing pending no idle() would come, and the loop below would run for the full
    // timeout.
    if (!m_running && m_queue.isEmpty())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &QtKeychainBackend::idle, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    // The loop ends the same way for idle() and for the timer, so the state is checked again; on
    // false, the pending work is still queued or running.
    return !m_running && m_queue.isEmpty();
}

void QtKeychainBackend::startNext()
{
    // The entry just queued is not lost: the running job's finished handler calls startNext()
    // again.
    if (m_running)
        return;
    if (m_queue.isEmpty()) {
        emit idle();
        return;
    }
    const Pending next = m_queue.takeFirst();
    QKeychain::Job *job = nullptr;
    if (next.remove) {
        auto *removal = new QKeychain::DeletePasswordJob(m_service, this);
        removal->setKey(next.key);
        job = removal;
    } else {
        auto *writing = new QKeychain::WritePasswordJob(m_service, this);
        writing->setKey(next.key);
        writing->setTextData(next.value);
        job = writing;
    }
    job->setAutoDelete(true);
    m_running = job;
    connect(job, &QKeychain::Job::finished, this, [this, removal = next.remove](QKeychain::Job *done) {
        // Cleared before startNext(), which would otherwise return at once and leave the queue
        // standing.
        m_running = nullptr;
        const Status status = statusFor(done->error());
        const bool missingOnRemoval = removal && status == Status::NotFound;
        if (status != Status::Ok && !missingOnRemoval)
            emit writeFailed(status, done->errorString());
        startNext();
    });
    job->start();
}
