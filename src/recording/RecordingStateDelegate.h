#pragma once

#include <QStyledItemDelegate>

// Paints a recording's status text in two lines: the first in the table's
// own style, the second smaller and softer.
class RecordingStateDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QFont secondLineFont(const QFont &base);
    // The second line's colour: the text colour blended towards the
    // background, so it stays readable on dark and light palettes alike.
    static QColor secondLineColor(const QPalette &palette, bool selected);
};
