/*
 * Supplies TwoLineDelegate with lines from the model's status role instead of letting it split the
 * display text. The second line's size comes from RecordingStatusText, both for painting and for
 * callers of secondLineFont(), so the two agree.
 */
#include "RecordingStateDelegate.h"

#include "DimmedText.h"

#include "RecordingStatusText.h"
#include "RecordingTableModel.h"

RecordingStateDelegate::RecordingStateDelegate(QObject *parent)
    : TwoLineDelegate(parent)
{
    setSecondLinePointSize(RecordingStatusText::kSecondLinePointSize);
}

QFont RecordingStateDelegate::secondLineFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(RecordingStatusText::kSecondLinePointSize);
    return font;
}

QColor RecordingStateDelegate::secondLineColor(const QPalette &palette, bool selected)
{
    return DimmedText::color(palette, selected);
}

std::optional<TwoLineDelegate::Lines> RecordingStateDelegate::lines(const QModelIndex &index) const
{
    const QVariant value = index.data(RecordingTableModel::StatusTextRole);
    // An index that has no status, as in the stop column, yields no lines and is drawn as a plain
    // cell.
    if (!value.canConvert<RecordingStatusText>())
        return std::nullopt;
    const auto text = value.value<RecordingStatusText>();
    Lines lines;
    lines.first = text.firstLine;
    lines.second = text.secondLine;
    return lines;
}
