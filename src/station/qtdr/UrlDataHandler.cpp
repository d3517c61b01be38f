/*
 * Fetches a URL as one forward-only transfer and serves queued reads from it. The order is
 * setDataRef(), openForRead(), then getFileSize() and readAsync(), with closeForRead() at the end.
 * readAsync() only queues; serve() does the work, run through later() and by the reply's signals,
 * and passes results to completeLater(). m_position ties these together: bytes before it have left
 * the transfer and cannot be read again.
 */
#include "UrlDataHandler.h"

#include "MemoryManager.h"
#include "Network.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstring>
#include <limits>

namespace MediaPlatform {

namespace {

// Bounds what the transfer holds ahead of the reads.
constexpr qint64 kReadAhead = 256 * 1024;

} // namespace

UrlDataHandler::~UrlDataHandler()
{
    dropReply();
}

ComponentError UrlDataHandler::setDataRef(MemHandle dataRef)
{
    const MemSize size = GetHandleSize(dataRef);
    // The terminator has to lie within the block, since the conversion below reads up to it. Two
    // bytes are the least that hold a character and its NUL.
    if (!dataRef || size < 2 || std::memchr(*dataRef, '\0', size_t(size)) == nullptr)
        return kErrBadDataRef;
    const QUrl url(QString::fromUtf8(*dataRef), QUrl::StrictMode);
    const QString scheme = url.scheme();
    // QUrl gives the scheme in lower case, so "HTTP" passes too. m_url is set only after the
    // checks, so a refused reference leaves the earlier one in place.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"file"))
        return kErrBadDataRef;
    m_url = url;
    return kErrNone;
}

ComponentError UrlDataHandler::openForRead()
{
    if (m_url.isEmpty())
        return kErrBadDataRef;
    // Opening again while open keeps the running transfer and its position.
    if (m_reply)
        return kErrNone;
    QNetworkRequest request = Network::request(m_url);
    // The bytes as stored, so that the announced length is the length read.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = Network::manager().get(request);
    m_reply->setReadBufferSize(kReadAhead);
    m_position = 0;
    connect(m_reply, &QNetworkReply::readyRead, this, &UrlDataHandler::serve);
    connect(m_reply, &QNetworkReply::finished, this, &UrlDataHandler::serve);
    return kErrNone;
}

ComponentError UrlDataHandler::closeForRead()
{
    if (!m_reply)
        return kErrNotOpen;
    dropReply();
    return kErrNone;
}

// Queued reads are forgotten without their completions being called, so a caller that closes early
// must not wait for them.
void UrlDataHandler::dropReply()
{
    m_pending.clear();
    if (!m_reply)
        return;
    // Disconnected first, because abort() can emit finished(), which would lead back into serve().
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

bool UrlDataHandler::headersKnown() const
{
    // A file URL has no HTTP status, and neither has a transfer that failed before an answer; for
    // those only the end of the transfer settles the matter.
    return m_reply->isFinished() || m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

ComponentError UrlDataHandler::answerError() const
{
    // Once the headers are in, only they say whether the resource is there;
    // a transfer cut later is the concern of the reads.
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        if (code >= 200 && code <= 299)
            return kErrNone;
        return code == 404 || code == 410 ? kErrFileNotFound : kErrNetwork;
    }
    return transferError();
}

ComponentError UrlDataHandler::transferError() const
{
    switch (m_reply->error()) {
    case QNetworkReply::NoError: return kErrNone;
    case QNetworkReply::ContentNotFoundError: return kErrFileNotFound;
    case QNetworkReply::ContentAccessDenied: return kErrPermission;
    default: return kErrNetwork;
    }
}

ComponentError UrlDataHandler::getFileSize(std::int32_t *size)
{
    if (!m_reply)
        return kErrNotOpen;
    if (!headersKnown()) {
        QEventLoop loop;
        connect(m_reply, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
        connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Tested again after each wake-up, as metaDataChanged alone does not prove that a status
        // is there.
        while (!headersKnown())
            loop.exec();
    }
    if (const ComponentError error = answerError())
        return error;

    // Without an announced length (a live stream, say) the size cannot be
    // known short of reading it all, which may never end.
    const QVariant header = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!header.isValid())
        return kErrSizeUnknown;
    const qint64 length = header.toLongLong();
    // The size goes out as a signed 32-bit number: 2147483647 still fits, one more gives
    // kErrFileTooBig.
    if (length < 0 || length > std::numeric_limits<std::int32_t>::max())
        return kErrFileTooBig;
    *size = std::int32_t(length);
    return kErrNone;
}

ComponentError UrlDataHandler::readAsync(MemPtr buffer, std::uint32_t size, std::int64_t offset,
                                         DataHandlerCompletion completion, CallerData refCon)
{
    if (!m_reply)
        return kErrNotOpen;
    m_pending.push_back({buffer, size, offset, completion, refCon});
    return later([this] { serve(); });
}

// Takes reads strictly in queue order, so one that has to wait holds up those behind it. From
// position 0, a read of 100 bytes at offset 500 first skips 500 and leaves the position at 600; a
// later read at 550 then fails with kErrParameter.
void UrlDataHandler::serve()
{
    while (m_reply && !m_pending.empty()) {
        const PendingRead read = m_pending.front();
        ComponentError error = kErrNone;
        if (read.offset < m_position) {
            error = kErrParameter; // the transfer has gone past it
        } else {
            // skip() may pass over fewer bytes than asked; the rest is skipped when serve() runs
            // again.
            if (read.offset > m_position)
                m_position += m_reply->skip(read.offset - m_position);
            if (m_position == read.offset && m_reply->bytesAvailable() >= qint64(read.size)) {
                m_position += m_reply->read(read.buffer, read.size);
            } else if (m_reply->isFinished()) {
                // Reached when the ended transfer cannot fill the read. A transfer without an
                // error of its own was simply too short, hence kErrEndOfFile.
                error = transferError();
                if (error == kErrNone)
                    error = kErrEndOfFile;
            } else {
                return; // more is on its way
            }
        }
        m_pending.pop_front();
        completeLater(read.completion, read.buffer, read.refCon, error);
    }
}

} // namespace MediaPlatform
