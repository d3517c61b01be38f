#pragma once

#include <QString>
#include <QStringList>

// Fills a format in the program's string-table style: "%@" takes a text,
// "%d" a decimal integer, "%%" is a percent sign. Arguments are used in order;
// a missing one leaves its placeholder empty.
namespace Format {
QString apply(const QString &format, const QStringList &arguments);

inline QString toArgument(const QString &s) { return s; }
inline QString toArgument(int n) { return QString::number(n); }
inline QString toArgument(qint64 n) { return QString::number(n); }

template <typename... Args>
QString format(const QString &format, const Args &...args)
{
    return apply(format, QStringList{toArgument(args)...});
}
}
