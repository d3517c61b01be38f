#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

// The head of an HTTP message (a request, or an answer, ICY's included), as
// the stream connections and the tap read it.
namespace HttpHead {

using Fields = QList<QPair<QByteArray, QByteArray>>;

// The head's length up to and with its blank line: CRLF CRLF, or LF LF as
// some stream servers write it, whichever comes first; -1 until it has come.
qsizetype length(QByteArrayView bytes);
// The head's lines, line ends taken off; the first is the request or status line.
QList<QByteArray> lines(QByteArrayView head);
// The "Name: value" fields of the lines after the first, blanks trimmed;
// lines without a name are passed over.
Fields fields(const QList<QByteArray> &lines);
// The first field of this name, in any case; empty when there is none.
QByteArray value(const Fields &fields, QByteArrayView name);

} // namespace HttpHead
