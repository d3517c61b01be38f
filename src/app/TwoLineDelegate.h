#pragma once

#include <QStyledItemDelegate>

// Draws a cell's text as two lines: the first in the normal colour, the rest
// (after the first line break) dimmed towards the background.
class TwoLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
