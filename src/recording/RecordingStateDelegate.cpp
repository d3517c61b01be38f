#include "RecordingStateDelegate.h"

#include "DimmedText.h"

#include "RecordingStatusText.h"
#include "RecordingTableModel.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int kMargin = 4;

// The ripper's texts may carry carriage returns and line feeds; each line is drawn as one.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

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

void RecordingStateDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QVariant value = index.data(RecordingTableModel::StatusTextRole);
    if (!value.canConvert<RecordingStatusText>()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const auto text = value.value<RecordingStatusText>();

    // Background and selection as the style draws them, without the text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QRect area = option.rect.adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
    const bool selected = option.state & QStyle::State_Selected;
    const QFont secondFont = secondLineFont(option.font);
    const QFontMetrics firstMetrics(option.font);
    const QFontMetrics secondMetrics(secondFont);

    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect firstRect(area.left(), area.top(), area.width(), firstMetrics.height());
    painter->drawText(firstRect, Qt::AlignLeft | Qt::AlignVCenter,
                      firstMetrics.elidedText(oneLine(text.firstLine), Qt::ElideRight, area.width()));
    painter->setFont(secondFont);
    painter->setPen(secondLineColor(option.palette, selected));
    const QRect secondRect(area.left(), firstRect.bottom() + 1, area.width(), secondMetrics.height());
    painter->drawText(secondRect, Qt::AlignLeft | Qt::AlignVCenter,
                      secondMetrics.elidedText(oneLine(text.secondLine), Qt::ElideRight, area.width()));
    painter->restore();
}

QSize RecordingStateDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    const int height = QFontMetrics(option.font).height()
        + QFontMetrics(secondLineFont(option.font)).height() + kMargin;
    return QSize(base.width(), height);
}
