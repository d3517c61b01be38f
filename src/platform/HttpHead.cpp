/*
 * Takes the head of an HTTP message apart: where it ends, its lines, its fields, and a field's
 * value by name.
 */
#include "HttpHead.h"

namespace HttpHead {

qsizetype length(QByteArrayView bytes)
{
    const qsizetype crlf = bytes.indexOf("\r\n\r\n");
    const qsizetype lf = bytes.indexOf("\n\n");
    // The earlier blank line ends the head: "A\n\nB\r\n\r\n" gives 3. -1 means no end was found.
    if (lf >= 0 && (crlf < 0 || lf < crlf))
        return lf + 2;
    return crlf >= 0 ? crlf + 4 : -1;
}

QList<QByteArray> lines(QByteArrayView head)
{
    QList<QByteArray> result = head.toByteArray().split('\n');
    for (QByteArray &line : result)
        line = line.trimmed();
    while (!result.isEmpty() && result.constLast().isEmpty())
        result.removeLast();
    return result;
}

Fields fields(const QList<QByteArray> &lines)
{
    Fields result;
    // Starts at 1 to pass over the status or request line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            result.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return result;
}

QByteArray value(const Fields &fields, QByteArrayView name)
{
    // The first of several fields with the same name wins.
    for (const auto &[key, value] : fields) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace HttpHead
