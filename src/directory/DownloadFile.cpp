/*
 * Streams the body of a CappedFetch into a newly created temporary file, then reports the outcome
 * once. The headers create the file, each chunk is appended to it, and the fetch's finished signal
 * settles the result. The callbacks share m_writeError: a disk error is stored there and the fetch
 * is ended with finishNow(), so that onFinished() reports the disk error and not the fetch's own
 * outcome. The path and descriptor mark what still has to be closed or removed, by finish() or by
 * the destructor.
 */
#include "DownloadFile.h"

#include "DownloadFileDelegate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {
constexpr qsizetype kMaxNameBytes = 255; // NAME_MAX on Linux file systems
}

DownloadFile::DownloadFile(const QUrl &url, qint64 maxBytes, int managerSlot)
    : QObject(QCoreApplication::instance()), m_url(url.toString(QUrl::FullyEncoded))
{
    m_download = new CappedFetch(url, maxBytes, this);
    m_download->setKeepBody(false); // the body goes to the file as it arrives
    m_download->setManagerSlot(managerSlot);
    connect(m_download, &CappedFetch::headersReceived, this, &DownloadFile::onHeadersReceived);
    connect(m_download, &CappedFetch::received, this, &DownloadFile::onReceived);
    connect(m_download, &CappedFetch::finished, this, &DownloadFile::onFinished);
    // Started last, when the limits and the connections are in place, so that no signal can come
    // before its handler.
    m_download->start();
}

DownloadFile::~DownloadFile()
{
    // After finish() the descriptor is -1, so this closes just that of a transfer cut short.
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_filepath.isEmpty()) {
        QDir::setCurrent(QFileInfo(m_filepath).absolutePath());
        QFile::remove(m_filepath);
    }
}

void DownloadFile::setDelegate(DownloadFileDelegate *delegate, std::shared_ptr<void> keepAlive)
{
    m_delegate = delegate;
    m_keepAlive = std::move(keepAlive);
}

QString DownloadFile::temporaryFolder()
{
    return QDir::tempPath();
}

// Separators and control characters become underscores, then leading dots go, so the result is
// neither a path nor a hidden file: "../a/b.pls" becomes ".._a_b.pls" and then "_a_b.pls".
QString DownloadFile::safeFileName(const QString &suggested)
{
    QString name;
    for (const QChar c : suggested) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            name.append(QLatin1Char('_'));
        else
            name.append(c);
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Measured in UTF-8 bytes, as file systems count them: 150 two-byte letters take 300 bytes and
    // are cut to 100 letters.
    while (name.toUtf8().size() > 200) // room for the collision suffixes
        name.chop(1);
    // A suggestion of nothing but dots or blanks ends up empty here.
    if (name.isEmpty())
        name = QStringLiteral("download");
    return name;
}

