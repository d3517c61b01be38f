/*
 * Mixes the text colour with its background channel by channel, using the highlight pair for a
 * selected row.
 */
#include "DimmedText.h"

namespace {
// How far the text colour moves towards the background.
constexpr float kBlend = 0.35f;
}

QColor DimmedText::color(const QPalette &palette, bool selected)
{
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor back = palette.color(selected ? QPalette::Highlight : QPalette::Base);
    // Black on white gives 0.35 per channel, white on black 0.65.
    const auto blend = [](float from, float to) { return from + (to - from) * kBlend; };
    return QColor::fromRgbF(blend(text.redF(), back.redF()), blend(text.greenF(), back.greenF()),
                            blend(text.blueF(), back.blueF()));
}
