/*
 * Draws a ring of spokes whose brightness moves on one spoke per timer tick; the timer's id
 * doubles as the running flag, and zero means nothing is drawn.
 */
#include "ProgressWheel.h"

#include <QPainter>
#include <QTimerEvent>

namespace {
constexpr int kSpokes = 12;
}

ProgressWheel::ProgressWheel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ProgressWheel::startAnimation()
{
    // A second start keeps the running timer; another one would overwrite the id and could no
    // longer be stopped.
    if (m_timerId == 0)
        m_timerId = startTimer(80);
    update();
}

void ProgressWheel::stopAnimation()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    update();
}

void ProgressWheel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return QWidget::timerEvent(event);
    m_step = (m_step + 1) % kSpokes;
    update();
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    if (!isAnimating())
        return; // a still wheel is not shown
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    // Drawing uses a square of 20 units, whatever the widget's size.
    p.scale(side / 20.0, side / 20.0);
    QColor color = palette().color(QPalette::WindowText);
    for (int i = 0; i < kSpokes; ++i) {
        // At step 3, spoke 2 gets 11/11 and is opaque, while spoke 3 gets 0 and stays at 0.15.
        color.setAlphaF(0.15 + 0.85 * ((i + kSpokes - m_step) % kSpokes) / (kSpokes - 1.0));
        p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 4.5), QPointF(0, 8.5));
        p.rotate(360.0 / kSpokes);
    }
}
