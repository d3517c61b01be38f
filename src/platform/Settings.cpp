/*
 * Works out addresses, version and folder anew at each call; only the directory set at run time is
 * remembered. For the update feed and the home page the environment beats the built-in value, and
 * without either they become paths under directoryBaseURL, so a later setDirectoryBaseURL moves
 * them too. The two Configured functions check the same two sources but leave out that fallback.
 */
#include "Settings.h"

#include "BuildSettings.h"

#include <QStandardPaths>

namespace {

// Empty means no choice has been made, so setting an empty address returns to the environment or
// the build.
QString g_directoryOverride;

// Paths are appended with their own leading slash, so "host//" must become "host" to avoid doubled
// slashes.
QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace

QString Settings::directoryBaseURL()
{
    // The directory the program chose (which took the environment into
    // account) wins, so that a switch in the window takes effect.
    if (!g_directoryOverride.isEmpty())
        return g_directoryOverride;
    const QString fromEnv = qEnvironmentVariable("TUNORA_DIRECTORY_URL");
    if (!fromEnv.isEmpty())
        return withoutTrailingSlash(fromEnv);
    return withoutTrailingSlash(QString::fromUtf8(BuildSettings::kDirectoryBaseURL));
}

void Settings::setDirectoryBaseURL(const QString &url)
{
    g_directoryOverride = withoutTrailingSlash(url);
}

QString Settings::updateFeedURL()
{
    const QString fromEnv = qEnvironmentVariable("TUNORA_UPDATE_FEED_URL");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString built = QString::fromUtf8(BuildSettings::kUpdateFeedURL);
    // Unset: the directory service publishes the feed too.
    return built.isEmpty() ? directoryBaseURL() + QStringLiteral("/tunora/updates.xml") : built;
}

bool Settings::updateFeedConfigured()
{
    // A variable that is set but empty counts as unset, just as in updateFeedURL.
    return !qEnvironmentVariableIsEmpty("TUNORA_UPDATE_FEED_URL")
        || BuildSettings::kUpdateFeedURL[0] != '\0';
}

QString Settings::homePageURL()
{
    const QString fromEnv = qEnvironmentVariable("TUNORA_HOME_PAGE_URL");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString built = QString::fromUtf8(BuildSettings::kHomePageURL);
    return built.isEmpty() ? directoryBaseURL() + QStringLiteral("/tunora/") : built;
}

bool Settings::homePageConfigured()
{
    return !qEnvironmentVariableIsEmpty("TUNORA_HOME_PAGE_URL") || BuildSettings::kHomePageURL[0] != '\0';
}

QString Settings::donationBaseURL()
{
    return QString::fromUtf8(BuildSettings::kDonationBaseURL);
}

QString Settings::donationAccount()
{
    return QString::fromUtf8(BuildSettings::kDonationAccount);
}

QString Settings::applicationVersion()
{
    return QString::fromUtf8(BuildSettings::kVersion);
}

QString Settings::recordingsFolder()
{
    // Only composes the path; the folder is not created here.
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation)
        + QStringLiteral("/Tunora");
}
