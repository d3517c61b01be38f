#pragma once

#include "HistoryItem.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>

class StationIcons;

// The History tab's table: the station over the local time it was played
// (two lines, drawn by TwoLineDelegate) beside its icon once icons are set,
// and its bit rate.
class HistoryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit HistoryTableModel(QObject *parent = nullptr);

    void setItems(const QList<HistoryItem> &items);
    const QList<HistoryItem> &items() const { return m_items; }
    // Where the stations' icons come from (not owned); none: no icons.
    void setIcons(StationIcons *icons) { m_icons = icons; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The cell's text: the name, a line break, the time played.
    static QString descriptionText(const HistoryItem &item);

private:
    QList<HistoryItem> m_items;
    QFont m_font;
    StationIcons *m_icons = nullptr;
};
