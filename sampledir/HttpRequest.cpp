/*
 * Turns the raw bytes of a request head into method, target, path, query items and headers.
 * headEnd finds where the head stops, parse fills a new object from those bytes, and the lookups
 * just read it.
 */
#include "HttpRequest.h"

namespace {

QString decoded(const QByteArray &part)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

} // namespace

qsizetype HttpRequest::headEnd(const QByteArray &received)
{
    const qsizetype crlf = received.indexOf("\r\n\r\n");
    const qsizetype lf = received.indexOf("\n\n");
    // The earlier blank line wins, so a "\n\n" inside a body cannot move the end of a CRLF head.
    if (crlf >= 0 && (lf < 0 || crlf < lf))
        return crlf + 4;
    return lf >= 0 ? lf + 2 : -1;
}

std::optional<HttpRequest> HttpRequest::parse(const QByteArray &head)
{
    // Splitting at LF leaves a CR on CRLF lines; the trimmed() calls below take it off.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
    if (words.size() != 3 || !words.at(2).startsWith("HTTP/") || !words.at(1).startsWith('/'))
        return std::nullopt;

    HttpRequest r;
    r.m_method = words.at(0);
    r.m_target = words.at(1);
    const qsizetype question = r.m_target.indexOf('?');
    r.m_path = question < 0 ? r.m_target : r.m_target.left(question);
    if (question >= 0) {
        const QList<QByteArray> items = r.m_target.mid(question + 1).split('&');
        for (const QByteArray &item : items) {
            if (item.isEmpty())
                continue;
            const qsizetype eq = item.indexOf('=');
            // Decoding comes after the split, so "a=b%3Dc" gives "a" and "b=c". An item without
            // "=" is kept with a null value.
            r.m_query.append({decoded(eq < 0 ? item : item.left(eq)), eq < 0 ? QString() : decoded(item.mid(eq + 1))});
        }
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // A repeated header replaces the one before it.
        if (colon > 0)
            r.m_headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return r;
}

bool HttpRequest::hasQueryItem(const QString &key) const
{
    for (const auto &item : m_query) {
        if (item.first == key)
            return true;
    }
    return false;
}

QString HttpRequest::queryValue(const QString &key) const
{
    for (const auto &item : m_query) {
        if (item.first == key)
            return item.second;
    }
    return QString();
}

int HttpRequest::queryInt(const QString &key, int fallback) const
{
    bool ok = false;
    // A missing key gives an empty text, which fails toInt and yields the fallback.
    const int value = queryValue(key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}
