/*
 * Runs one CappedFetch for the address and turns whatever comes of it into a single outcome, with
 * an image when decoding succeeds. Every path ends in finish(), which sets the outcome before it
 * signals, so a listener can read the outcome and the image from its slot.
 */
#include "IconFetch.h"

#include "CappedFetch.h"
#include "IconDecoder.h"

#include <QUrl>

IconFetch::IconFetch(const QString &address, QObject *parent) : QObject(parent), m_address(address)
{
}

IconFetch::~IconFetch() = default;

void IconFetch::start()
{
    const QUrl url(m_address);
    // Not icy: an icon is a web resource, not a stream.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        // Queued, so that a refused address does not signal from inside start().
        QMetaObject::invokeMethod(this, [this] { finish(IconOutcome::NotWebAddress); }, Qt::QueuedConnection);
        return;
    }
    m_fetch = new CappedFetch(url, kMaxBytes, this);
    m_fetch->setTransferTimeout(kTimeoutMs);
    connect(m_fetch, &CappedFetch::finished, this, &IconFetch::onFetched);
    m_fetch->start();
}

void IconFetch::onFetched()
{
    switch (m_fetch->failure()) {
    case CappedFetch::Failure::None:
        break;
    case CappedFetch::Failure::TooLarge:
        finish(IconOutcome::TooLarge);
        return;
    case CappedFetch::Failure::InvalidAddress:
    case CappedFetch::Failure::UnsupportedScheme:
        finish(IconOutcome::NotWebAddress); // a redirect elsewhere than the web
        return;
    case CappedFetch::Failure::NoAnswer:
    case CappedFetch::Failure::Interrupted:
        finish(IconOutcome::NoAnswer);
        return;
    }
    // An error answer may carry a body too; it is not decoded.
    if (m_fetch->status() < 200 || m_fetch->status() > 299) {
        finish(IconOutcome::ErrorStatus);
        return;
    }
    IconDecoder::Result decoded = IconDecoder::decode(m_fetch->body());
    m_image = std::move(decoded.image);
    finish(decoded.outcome);
}

void IconFetch::finish(IconOutcome outcome)
{
    m_outcome = outcome;
    if (m_fetch) {
        // This can run inside the fetch's own signal, so the deletion waits for the event loop. A
        // refused address has no fetch.
        m_fetch->deleteLater();
        m_fetch = nullptr;
    }
    Q_EMIT finished();
}
