#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <vector>

class Streamripper;

// The recorder window's table: one row per listed recording, a "STATE"
// column with its two-line status text and a "STOP" column with the stop
// image while the recording runs. The list belongs to the recorder; the
// table reads it afresh on reloadData().
class RecordingTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Header data: the column's identifier ("STATE", "STOP").
    static constexpr int ColumnIdentifierRole = Qt::UserRole + 1;
    // Cell data of "STATE": the RecordingStatusText itself.
    static constexpr int StatusTextRole = Qt::UserRole + 2;

    explicit RecordingTableModel(const std::vector<std::unique_ptr<Streamripper>> &streams,
                                 QObject *parent = nullptr);

    static QString columnIdentifier(int column);
    static int columnWithIdentifier(const QString &identifier);

    // Asks every row anew.
    void reloadData();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const std::vector<std::unique_ptr<Streamripper>> &m_streams;
};
