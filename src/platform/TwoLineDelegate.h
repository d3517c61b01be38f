#pragma once

#include <QStyledItemDelegate>

#include <optional>

// Draws a cell as two lines, each cut to the cell's width: the first in the
// cell's own font and colour, the second dimmed towards the background and,
// when a size is set, in a smaller font; a cell's icon goes before them, as
// the style places it. By default the lines are the
// display text's first line and the rest; a subclass may take them from
// elsewhere in the model.
class TwoLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct Lines
    {
        QString first;
        QString second;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    // 0 (the default): the second line in the cell's own font size.
    void setSecondLinePointSize(double points) { m_secondLinePointSize = points; }
    QFont secondLineFontFor(const QFont &base) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The display text split at its first line break (a line feed, or the
    // line separator the view hands over instead).
    static Lines split(const QString &text);

protected:
    // The cell's lines; none: the cell is drawn as a plain one.
    virtual std::optional<Lines> lines(const QModelIndex &index) const;

private:
    double m_secondLinePointSize = 0;
};
