/*
 * Reads and writes the listener's choices through a QSettings made anew for each call, so the
 * application's organisation and name must be set before the first one. Nothing is cached here: a
 * getter sees what the last setter stored. Values with a limited range are checked on reading as
 * well as on writing, because the stored settings can be edited outside the program.
 */
#include "UserPreferences.h"

#include <QSettings>

#include <algorithm>

namespace {
// These names are the stored format: after a rename, the saved value is no longer found and the
// default applies.
constexpr char kNotificationsKey[] = "desktop/notifications";
constexpr char kAudioOutputKey[] = "player/audioOutput";
constexpr char kVolumeKey[] = "player/volume";
constexpr char kKeepTryingKey[] = "stream/keepTrying";
constexpr char kSongsPlayingNowKey[] = "stations/songsPlayingNow";
} // namespace

namespace UserPreferences {

bool notificationsEnabled()
{
    return QSettings().value(QLatin1StringView(kNotificationsKey), true).toBool();
}

void setNotificationsEnabled(bool enabled)
{
    QSettings().setValue(QLatin1StringView(kNotificationsKey), enabled);
}

QString audioOutput()
{
    // Only a known driver name: the setting becomes a player option.
    const QString stored = QSettings().value(QLatin1StringView(kAudioOutputKey)).toString();
    return audioOutputs().contains(stored) ? stored : QString();
}

void setAudioOutput(const QString &output)
{
    QSettings settings;
    // An unknown or empty name removes the key, which leaves the choice to the player.
    if (audioOutputs().contains(output))
        settings.setValue(QLatin1StringView(kAudioOutputKey), output);
    else
        settings.remove(QLatin1StringView(kAudioOutputKey));
}

QStringList audioOutputs()
{
    // Also the list that stored names are checked against: a name dropped here reads back as
    // empty.
    return {QStringLiteral("pulse"), QStringLiteral("alsa"), QStringLiteral("jack"),
            QStringLiteral("sdl"), QStringLiteral("null")};
}

QString effectiveAudioOutput()
{
    const QString fromEnvironment = qEnvironmentVariable("TUNORA_MPLAYER_AO");
    // A variable set to nothing counts as unset.
    return fromEnvironment.isEmpty() ? audioOutput() : fromEnvironment;
}

bool keepTrying()
{
    return QSettings().value(QLatin1StringView(kKeepTryingKey), false).toBool();
}

void setKeepTrying(bool on)
{
    QSettings().setValue(QLatin1StringView(kKeepTryingKey), on);
}

bool showSongsPlayingNow()
{
    return QSettings().value(QLatin1StringView(kSongsPlayingNowKey), true).toBool();
}

void setShowSongsPlayingNow(bool on)
{
    QSettings().setValue(QLatin1StringView(kSongsPlayingNowKey), on);
}

int volume()
{
    // The default covers only a missing key; text that is no number reads as 0, and 250 as 100.
    return std::clamp(QSettings().value(QLatin1StringView(kVolumeKey), 100).toInt(), 0, 100);
}

void setVolume(int volume)
{
    QSettings().setValue(QLatin1StringView(kVolumeKey), std::clamp(volume, 0, 100));
}

} // namespace UserPreferences
