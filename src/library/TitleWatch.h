#pragma once

#include <QString>

// One watched title: words or a phrase ("Miles Davis", "Bohemian") that a
// song is matched against, and whether a match also records the station.
struct TitleWatch
{
    QString words;
    bool alsoRecord = false;

    bool operator==(const TitleWatch &) const = default;
};
