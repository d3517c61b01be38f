#pragma once

#include <QStyledItemDelegate>

// Paints a recording's status text in two lines: the first in the table's
// own style, the second smaller and gray.
class RecordingStateDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QFont secondLineFont(const QFont &base);
};
