/*
 * Replaces numeric character references and a few named ones in a single pass from left to right,
 * leaving whatever it does not recognise as it stands.
 */
#include "HtmlText.h"

namespace {

struct Named
{
    QLatin1StringView name;
    char16_t character;
};

constexpr Named kNamed[] = {
    {QLatin1StringView("amp"), u'&'},   {QLatin1StringView("lt"), u'<'},
    {QLatin1StringView("gt"), u'>'},    {QLatin1StringView("quot"), u'"'},
    {QLatin1StringView("apos"), u'\''}, {QLatin1StringView("nbsp"), u'\u00a0'},
};

} // namespace

QString HtmlText::decodeEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype semicolon = text.at(i) == QLatin1Char('&')
            ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // Ten characters hold the longest decimal reference, "&#1114111;"; a semicolon farther off
        // is taken as ordinary text.
        if (semicolon < 0 || semicolon - i > 10) {
            out.append(text.at(i));
            continue;
        }
        const QStringView name = QStringView(text).mid(i + 1, semicolon - i - 1);
        char32_t decoded = 0;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint value = name.startsWith(u"#x") || name.startsWith(u"#X")
                ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogates and values beyond Unicode are refused; they leave decoded at 0, the
            // mark for "not recognised".
            if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                decoded = value;
        } else {
            for (const Named &n : kNamed) {
                if (name == n.name)
                    decoded = n.character;
            }
        }
        if (decoded == 0) {
            // Just the ampersand is copied; the loop then takes what follows as usual.
            out.append(text.at(i));
            continue;
        }
        out.append(QString::fromUcs4(&decoded, 1));
        // Going on after the semicolon means decoded text is not decoded again: "&amp;lt;" gives
        // "&lt;", not "<".
        i = semicolon;
    }
    return out;
}
