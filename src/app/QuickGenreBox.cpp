/*
 * Keeps a closed combo box to deliberate choices: plain navigation keys open the list, Return or
 * Enter emits activated for the current index, and wheel turns are passed over.
 */
#include "QuickGenreBox.h"

#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

void QuickGenreBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Arrow and paging keys on the keypad carry KeypadModifier, so they count as plain. With
        // Ctrl, Shift or Alt held, the key goes on to QComboBox.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            showPopup();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no current index, Return is swallowed without a signal.
        if (currentIndex() >= 0)
            Q_EMIT activated(currentIndex());
        event->accept();
        return;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void QuickGenreBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Set after the frame is drawn, so it affects the label alone.
    if (currentIndex() < 0 && !placeholderText().isEmpty())
        option.currentText = placeholderText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void QuickGenreBox::wheelEvent(QWheelEvent *event)
{
    // Turning the wheel over the closed box would load genre after genre.
    event->ignore();
}
