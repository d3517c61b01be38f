#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// One answer of the player to a slave command: a line "ANS_<name>=<value>"
// on its standard output ("ANS_volume=37.000000", "ANS_pause=yes",
// "ANS_ERROR=PROPERTY_UNAVAILABLE", "ANS_META_TITLE='Song'"). The name is
// the property as it was asked for, or ERROR when the command failed.
class PlayerAnswer
{
public:
    // The answer a line carries; nothing for any other line.
    static std::optional<PlayerAnswer> parse(QByteArrayView line);

    QString name() const { return m_name; }
    // As printed, quotes included.
    QString value() const { return m_value; }
    bool isError() const { return m_name == QLatin1StringView("ERROR"); }
    // A numeric value rounded to the nearest whole number (mplayer prints
    // the volume as a float, 20.000002 after a start at 20).
    std::optional<int> toInt() const;
    // "yes" or "no", the way mplayer prints flags.
    std::optional<bool> toBool() const;

private:
    QString m_name;
    QString m_value;
};
