#include "TwoLineDelegate.h"

#include <QApplication>
#include <QPainter>

void TwoLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    const QString first = lineBreak < 0 ? text : text.left(lineBreak);
    const QString second = lineBreak < 0 ? QString() : text.mid(lineBreak + 1);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                           .adjusted(2, 0, -2, 0);
    const QFontMetrics metrics(opt.font);
    const int lineHeight = metrics.height();
    const int top = area.top() + (area.height() - 2 * lineHeight) / 2;
    const bool selected = opt.state & QStyle::State_Selected;

    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(area.left(), top, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(first, Qt::ElideRight, area.width()));
    painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText) : QColor(Qt::gray));
    painter->drawText(QRect(area.left(), top + lineHeight, area.width(), lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(second, Qt::ElideRight, area.width()));
    painter->restore();
}

QSize TwoLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics metrics(opt.font);
    return {QStyledItemDelegate::sizeHint(option, index).width(), 2 * metrics.height() + 6};
}
