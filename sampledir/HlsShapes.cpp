/*
 * Holds the table of stream shapes, built once on first use, and looks entries up by value or by
 * folder name. Since the list is static, references and pointers to its entries stay valid until
 * the program ends. The container alone decides a segment's extension and media type.
 */
#include "HlsShapes.h"

const QList<HlsShapes::Info> &HlsShapes::all()
{
    // The names are those the build gives the segments' folders.
    static const QList<Info> shapes = [] {
        QList<Info> list;
        const struct
        {
            Container container;
            const char *label;
        } containers[] = {{Container::Ts, "ts"}, {Container::PackedAudio, "aac"}, {Container::Fmp4, "fmp4"}};
        // The nesting of the loops sets the numbering and must match the Shape values, since of()
        // uses them as indexes: 5 is aac-stereo-48k. In names, 44100 / 1000 is cut to 44.
        int shape = 0;
        for (const auto &c : containers) {
            for (const int rate : {48000, 44100}) {
                for (const int channels : {1, 2}) {
                    const QByteArray name = QByteArray(c.label) + (channels == 1 ? "-mono-" : "-stereo-")
                        + QByteArray::number(rate / 1000) + 'k';
                    list.append({Shape(shape++), name, c.container, rate, channels});
                }
            }
        }
        return list;
    }();
    return shapes;
}

const HlsShapes::Info &HlsShapes::of(Shape shape)
{
    return all().at(int(shape));
}

const HlsShapes::Info *HlsShapes::named(const QByteArray &name)
{
    for (const Info &info : all()) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

QByteArray HlsShapes::segmentExtension(Container container)
{
    switch (container) {
    case Container::Ts: return "ts";
    case Container::PackedAudio: return "aac";
    case Container::Fmp4: return "m4s";
    }
    return {};
}

QByteArray HlsShapes::segmentType(Container container)
{
    switch (container) {
    case Container::Ts: return "video/mp2t";
    case Container::PackedAudio: return "audio/aac";
    case Container::Fmp4: return "audio/mp4";
    }
    return {};
}
