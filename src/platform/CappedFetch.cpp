/*
 * Runs one GET and hands its body out in chunks under a size cap. start() checks the address and
 * sends the request, onMetaDataChanged() records the status and headers of the real answer, and
 * readAvailable() passes the bytes on. Nothing is read for good until m_status is set. Failures
 * and normal endings meet in report(), which sets m_reported, lets go of the reply and queues
 * finished().
 */
#include "CappedFetch.h"

#include "Format.h"
#include "HttpHead.h"
#include "Localisation.h"
#include "Network.h"
#include "WebAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

// The statuses the gateway's redirect policy follows.
bool isFollowedRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

QString sizeText(qint64 bytes)
{
    // Whole units, rounded down: 1572864 bytes, one and a half MB, reads "1 MB".
    return bytes >= 1024 * 1024 ? Format::format(L("%d MB"), int(bytes / (1024 * 1024)))
                                : Format::format(L("%d kB"), int(bytes / 1024));
}

} // namespace

CappedFetch::CappedFetch(const QUrl &url, qint64 maxBytes, QObject *parent)
    : QObject(parent), m_url(url), m_maxBytes(maxBytes),
      m_transferTimeoutMs(Network::kTransferTimeoutMs)
{
}

CappedFetch::~CappedFetch()
{
    dropReply();
}

QByteArray CappedFetch::header(const QByteArray &name) const
{
    return HttpHead::value(m_headers, name);
}

void CappedFetch::start()
{
    if (!m_url.isValid() || m_url.isRelative()) {
        fail(Failure::InvalidAddress, L("This is not a valid address."));
        return;
    }
    if (!WebAddress::isFetchable(m_url)) {
        fail(Failure::UnsupportedScheme, L("Only http and https addresses are opened."));
        return;
    }
    QNetworkRequest request = Network::request(WebAddress::asHttp(m_url));
    request.setTransferTimeout(m_transferTimeoutMs);
    // Set after the gateway has built the request, so a header given here replaces one of the same
    // name.
    for (const auto &[name, value] : std::as_const(m_requestHeaders))
        request.setRawHeader(name, value);
    m_reply = Network::pooledManager(m_managerSlot).get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &CappedFetch::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &CappedFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &CappedFetch::onFinished);
}

void CappedFetch::finishNow()
{
    if (m_reported)
        return;
    readAvailable();
    report();
}

void CappedFetch::onMetaDataChanged()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect the gateway follows is not the answer yet (nor is one it
    // refuses: that ends as an error). Qt names no target for the redirects
    // it follows itself, hence the status.
    if (!status.isValid() || m_status > 0 || isFollowedRedirect(status.toInt())
        || m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
        return;
    // Set once, for the first answer that is no redirect; from then on onReadyRead() lets bytes
    // through.
    m_status = status.toInt();
    m_finalUrl = m_reply->url();
    m_contentType = m_reply->rawHeader("Content-Type");
    m_headers = m_reply->rawHeaderPairs();
    // start() saw only the address asked for, so the one that answered is checked again.
    if (!WebAddress::isFetchable(m_finalUrl)) {
        fail(Failure::UnsupportedScheme, L("Only http and https addresses are opened."));
        return;
    }
    // A declared length over the cap ends the fetch before any of the body is read. Without one,
    // readAvailable() finds out by counting.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_maxBytes) {
        fail(Failure::TooLarge, Format::format(L("The answer is larger than %@."), sizeText(m_maxBytes)));
        return;
    }
    // A slot may delete this object or end the fetch, so alive is tested before any member. Bytes
    // that came before the status was recorded were passed over by onReadyRead() and are read now.
    const QPointer<CappedFetch> alive(this);
    Q_EMIT headersReceived();
    if (alive && !m_reported && m_reply && m_reply->bytesAvailable() > 0)
        onReadyRead();
}

bool CappedFetch::readAvailable()
{
    while (m_reply && m_reply->bytesAvailable() > 0) {
        // Asks for one byte more than still fits: with a cap of 100 and 90 received it reads up to
        // 11, and an eleventh proves the body too large. A body of exactly 100 passes.
        const QByteArray chunk = m_reply->read(qMin(kReadChunk, m_maxBytes - m_received + 1));
        if (chunk.isEmpty())
            break;
        if (m_received + chunk.size() > m_maxBytes) {
            fail(Failure::TooLarge, Format::format(L("The answer is larger than %@."), sizeText(m_maxBytes)));
            return false;
        }
        // Counted and kept before the signal, so a slot of received() finds this chunk already in
        // bytesReceived() and body().
        m_received += chunk.size();
        if (m_keepBody)
            m_body += chunk;
        const QPointer<CappedFetch> alive(this);
        Q_EMIT received(chunk);
        if (!alive || m_reported)
            return false;
    }
    return true;
}

void CappedFetch::onReadyRead()
{
    // Bytes come only after the headers: a redirect's own body is skipped.
    if (m_status == 0 || m_reported)
        return;
    readAvailable();
}

void CappedFetch::onFinished()
{
    if (m_reported)
        return;
    if (m_status == 0)
        onMetaDataChanged();
    // What is left is read before the error is looked at, so a broken transfer still hands out the
    // bytes that arrived.
    if (m_reported || !readAvailable())
        return;
    // Qt numbers connection and proxy errors below ContentAccessDenied (201). A 404 gives 203, so
    // with its status known it ends without a failure.
    const QNetworkReply::NetworkError error = m_reply->error();
    // An error status is still an answer; failures are those of the
    // connection or of the transfer itself.
    if (error != QNetworkReply::NoError && (error < QNetworkReply::ContentAccessDenied || m_status == 0)) {
        // The gateway's transfer timeout cancels the request.
        const QString why = error == QNetworkReply::OperationCanceledError
            ? L("The server did not answer in time.") : m_reply->errorString();
        fail(m_status == 0 ? Failure::NoAnswer : Failure::Interrupted, why);
        return;
    }
    report();
}

void CappedFetch::fail(Failure failure, const QString &why)
{
    if (m_reported)
        return;
    m_failure = failure;
    m_errorString = why;
    report();
}

void CappedFetch::report()
{
    m_reported = true;
    dropReply();
    // Queued, so finished() comes from the event loop even when start() itself fails, and is
    // dropped if this object is deleted first.
    QMetaObject::invokeMethod(this, &CappedFetch::finished, Qt::QueuedConnection);
}

void CappedFetch::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // abort() emits finished() at once, so the pointer is cleared and the signals cut before it.
    // The deletion waits because this may run inside one of the reply's own signals.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}
