#include "TextFolding.h"

#include <QVarLengthArray>

#include <atomic>

namespace {

// Decomposed, so that "é" becomes "e" and a combining accent, which goes.
QString foldedByUnicode(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    }
    return result.toCaseFolded();
}

// Characters of the Basic Multilingual Plane fold one by one, without
// allocating: each to its folded base character or to nothing, found the
// first time it is met. Those that fold to more than one character (a Hangul
// syllable to its letters), surrogates and kept marks leave the text to the full
// folding. Relaxed atomics: a table filled by any thread, always right.
constexpr char16_t kMany = 0xFFFF;

char16_t foldOne(char16_t c)
{
    // Zero: not met yet; else the fold plus one.
    static std::atomic<char32_t> folds[0x10000];
    const char32_t known = folds[c].load(std::memory_order_relaxed);
    if (known != 0)
        return char16_t(known - 1);
    char16_t f = kMany;
    if (!QChar::isSurrogate(c)) {
        const QString one = foldedByUnicode(QString(QChar(c)));
        if (one.isEmpty())
            f = 0;
        else if (one.size() == 1 && one.at(0).combiningClass() == 0)
            f = one.at(0).unicode(); // a kept mark would need the full folding's order
    }
    folds[c].store(char32_t(f) + 1, std::memory_order_relaxed);
    return f;
}

// Appends the folded text to out; false when the text needs the full folding.
template <typename Out>
bool foldEach(QStringView text, Out &out)
{
    for (const QChar c : text) {
        const char16_t f = foldOne(c.unicode());
        if (f == kMany)
            return false;
        if (f != 0)
            out.append(QChar(f));
    }
    return true;
}

} // namespace

QString TextFolding::folded(const QString &text)
{
    QString result;
    result.reserve(text.size());
    return foldEach(text, result) ? result : foldedByUnicode(text);
}

void TextFolding::appendFolded(QString &out, const QString &text)
{
    const qsizetype before = out.size();
    if (!foldEach(text, out)) {
        out.truncate(before);
        out.append(foldedByUnicode(text));
    }
}

bool TextFolding::containsFolded(QStringView text, const QString &wanted)
{
    if (wanted.isEmpty())
        return true;
    QVarLengthArray<QChar, 256> buffer;
    if (foldEach(text, buffer))
        return QStringView(buffer.constData(), buffer.size()).contains(wanted);
    return foldedByUnicode(text).contains(wanted);
}
