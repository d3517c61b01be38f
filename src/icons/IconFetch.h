#pragma once

#include "IconOutcome.h"

#include <QImage>
#include <QObject>
#include <QString>

class CappedFetch;

// One station icon fetched through the network gateway and decoded: http
// and https only, at most kMaxBytes (a longer answer is cut off as it
// arrives), redirects as the gateway follows them. finished() comes once,
// from an event of its own.
class IconFetch : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 256 * 1024;
    static constexpr int kTimeoutMs = 20000;

    explicit IconFetch(const QString &address, QObject *parent = nullptr);
    ~IconFetch() override;

    void start();

    QString address() const { return m_address; }
    IconOutcome outcome() const { return m_outcome; }
    // The icon decoded; null unless the outcome is Shown.
    QImage image() const { return m_image; }

Q_SIGNALS:
    void finished();

private:
    void onFetched();
    void finish(IconOutcome outcome);

    QString m_address;
    CappedFetch *m_fetch = nullptr;
    IconOutcome m_outcome = IconOutcome::NoAnswer;
    QImage m_image;
};
