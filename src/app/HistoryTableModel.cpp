/*
 * Serves the played stations as a flat table of two columns, read straight from the list given to
 * setItems(). Column 0 combines name, time and icon; column 1 is the bit rate alone. The display
 * text and the tooltip share descriptionText(), so they say the same.
 */
#include "HistoryTableModel.h"

#include "DisplayText.h"
#include "HtmlText.h"
#include "Localisation.h"
#include "StationIcons.h"

#include <QApplication>
#include <QLocale>

HistoryTableModel::HistoryTableModel(QObject *parent)
    : QAbstractTableModel(parent), m_font(QApplication::font())
{
    m_font.setPointSize(11); // as the station tables
}

void HistoryTableModel::setItems(const QList<HistoryItem> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no rows beneath them.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

int HistoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QString HistoryTableModel::descriptionText(const HistoryItem &item)
{
    // Decoded before it is simplified, so white space that came as an entity is collapsed as well.
    // The name then holds no line break of its own, and the one added below separates it from the
    // time.
    const QString name = HtmlText::decodeEntities(item.station.streamDescription);
    return name.simplified() + QLatin1Char('\n')
        + QLocale().toString(item.playedAtLocal(), QLocale::ShortFormat);
}

QVariant HistoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const HistoryItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return descriptionText(item);
        // A bit rate of 0 or less leaves the cell empty instead of showing a number.
        return item.station.bitrate > 0 ? QString::number(item.station.bitrate) : QString();
    case Qt::ToolTipRole:
        return index.column() == 0 ? DisplayText::plainToolTip(descriptionText(item)) : QVariant();
    case Qt::DecorationRole:
        // An empty QVariant means no decoration, for the bit rate column and while no icons are
        // set.
        return index.column() == 0 && m_icons ? QVariant(m_icons->iconOrBlank(item.station.iconUrl)) : QVariant();
    case Qt::FontRole:
        return m_font;
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return L("Station");
    case 1: return L("Bit rate");
    default: return {};
    }
}
