#pragma once

#include "DirectorySource.h"
#include "InterfaceParserDelegate.h"
#include "ShoutParserDelegate.h"
#include "ShoutParserHost.h"

#include <memory>

class InterfaceParser;
class ShoutParser;

// The classic HTML directory (the bundled sample serves the same pages):
// the front-page parser and the directory-page parser behind the source
// interface, with their behaviour as it was. The source is the parsers'
// delegate and the directory-page parser's host.
class ClassicDirectorySource : public DirectorySource,
                               public InterfaceParserDelegate,
                               public ShoutParserDelegate,
                               public ShoutParserHost
{
    Q_OBJECT
public:
    // name: how menus and the window title call it.
    explicit ClassicDirectorySource(const QString &name, QObject *parent = nullptr);
    ~ClassicDirectorySource() override;

    QString displayName() const override { return m_name; }
    void loadFrontPage() override;
    QStringList quickGenres() const override { return m_quickGenres; }
    QList<GenreNode> genres() const override { return m_genres; }
    QString audience() const override { return m_audience; }
    QList<QPair<QString, QString>> audienceFigures() const override { return m_audienceFigures; }
    void listGenre(const QString &genre) override;
    void search(const QString &text) override;
    std::optional<QList<DirectoryEntry>> stations() const override;
    bool servesUpdates() const override { return true; }
    QString keptName() const override;
    QString addressBase() const override;

    // ShoutParserHost: the genre query last asked for (mapped for the
    // directory), and the parser's page counter.
    QString genre() const override { return m_genre; }
    void setProgressFieldTitle(const QString &title) override;

    void interfaceParserDidFinish(InterfaceParser *parser) override;
    void interfaceParserDidFail(InterfaceParser *parser, const QString &reason) override;
    void shoutParserDidFinish(ShoutParser *parser) override;
    void shoutParserDidFail(ShoutParser *parser, const QString &reason) override;

    // The parsers, for tests: the front-page parser until it has reported.
    ShoutParser *shoutParser() const { return m_shoutParser.get(); }
    InterfaceParser *interfaceBuilder() const { return m_interfaceBuilder.get(); }

private:
    QString m_name;
    QString m_genre;
    std::unique_ptr<ShoutParser> m_shoutParser;
    std::unique_ptr<InterfaceParser> m_interfaceBuilder;
    QStringList m_quickGenres;
    QList<GenreNode> m_genres;
    QString m_audience;
    QList<QPair<QString, QString>> m_audienceFigures;
};
