#pragma once

#include <QString>
#include <QStringList>

// One stream of the Icecast directory as read from yp.xml, its texts
// cleaned for display.
struct IcecastStation
{
    QString name;           // server_name
    QString listenUrl;      // listen_url: an http or https address
    QString serverType;     // server_type, e.g. "audio/mpeg"
    int bitrate = 0;        // kbit/s, 0 when unknown
    QString genre;          // genre as listed
    QStringList genreWords; // its words in lower case, each once, in listed order
    QString currentSong;    // current_song, may be empty

    bool operator==(const IcecastStation &) const = default;
};
// Its members are: a list of ten thousand grows by moving bytes.
Q_DECLARE_TYPEINFO(IcecastStation, Q_RELOCATABLE_TYPE);
