#pragma once

#include <QComboBox>

// The quick-genre menu. A genre is loaded when the user picks one (a click
// in the list, or Return), not on every arrow key or wheel turn over the
// closed box: those open the list instead.
class QuickGenreBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};
