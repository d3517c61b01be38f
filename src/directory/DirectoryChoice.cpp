/*
 * Decides which station directory to use and converts that choice to and from the text form used
 * in settings, environment and command line. current() goes through its sources in order, and the
 * first value that parse() accepts wins; one it rejects is passed over silently.
 */
#include "DirectoryChoice.h"

#include "BuildSettings.h"

#include <QSettings>
#include <QUrl>

namespace {

const QString kSettingsKey = QStringLiteral("directory");

// The program's own settings, also when tunora-cli reads the choice.
const QString kOrganization = QStringLiteral("Tunora");
const QString kProgram = QStringLiteral("Tunora");

} // namespace

std::optional<DirectoryChoice> DirectoryChoice::parse(const QString &value)
{
    const QString v = value.trimmed();
    // Keywords match in lower case only: "Icecast" falls through to the URL check and is rejected
    // for want of a host.
    if (v == QLatin1StringView("radio-browser"))
        return DirectoryChoice{Kind::RadioBrowser, {}};
    if (v == QLatin1StringView("icecast"))
        return DirectoryChoice{Kind::Icecast, {}};
    if (v == QLatin1StringView("sample"))
        return DirectoryChoice{Kind::Sample, {}};
    const QUrl url(v, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1StringView("http") && scheme != QLatin1StringView("https")))
        return std::nullopt;
    QString address = v;
    // Drops all trailing slashes, so "/radio" and "/radio//" give the same address. The rest keeps
    // the user's spelling.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return DirectoryChoice{Kind::Classic, address};
}

QString DirectoryChoice::toString() const
{
    // Each text has to be one that parse() reads back as the same kind, or a stored choice is lost
    // on the next start.
    switch (kind) {
    case Kind::RadioBrowser: return QStringLiteral("radio-browser");
    case Kind::Icecast: return QStringLiteral("icecast");
    case Kind::Sample: return QStringLiteral("sample");
    case Kind::Classic: return address;
    }
    return {};
}

DirectoryChoice DirectoryChoice::current(const QString &commandLineValue)
{
    // An unset variable yields an empty string, which parse() rejects, so the search moves on to
    // the stored choice and then the built-in address.
    for (const QString &value : {commandLineValue, qEnvironmentVariable("TUNORA_DIRECTORY"),
                                 qEnvironmentVariable("TUNORA_DIRECTORY_URL")}) {
        if (const auto choice = parse(value))
            return *choice;
    }
    if (const auto choice = stored())
        return *choice;
    if (const auto built = parse(QString::fromUtf8(BuildSettings::kDirectoryBaseURL)))
        return *built;
    return {};
}

std::optional<DirectoryChoice> DirectoryChoice::stored()
{
    // With nothing stored, the empty string makes this nullopt.
    return parse(QSettings(kOrganization, kProgram).value(kSettingsKey).toString());
}

void DirectoryChoice::store(const DirectoryChoice &choice)
{
    QSettings(kOrganization, kProgram).setValue(kSettingsKey, choice.toString());
}
