#pragma once

#include "CappedFetch.h"
#include "Network.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

// Asks the update feed once whether a version other than ours has been
// published, and tells the user. The fetch is an asynchronous request on the
// calling (main) thread, so the windows keep running while it is under way
// and the alerts come from the main thread.
class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        UpToDate,           // the feed names our version: nothing shown
        ConnectionError,    // no feed: the "Connection error" alert was shown
        NewVersionDeclined, // the prompt was answered "No"
        NewVersionAccepted, // the prompt was answered "Yes"
    };
    Q_ENUM(Outcome)

    // A feed is a few hundred bytes; a longer body is not a feed.
    static constexpr qint64 kMaxFeedBytes = CappedFetch::kFeedBytes;

    UpdateChecker(const QUrl &feedURL, const QString &ownVersion, QObject *parent = nullptr);
    ~UpdateChecker() override;

    // The platform's transfer timeout unless set before start().
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

    // Starts the fetch and returns at once; finished() follows exactly once,
    // after the user has answered any alert.
    void start();

Q_SIGNALS:
    void finished(UpdateChecker::Outcome outcome);

private:
    void tell();

    QUrl m_feedURL;
    QString m_ownVersion;
    int m_transferTimeoutMs = Network::kTransferTimeoutMs;
    CappedFetch *m_fetch = nullptr;
};
