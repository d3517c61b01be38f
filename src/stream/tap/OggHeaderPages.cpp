/*
 * Walks whole pages and gathers those from a stream's beginning page up to the first whose granule
 * position shows that audio has ended on it. The gathered bytes then stay unchanged until another
 * beginning page replaces them.
 */
#include "OggHeaderPages.h"

#include <QtEndian>

namespace {

constexpr qsizetype kHeaderBytes = 27;
constexpr char kBeginsStream = 0x02;

} // namespace

void OggHeaderPages::take(QByteArrayView pages)
{
    while (pages.size() >= kHeaderBytes && pages.startsWith("OggS")) {
        const int segments = static_cast<unsigned char>(pages.at(26));
        qsizetype size = kHeaderBytes + segments;
        // The bound on i keeps a cut-off segment table from being read past its end; size then
        // exceeds what is there and take() returns.
        for (int i = 0; i < segments && kHeaderBytes + i < pages.size(); ++i)
            size += static_cast<unsigned char>(pages.at(kHeaderBytes + i));
        if (size > pages.size())
            return;
        const QByteArrayView page = pages.first(size);
        pages = pages.sliced(size);
        if (page.at(5) & kBeginsStream) {
            m_headers.clear();
            m_collecting = true;
        }
        if (!m_collecting)
            continue;
        // 0: only headers end here; -1: no packet ends here (a long header).
        const qint64 granule = qFromLittleEndian<qint64>(page.data() + 6);
        if (granule != 0 && granule != -1) {
            m_collecting = false;
            continue;
        }
        if (m_headers.size() + page.size() > kMaxBytes) {
            // An incomplete set is dropped whole, and collecting resumes only at the next
            // beginning page.
            m_headers.clear();
            m_collecting = false;
            continue;
        }
        m_headers += page;
    }
}
