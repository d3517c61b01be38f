/*
 * Adds focus, key and placeholder behaviour to QTableView, whose own handlers still do the rest.
 * Return, Enter and Escape only become signals, so the owner decides what plays or stops. The
 * placeholder is drawn after the base class has painted.
 */
#include "StationTableView.h"

#include <QKeyEvent>
#include <QPainter>

StationTableView::StationTableView(QWidget *parent)
    : QTableView(parent)
{
    setTabKeyNavigation(false);
}

void StationTableView::setPlaceholderText(const QString &text)
{
    if (text == m_placeholder)
        return;
    m_placeholder = text;
    viewport()->update();
}

void StationTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (!model() || !selectionModel() || selectionModel()->hasSelection() || model()->rowCount() == 0)
        return;
    // The row last current is selected again if there is one, otherwise row 0; an empty table has
    // already returned.
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    selectionModel()->setCurrentIndex(model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void StationTableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT playRequested();
        event->accept();
        return;
    case Qt::Key_Escape:
        Q_EMIT stopRequested();
        event->accept();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void StationTableView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (m_placeholder.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    // The painter opens on the viewport, as a scroll area's paint events belong to it and not to
    // the view.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12),
                     Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
}
