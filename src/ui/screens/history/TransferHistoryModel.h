#pragma once

#include <QAbstractListModel>
#include <QLocale>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "shell/AppContext.h"

#include "common/LoadRecovery.h"
#include "service/ServiceClient.h"
#include "service/SessionStore.h"
#include "service/TransferRecord.h"

/// The transfer history screen: the recorded transfers of the signed-in user, the counters over all of
/// them and the rows of the selected tab.
class TransferHistoryModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The window the screen belongs to, with the stores it works with.
    Q_PROPERTY(AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    /// True until the history has loaded or failed to, and again while a failed load is retried.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// Why the history could not be loaded; empty while it loaded or is loading.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    /// The selected tab: "all", "sent" or "received".
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    /// Number of records.
    Q_PROPERTY(int total READ total NOTIFY countersChanged)
    /// Records the user sent.
    Q_PROPERTY(int sent READ sent NOTIFY countersChanged)
    /// Records the user received.
    Q_PROPERTY(int received READ received NOTIFY countersChanged)
    /// Records whose status is "completed".
    Q_PROPERTY(int completed READ completed NOTIFY countersChanged)
    /// Number of rows the selected tab shows.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        RecordIdRole = Qt::UserRole + 1,
        FileNameRole,
        OutgoingRole,
        OtherUserRole,
        MetaRole,
        StatusRole,
        OpenableRole,
        /// A failed send whose file is still as it was sent: it can go on.
        ResumableRole,
        /// A failed reception whose part is kept here.
        DiscardableRole,
    };
    Q_ENUM(Role)

    /// How many records the screen asks the service for.
    static constexpr int HistoryLimit = 200;

    /// The four counters over a whole history.
    struct Counters {
        int total = 0;
        int sent = 0;
        int received = 0;
        int completed = 0;
        bool operator==(const Counters &) const = default;
    };

    explicit TransferHistoryModel(QObject *parent = nullptr);
    AppContext *context() const { return m_context; }
    void setContext(AppContext *context);
    bool loading() const { return m_loading; }
    QString loadError() const { return m_recovery->error(); }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    int total() const { return m_counters.total; }
    int sent() const { return m_counters.sent; }
    int received() const { return m_counters.received; }
    int completed() const { return m_counters.completed; }
    int count() const { return int(m_visible.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override { }
    void componentComplete() override;

    /// Asks the service for the history; called once when the screen opens.
    Q_INVOKABLE void load();
    /// Asks for the history again, after a failure.
    Q_INVOKABLE void reload();

    static Counters countersOf(const QList<TransferRecord> &history, const QString &userId);
    /// "To bob · 1.5 MB · Mar 5, 02:07 PM" for \a record seen by \a userId.
    static QString metaText(const TransferRecord &record, const QString &userId, const QLocale &locale = QLocale());

signals:
    void contextChanged();
    void loadingChanged();
    void loadErrorChanged();
    void filterChanged();
    void countersChanged();
    void countChanged();

private:
    SessionStore *session() const { return m_context ? m_context->session() : nullptr; }
    ServiceClient *client() const { return m_context ? m_context->serviceClient() : nullptr; }
    RealtimeConnection *realtime() const { return m_context ? m_context->realtime() : nullptr; }
    QString userId() const;
    void setHistory(const QList<TransferRecord> &history);
    void rebuildVisible();
    void setLoading(bool loading);
    void fetch();
    LoadRecovery *m_recovery;
    bool m_loading = true;
    bool m_started = false;
    QString m_filter = QStringLiteral("all");
    QList<TransferRecord> m_history;
    QList<TransferRecord> m_visible;
    Counters m_counters;
    QPointer<AppContext> m_context;
};
