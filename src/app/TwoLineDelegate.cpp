/*
 * Paints a cell in two passes: the style draws everything but the text, then a small QTextDocument
 * draws the two lines over it. Painting and measuring both go through layOut(), so the height
 * asked for matches what is drawn. The colours come from the option's palette and depend on
 * whether the cell is selected.
 */
#include "TwoLineDelegate.h"

#include "DimmedText.h"

#include <QApplication>
#include <QPainter>
#include <QTextDocument>

namespace {

// The cell's two lines as a small document: the second line gray.
void layOut(QTextDocument &doc, const QStyleOptionViewItem &opt, const QString &text, bool selected)
{
    // The view hands display text over with its line feeds as line separators.
    qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    // Either kind of break is accepted; any further break stays in the second line.
    if (lineBreak < 0)
        lineBreak = text.indexOf(QChar::LineSeparator);
    const QString first = lineBreak < 0 ? text : text.left(lineBreak);
    const QString second = lineBreak < 0 ? QString() : text.mid(lineBreak + 1);
    const QColor main = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor gray = DimmedText::color(opt.palette, selected);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(opt.font);
    // Both parts are escaped, so a station name containing an ampersand or angle brackets shows as
    // typed.
    doc.setHtml(QStringLiteral("<div style=\"white-space:pre; color:%1\">%2<br><span style=\"color:%3\">%4</span></div>")
                    .arg(main.name(), first.toHtmlEscaped(), gray.name(), second.toHtmlEscaped()));
}

} // namespace

void TwoLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text emptied, the style draws background, selection and focus only; otherwise the
    // text would appear twice.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QTextDocument doc;
    layOut(doc, opt, text, opt.state & QStyle::State_Selected);
    const QRect area = opt.rect.adjusted(4, 0, -4, 0);
    const qreal height = doc.size().height();
    painter->save();
    painter->setClipRect(area);
    // Centres the document: 30 pixels of text in a 40 pixel cell start 5 pixels down.
    painter->translate(area.left(), area.top() + (area.height() - height) / 2);
    doc.drawContents(painter);
    painter->restore();
}

QSize TwoLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QTextDocument doc;
    // The selection changes colours only, so false gives the right size for either state.
    layOut(doc, opt, opt.text, false);
    // The 6 extra pixels leave 3 above and 3 below once paint() centres the text.
    return {QStyledItemDelegate::sizeHint(option, index).width(), int(doc.size().height()) + 6};
}
