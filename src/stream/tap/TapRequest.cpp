/*
 * Reads the first line and the fields of a request head into a TapRequest, giving nothing when
 * that line is not three words shaped like an HTTP request line.
 */
#include "TapRequest.h"

#include "HttpHead.h"

#include <QList>

std::optional<TapRequest> TapRequest::parse(QByteArrayView head)
{
    const QList<QByteArray> lines = HttpHead::lines(head);
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> words = lines.constFirst().split(' ');
    if (words.size() != 3 || words.at(0).isEmpty() || !words.at(1).startsWith('/')
        || !words.at(2).startsWith("HTTP/"))
        return std::nullopt;
    TapRequest request;
    request.method = words.at(0);
    request.target = words.at(1);
    const QByteArray recorderSuffix = QByteArray("?") + kRecorderQuery;
    request.recorder = request.target.endsWith(recorderSuffix);
    // "/a?recorder" gives the station "/a"; "/a?recorder&x" is kept whole and marks no recorder,
    // as only the exact ending counts.
    request.station = request.recorder ? request.target.chopped(recorderSuffix.size()) : request.target;
    request.icyMetadata = HttpHead::value(HttpHead::fields(lines), "Icy-MetaData") == "1";
    return request;
}
