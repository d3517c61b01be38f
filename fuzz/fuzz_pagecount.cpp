// The page-count reader over arbitrary first-page text.
#include "PageCount.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const int pages = PageCount::read(text);
    // A count comes only from a "Page ... of ..." line.
    if (pages != 0 && !text.contains(QLatin1StringView(" of ")))
        std::abort();
    return 0;
}
