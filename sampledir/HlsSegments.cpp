/*
 * Keeps one segment set per stream shape and does the timing arithmetic the containers share. The
 * sets are built together at the first instance() call and live until the program ends. A subclass
 * must call setTiming() before count(), start() or the tick methods are of use; a missing resource
 * or unusable timing stops the program.
 */
#include "HlsSegments.h"

#include "Fmp4Segments.h"
#include "HlsShapes.h"
#include "PackedAudioSegments.h"
#include "TsSegments.h"

#include <QFile>

#include <memory>
#include <vector>

const HlsSegments &HlsSegments::instance()
{
    return instance(SampleDirectoryServer::HlsShape::TsMono48k);
}

const HlsSegments &HlsSegments::instance(SampleDirectoryServer::HlsShape shape)
{
    static const std::vector<std::unique_ptr<HlsSegments>> shapes = [] {
        std::vector<std::unique_ptr<HlsSegments>> list;
        for (const HlsShapes::Info &info : HlsShapes::all()) {
            switch (info.container) {
            case HlsShapes::Container::Ts:
                list.push_back(std::make_unique<TsSegments>(info.name));
                break;
            case HlsShapes::Container::PackedAudio:
                list.push_back(std::make_unique<PackedAudioSegments>(info.name));
                break;
            case HlsShapes::Container::Fmp4:
                list.push_back(std::make_unique<Fmp4Segments>(info.name));
                break;
            }
        }
        return list;
    }();
    // The shape's value serves as the index, so the list has to keep the order of
    // HlsShapes::all().
    return *shapes.at(std::size_t(shape));
}

HlsSegments::~HlsSegments() = default;

QByteArray HlsSegments::resource(const QByteArray &shapeName, const QString &fileName)
{
    QFile file(QStringLiteral(":/sampledir/hls/") + QString::fromLatin1(shapeName) + u'/' + fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        qFatal("The sample directory's HLS segments are missing from the resources");
    return file.readAll();
}

void HlsSegments::setTiming(const QList<qint64> &starts, qint64 loopLength, qint64 timescale)
{
    // The loop must end after its last segment begins, so that this segment has a length above
    // zero.
    if (starts.isEmpty() || loopLength <= starts.constLast() || timescale <= 0)
        qFatal("The sample directory's HLS segments carry no usable timing");
    m_starts = starts;
    m_loopLength = loopLength;
    m_timescale = timescale;
}

qint64 HlsSegments::start(qint64 n) const
{
    // With 4 segments, segment 9 starts two loops in, plus the start of segment 1.
    return n / count() * m_loopLength + m_starts.at(int(n % count()));
}

qint64 HlsSegments::startTicks(qint64 n) const
{
    // From the start in the container's own units: no drift however long it runs.
    return start(n) * ticksPerSecond / m_timescale;
}

qint64 HlsSegments::durationTicks(qint64 n) const
{
    // Subtracting two rounded starts, instead of rounding a length, makes the durations add up
    // exactly to the next start.
    return startTicks(n + 1) - startTicks(n);
}
