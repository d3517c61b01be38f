#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

// Walks markup as playlists and pages in the wild write it: tags in any
// letter case, unescaped "&", unquoted or missing attribute values,
// unclosed elements. Never fails; what is not a tag is text. XSPF and ASX
// files are read with it, and it tells a web page by its first element.
class MarkupScanner
{
public:
    enum class Token {
        Text,        // text between tags (CDATA included), see text()
        StartTag,    // see name(), attribute(), isSelfClosing()
        EndTag,      // see name()
        Declaration, // "<!DOCTYPE ...>" and the like; text() holds what follows "<!"
        End,
    };

    explicit MarkupScanner(QStringView markup) : m_markup(markup) {}

    Token next();

    // Of the last tag: its name in lower case, without a namespace prefix.
    const QString &name() const { return m_name; }
    bool isSelfClosing() const { return m_selfClosing; }
    // Of the last start tag: the value of an attribute named in any letter
    // case (the first of that name), entities decoded; empty when absent.
    QString attribute(QStringView name) const;
    // Of the last text or declaration: entities decoded (CDATA as it is).
    const QString &text() const { return m_text; }

    // "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#N;" and "&#xN;";
    // anything else stays as it is.
    static QString decodeEntities(QStringView text);

private:
    void readTag(qsizetype nameStart, bool closing);
    qsizetype skipSpace(qsizetype at) const;

    QStringView m_markup;
    qsizetype m_pos = 0;
    QString m_name;
    QString m_text;
    bool m_selfClosing = false;
    QList<QPair<QString, QString>> m_attributes; // names in lower case
};
