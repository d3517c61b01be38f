#pragma once

#include "RecordingStatusText.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

class Recording;

// The recorder window's table: one row per listed recording, a "STATE"
// column with its two-line status text and a "STOP" column with the stop
// image while the recording runs. The list belongs to the recorder;
// reloadData() brings the rows in line with it. Rows keep what they show
// between reloads, so that reading the table never touches a recording.
class RecordingTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Header data: the column's identifier ("STATE", "STOP").
    static constexpr int ColumnIdentifierRole = Qt::UserRole + 1;
    // Cell data of "STATE": the RecordingStatusText itself.
    static constexpr int StatusTextRole = Qt::UserRole + 2;

    explicit RecordingTableModel(const std::vector<std::unique_ptr<Recording>> &streams,
                                 QObject *parent = nullptr);

    static QString columnIdentifier(int column);
    static int columnWithIdentifier(const QString &identifier);

    // Asks every recording anew: rows of recordings taken off the list are
    // removed, new ones appended, and only rows whose text or state changed
    // are reported as changed. A view keeps its selection, hover and a press
    // in progress across reloads.
    void reloadData();

    // The recording shown in row, or null.
    Recording *recordingAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // What one row shows, as of the last reload.
    struct Row
    {
        Recording *recording = nullptr;
        RecordingStatusText text;
        bool stoppable = false;

        bool showsTheSame(const Row &other) const
        {
            return text == other.text && stoppable == other.stoppable;
        }
    };

    static Row rowFor(Recording *recording);

    const std::vector<std::unique_ptr<Recording>> &m_streams;
    std::vector<Row> m_rows;
};
