#include "PageCount.h"

#include "NSStringEx.h"
#include "PatternExtraction.h"

#include <QStringTokenizer>

namespace PageCount {

int read(const QString &text)
{
    const QString pattern = QString::fromLatin1(kPattern);
    for (const QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        const QString lineText = line.toString();
        const QString match = parseWithPattern(lineText, pattern);
        if (match.isNull())
            continue;
        // The match ends one or two characters into the count; the rest of its
        // digits follow on the line.
        QString whole = match;
        const qsizetype at = lineText.indexOf(match);
        if (at >= 0) {
            const qsizetype matchEnd = at + match.size();
            qsizetype digitsEnd = matchEnd;
            while (digitsEnd < lineText.size() && lineText.at(digitsEnd) >= QLatin1Char('0')
                   && lineText.at(digitsEnd) <= QLatin1Char('9'))
                ++digitsEnd;
            whole += QStringView(lineText).sliced(matchEnd, digitsEnd - matchEnd);
        }
        // "Page 1 of" is nine characters; the count follows it.
        return NSStringEx::intValue(NSStringEx::trimNBSP(whole).mid(9));
    }
    return 0;
}

}
