#pragma once

#include <QString>
#include <QStringList>

// What the listener set in Preferences and on the window, kept in the
// settings between runs.
namespace UserPreferences {

// A song notification while the window is out of sight; on unless turned off.
bool notificationsEnabled();
void setNotificationsEnabled(bool enabled);

// The player's audio output, one of audioOutputs(); empty lets the player
// choose. TUNORA_MPLAYER_AO, when set, wins over it.
QString audioOutput();
void setAudioOutput(const QString &output);
// The outputs offered: mplayer's drivers for Linux desktops and "null".
QStringList audioOutputs();
// The one to use now: the environment's, else the stored one.
QString effectiveAudioOutput();

// Whether a dropped station is reconnected to for as long as it takes;
// off, it is given up after a while (the stream limits say how long).
bool keepTrying();
void setKeepTrying(bool on);

// Whether the tables show the song each station on screen plays now,
// learned from the stations themselves; on unless turned off.
bool showSongsPlayingNow();
void setShowSongsPlayingNow(bool on);

// 0..100; full unless set.
int volume();
void setVolume(int volume);

} // namespace UserPreferences
