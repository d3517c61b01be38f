#pragma once

#include <QByteArray>
#include <QString>

class Catalogue;

// Renders the directory's front page and result pages from the catalogue,
// in the line layout the program's page parsers read.
class DirectoryPages
{
public:
    struct Query
    {
        QString genre;  // sgenre=, percent-decoded
        QString search; // s=, percent-decoded; wins over the genre when not empty
        int numresult = 100;
        int startat = 0;
    };

    explicit DirectoryPages(const Catalogue &catalogue) : m_catalogue(catalogue) {}

    QByteArray frontPage() const;
    QByteArray resultPage(const Query &query) const;

    // "<", ">" and "&" as entities; nothing else changes.
    static QString escapeHtml(const QString &text);

private:
    const Catalogue &m_catalogue;
};
