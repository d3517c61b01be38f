/*
 * Connects the HTML directory's two parsers to the DirectorySource interface. Front-page loads use
 * a fresh InterfaceParser each time, whose results are copied into members before it is dropped.
 * Genre lists and searches share one long-lived ShoutParser, which keeps the stations itself;
 * stations() asks it anew on each call. Both report back through the delegate methods, which turn
 * their outcomes into signals.
 */
#include "ClassicDirectorySource.h"

#include "Format.h"
#include "InterfaceParser.h"
#include "Localisation.h"
#include "NSStringEx.h"
#include "Settings.h"
#include "ShoutParser.h"

#include <QLocale>

namespace {

// The page's figure ("1,629,529") in the user's own way of writing numbers;
// anything that is not a plain figure is shown as the page has it.
QString localisedFigure(const QString &figure)
{
    QString digits = figure.trimmed();
    digits.remove(QLatin1Char(','));
    bool ok = false;
    // "1,629,529" becomes 1629529, which a German locale writes as "1.629.529". An empty or
    // non-numeric figure fails here and is returned unchanged.
    const qlonglong value = digits.toLongLong(&ok);
    return ok ? QLocale().toString(value) : figure;
}

} // namespace

ClassicDirectorySource::ClassicDirectorySource(const QString &name, QObject *parent)
    : DirectorySource(parent), m_name(name),
      m_shoutParser(std::make_unique<ShoutParser>(this))
{
    m_shoutParser->setDelegate(this);
}

// Defined here because the unique_ptr members need the complete parser types, which the header
// only forward-declares.
ClassicDirectorySource::~ClassicDirectorySource() = default;

void ClassicDirectorySource::loadFrontPage()
{
    m_interfaceBuilder = std::make_unique<InterfaceParser>();
    // Set before the parser starts, since its results arrive only through the delegate.
    m_interfaceBuilder->setDelegate(this);
    m_interfaceBuilder->generateInterface();
}

void ClassicDirectorySource::interfaceParserDidFinish(InterfaceParser *parser)
{
    m_quickGenres = parser->quickGenres();
    m_genres = parser->allGenres();
    m_audience = Format::format(L("Listeners: %@\t -\tServers: %@"),
                                localisedFigure(parser->listeners()),
                                localisedFigure(parser->servers()));
    // These keep the page's own spelling, unlike the localised m_audience, and stay empty when the
    // page gave neither figure.
    m_audienceFigures.clear();
    if (!parser->listeners().isEmpty() || !parser->servers().isEmpty())
        m_audienceFigures = {{QStringLiteral("listeners"), parser->listeners()},
                             {QStringLiteral("servers"), parser->servers()}};
    // Dropped before the signal, so a slot that calls loadFrontPage() again does not lose its new
    // parser. Nothing may use `parser` from here on.
    m_interfaceBuilder.reset(); // it has done its work
    Q_EMIT frontPageReady();
}

// Genres and audience from an earlier successful load are left as they were.
void ClassicDirectorySource::interfaceParserDidFail(InterfaceParser *, const QString &reason)
{
    m_interfaceBuilder.reset();
    Q_EMIT frontPageFailed(reason);
}

void ClassicDirectorySource::listGenre(const QString &genre)
{
    // Stored as well as passed on, because the parser can also read it back through genre(). A
    // search leaves it alone.
    m_genre = NSStringEx::validGenre(genre);
    m_shoutParser->gatherDirectoryForGenre(m_genre);
}

void ClassicDirectorySource::search(const QString &text)
{
    m_shoutParser->searchFor(text);
}

std::optional<QList<DirectoryEntry>> ClassicDirectorySource::stations() const
{
    return m_shoutParser->directorySortedByListeners();
}

void ClassicDirectorySource::setProgressFieldTitle(const QString &title)
{
    Q_EMIT progress(title);
}

void ClassicDirectorySource::shoutParserDidFinish(ShoutParser *)
{
    Q_EMIT listReady();
}

void ClassicDirectorySource::shoutParserDidFail(ShoutParser *, const QString &reason)
{
    Q_EMIT listFailed(reason);
}

QString ClassicDirectorySource::keptName() const
{
    // Contains the base URL, so two classic directories at different addresses get different
    // names.
    return QStringLiteral("classic ") + Settings::directoryBaseURL();
}

QString ClassicDirectorySource::addressBase() const
{
    return Settings::directoryBaseURL();
}
