#pragma once

#include "SampleDirectoryServer.h"

#include <QByteArray>
#include <QList>

// The HLS shapes the service serves, and what each is: its container, its
// audio, and the name that stands for it in addresses (/hls/ID/NAME/...).
class HlsShapes
{
public:
    using Shape = SampleDirectoryServer::HlsShape;
    enum class Container { Ts, PackedAudio, Fmp4 };

    struct Info
    {
        Shape shape;
        QByteArray name; // "ts-mono-48k", "aac-stereo-44k", "fmp4-mono-48k", ...
        Container container;
        int sampleRate;
        int channels;
    };

    static const QList<Info> &all();
    static const Info &of(Shape shape);
    static const Info *named(const QByteArray &name); // nullptr for an unknown name

    static QByteArray segmentExtension(Container container); // "ts", "aac", "m4s"
    static QByteArray segmentType(Container container);      // its Content-Type
};
