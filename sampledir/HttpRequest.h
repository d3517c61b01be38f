#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// One request head as the server reads it.
class HttpRequest
{
public:
    // The head up to (not including) the blank line; nullopt when the
    // request line is not "METHOD TARGET HTTP/x.y".
    static std::optional<HttpRequest> parse(const QByteArray &head);

    // Where the head of a request ends in the bytes received so far
    // (just past the blank line), or -1.
    static qsizetype headEnd(const QByteArray &received);

    const QByteArray &method() const { return m_method; }
    const QByteArray &target() const { return m_target; } // as sent: path?query
    const QByteArray &path() const { return m_path; }      // not decoded
    QByteArray header(const QByteArray &name) const { return m_headers.value(name.toLower()); }

    bool hasQueryItem(const QString &key) const;
    // Percent-decoded as UTF-8 ("+" stays "+"); the first item of that key.
    QString queryValue(const QString &key) const;
    int queryInt(const QString &key, int fallback) const;

private:
    QByteArray m_method;
    QByteArray m_target;
    QByteArray m_path;
    QList<QPair<QString, QString>> m_query;
    QHash<QByteArray, QByteArray> m_headers;
};
