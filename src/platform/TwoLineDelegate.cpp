/*
 * Paints an item-view cell as two stacked, elided lines and reports a row height that fits both.
 * paint() first takes the pair from the virtual lines(), which by default splits the display text,
 * then lets the style draw the cell without text and draws the lines on top. Painting and
 * sizeHint() both take the lower font from secondLineFontFor(), so the height reserved matches the
 * text drawn.
 */
#include "TwoLineDelegate.h"

#include "DimmedText.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMargin = 4;

// Texts may carry carriage returns, line feeds and tabs; each line is drawn as one.
QString oneLine(QString text)
{
    // One character is replaced by one space, so a carriage return and line feed pair leaves two
    // spaces.
    for (QChar &c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')
            || c == QChar::LineSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

TwoLineDelegate::Lines TwoLineDelegate::split(const QString &text)
{
    // A line feed wins even when a line separator comes before it; the separator then stays in the
    // first line and is drawn as a space.
    qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    if (lineBreak < 0)
        lineBreak = text.indexOf(QChar::LineSeparator);
    Lines lines;
    lines.first = lineBreak < 0 ? text : text.left(lineBreak);
    // Later breaks stay in the second part: "a\nb\nc" gives "a" and "b\nc", which paint() draws as
    // "b c".
    lines.second = lineBreak < 0 ? QString() : text.mid(lineBreak + 1);
    return lines;
}

std::optional<TwoLineDelegate::Lines> TwoLineDelegate::lines(const QModelIndex &index) const
{
    // This default never returns nullopt, so only an override can send paint() to the plain
    // drawing.
    return split(index.data(Qt::DisplayRole).toString());
}

QFont TwoLineDelegate::secondLineFontFor(const QFont &base) const
{
    QFont font = base;
    if (m_secondLinePointSize > 0)
        font.setPointSizeF(m_secondLinePointSize);
    return font;
}

void TwoLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const std::optional<Lines> text = lines(index);
    if (!text) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // Background and selection as the style draws them, without the text.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Left in place, the text would be drawn by the style as well, beneath the two lines.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QFont firstFont = opt.font;
    const QFont secondFont = secondLineFontFor(firstFont);
    const QFontMetrics firstMetrics(firstFont);
    const QFontMetrics secondMetrics(secondFont);
    QRect area = opt.rect.adjusted(kMargin, 0, -kMargin, 0);
    // The style has drawn the icon: the lines go beside it.
    if (opt.features & QStyleOptionViewItem::HasDecoration)
        area.setLeft(std::max(area.left(), style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).left()));
    const int height = firstMetrics.height() + secondMetrics.height();
    // With fonts 17 and 15 high in a cell of 40, the lines start 4 below its top. In a cell lower
    // than 32 the offset turns negative and the clip cuts both ends.
    const int top = area.top() + (area.height() - height) / 2;
    const bool selected = opt.state & QStyle::State_Selected;

    painter->save();
    painter->setClipRect(area);
    painter->setFont(firstFont);
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect firstRect(area.left(), top, area.width(), firstMetrics.height());
    painter->drawText(firstRect, Qt::AlignLeft | Qt::AlignVCenter,
                      firstMetrics.elidedText(oneLine(text->first), Qt::ElideRight, area.width()));
    painter->setFont(secondFont);
    painter->setPen(DimmedText::color(opt.palette, selected));
    // QRect::bottom() is the last row inside the rectangle, so one more puts the second line
    // directly below the first.
    const QRect secondRect(area.left(), firstRect.bottom() + 1, area.width(), secondMetrics.height());
    painter->drawText(secondRect, Qt::AlignLeft | Qt::AlignVCenter,
                      secondMetrics.elidedText(oneLine(text->second), Qt::ElideRight, area.width()));
    painter->restore();
}

QSize TwoLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Room for two lines always, so rows keep one height.
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    // Fills in the cell's own font from the model, which the heights below are measured with.
    initStyleOption(&opt, index);
    const int height = QFontMetrics(opt.font).height()
        + QFontMetrics(secondLineFontFor(opt.font)).height() + kMargin + 2;
    return {base.width(), height};
}
