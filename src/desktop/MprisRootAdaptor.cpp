/*
 * Gives the fixed facts that desktops read about the program and passes Raise and Quit on to the
 * PlaybackControl.
 */
#include "MprisRootAdaptor.h"

#include "PlaybackControl.h"

using namespace Qt::StringLiterals;

const QString MprisRootAdaptor::kInterface = u"org.mpris.MediaPlayer2"_s;

MprisRootAdaptor::MprisRootAdaptor(QObject *host, PlaybackControl *control)
    : QDBusAbstractAdaptor(host)
    , m_control(control)
{
}

QString MprisRootAdaptor::identity() const
{
    return u"Tunora"_s;
}

QString MprisRootAdaptor::desktopEntry() const
{
    // The same id that SongNotifier sends as its desktop-entry hint; the two have to stay equal
    // for the desktop to tie both to one program.
    return u"org.tunora.Tunora"_s;
}

QStringList MprisRootAdaptor::supportedUriSchemes() const
{
    return {u"http"_s, u"https"_s};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const
{
    // Streams and the playlists that point at them, as the player reads them.
    return {u"audio/mpeg"_s, u"audio/aac"_s, u"audio/aacp"_s, u"audio/ogg"_s,
            u"application/ogg"_s, u"audio/flac"_s, u"audio/x-mpegurl"_s,
            u"audio/x-scpls"_s, u"application/vnd.apple.mpegurl"_s};
}

void MprisRootAdaptor::Raise()
{
    m_control->raise();
}

void MprisRootAdaptor::Quit()
{
    m_control->quit();
}