QString DownloadFile::decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // The byte-order mark tells the decoder which order to use, and is itself left out of the
    // text.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for more input, so such bytes go on to the single-byte decoding below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Whether Qt knows this encoding depends on how it was built; Latin-1, which maps every byte,
    // stands in when it does not.
    QStringDecoder latin("windows-1252");
    if (latin.isValid())
        return latin.decode(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray DownloadFile::contentsData() const
{
    if (m_filepath.isEmpty())
        return {};
    QFile file(m_filepath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // Reading an empty file may give a null array. Null is kept for "no readable file", so an
    // empty one is turned into an array that is empty but not null.
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

QString DownloadFile::contentsString() const
{
    const QByteArray bytes = contentsData();
    if (bytes.isNull())
        return {};
    QString text = decodeText(bytes);
    if (text.isNull())
        text = QLatin1StringView("");
    return text;
}

// The server's Content-Disposition comes first, then the last part of the address. From
// attachment; filename="a.pls"; size=3 the text after "filename=" (9 characters) is cut at the
// semicolon and loses its quotes, leaving a.pls. The result is still raw and has to pass through
// safeFileName().
QString DownloadFile::suggestedFilename() const
{
    const QString disposition = QString::fromUtf8(m_download->header("Content-Disposition"));
    const qsizetype at = disposition.indexOf(QLatin1StringView("filename="));
    if (at >= 0) {
        QString name = disposition.mid(at + 9).section(QLatin1Char(';'), 0, 0).trimmed();
        if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        if (!name.isEmpty())
            return name;
    }
    const QString fromUrl = QUrl(m_url).fileName();
    return fromUrl.isEmpty() ? QStringLiteral("index.html") : fromUrl;
}

bool DownloadFile::decideDestination(const QString &suggested)
{
    // Exclusive creation, never through a link: another file at a candidate
    // path moves us to the next one, "-1", then "-1-2", and so on.
    const QString name = safeFileName(suggested);
    const QDir folder(temporaryFolder());
    QString candidate = name;
    for (int n = 1; n < 10000; ++n) {
        const QByteArray path = QFile::encodeName(folder.filePath(candidate));
        // The file is readable and writable by its owner alone, and the descriptor is not passed
        // on to programs started meanwhile.
        const int fd = ::open(path.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_fd = fd;
            m_filepath = folder.filePath(candidate);
            return true;
        }
        // Any other error, such as a full disk or a missing folder, would meet the next candidate
        // too, so the search stops with its reason.
        if (errno != EEXIST) {
            m_writeError = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        // Suffixes pile up ("-1-2-3..."); with many transfers of one name at
        // once that outgrows the longest file name, so go on with one suffix.
        const QString next = candidate + QStringLiteral("-%1").arg(n);
        // The limit is checked on the encoded bytes. The fallback always fits, since name has at
        // most 200 bytes and the suffix at most 5 ("-9999").
        candidate = QFile::encodeName(next).size() <= kMaxNameBytes
            ? next : name + QStringLiteral("-%1").arg(n);
    }
    m_writeError = tr("No free temporary file name");
    return false;
}

void DownloadFile::onHeadersReceived()
{
    // The file is made once the server has answered, not for a failed connection.
    if (m_filepath.isEmpty() && m_writeError.isEmpty() && !decideDestination(suggestedFilename()))
        m_download->finishNow(); // reported as failed from the fetch's own report
}

void DownloadFile::onReceived(const QByteArray &chunk)
{
    if (!write(chunk))
        m_download->finishNow();
}

// Writes the whole chunk or fails. One call may take just part of it, so the loop moves on by what
// was taken: 10 of 16 bytes leaves 6 for the next round. An interrupted call is simply repeated.
bool DownloadFile::write(const QByteArray &chunk)
{
    if (m_fd < 0) {
        // A reason left by decideDestination() is more exact, so it is kept.
        if (m_writeError.isEmpty())
            m_writeError = tr("No temporary file");
        return false;
    }
    const char *data = chunk.constData();
    qsizetype left = chunk.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_writeError = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

void DownloadFile::onFinished()
{
    // The order matters: a disk error comes first because it is what made us end the fetch.
    if (!m_writeError.isEmpty())
        finish(false, m_writeError);
    else if (m_download->failure() != CappedFetch::Failure::None)
        finish(false, m_download->errorString());
    else if (m_filepath.isEmpty() && !decideDestination(suggestedFilename()))
        finish(false, m_writeError); // an answer without a body still makes its file
    else
        finish(true, QString());
}

void DownloadFile::removeFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // The destructor looks at the descriptor and the path again. Resetting both keeps it from
        // closing a number that may since belong to another file, or removing a file that has
        // taken the same name.
        m_fd = -1;
    }
    if (!m_filepath.isEmpty()) {
        QFile::remove(m_filepath);
        m_filepath.clear();
    }
}

void DownloadFile::finish(bool ok, const QString &error)
{
    if (m_reported)
        return;
    m_reported = true;
    // Closed before the callback, which opens the file anew by its path to read it.
    if (ok)
        ::close(std::exchange(m_fd, -1));
    else
        removeFile(); // a failed download leaves nothing behind
    // Deletion waits for the event loop, so the object and its file are still there during the
    // callback below.
    deleteLater();
    // Hold what keeps the delegate alive until the callback has returned.
    const std::shared_ptr<void> keepAlive = std::move(m_keepAlive);
    DownloadFileDelegate *delegate = m_delegate;
    if (!delegate)
        return;
    if (ok)
        delegate->downloadFileDidFinish(this);
    else
        delegate->downloadFileDidFailWithError(this, error);
}
