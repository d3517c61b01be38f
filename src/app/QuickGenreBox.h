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
    // What is listed, a search or a genre of the tree, is shown in the text's
    // own colour: the placeholder's grey looked disabled.
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};
