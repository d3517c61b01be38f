/*
 * Finds the end of an HTTP request head and reads from it the method, the target and the wish for
 * ICY metadata; headLength() must have found the end before parse() is given the head.
 */
#include "TapRequest.h"

#include <QList>

qsizetype TapRequest::headLength(QByteArrayView bytes)
{
    const qsizetype crlf = bytes.indexOf("\r\n\r\n");
    const qsizetype lf = bytes.indexOf("\n\n");
    // The earlier empty line wins: in "GET / HTTP/1.0\n\n" it starts at 14, so the length is 16.
    if (lf >= 0 && (crlf < 0 || lf < crlf))
        return lf + 2;
    return crlf >= 0 ? crlf + 4 : -1;
}

std::optional<TapRequest> TapRequest::parse(QByteArrayView head)
{
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    const QList<QByteArray> words = lines.constFirst().trimmed().split(' ');
    // Two blanks in a row make an extra empty word, so such a line is refused.
    if (words.size() != 3 || words.at(0).isEmpty() || !words.at(1).startsWith('/')
        || !words.at(2).startsWith("HTTP/"))
        return std::nullopt;
    TapRequest request;
    request.method = words.at(0);
    request.target = words.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.first(colon).trimmed().compare("Icy-MetaData", Qt::CaseInsensitive) == 0)
            request.icyMetadata = line.sliced(colon + 1).trimmed() == "1";
    }
    return request;
}
