#pragma once

#include "SampleDirectoryServer.h"

#include <QByteArray>
#include <QStringList>

// Writes a station's playlist file in one of the shapes tests ask for.
class PlaylistFile
{
public:
    struct Entry
    {
        QString url;
        QString title;
    };

    static QByteArray render(const QList<Entry> &entries, SampleDirectoryServer::PlaylistShape shape);
};
