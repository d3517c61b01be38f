#pragma once

#include "TwoLineDelegate.h"

// Paints a recording's status text in two lines: the first in the table's
// own style, the second smaller and softer.
class RecordingStateDelegate : public TwoLineDelegate
{
    Q_OBJECT
public:
    explicit RecordingStateDelegate(QObject *parent = nullptr);

    static QFont secondLineFont(const QFont &base);
    // The second line's colour: the text colour blended towards the
    // background, so it stays readable on dark and light palettes alike.
    static QColor secondLineColor(const QPalette &palette, bool selected);

protected:
    std::optional<Lines> lines(const QModelIndex &index) const override;
};
