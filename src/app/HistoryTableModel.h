#pragma once

#include "HistoryItem.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>

// The History tab's table: the station over the local time it was played
// (two lines, drawn by TwoLineDelegate), and its bit rate.
class HistoryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit HistoryTableModel(QObject *parent = nullptr);

    void setItems(const QList<HistoryItem> &items);
    const QList<HistoryItem> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The cell's text: the name, a line break, the time played.
    static QString descriptionText(const HistoryItem &item);

private:
    QList<HistoryItem> m_items;
    QFont m_font;
};
