/*
 * Turns the recorder's list of recordings into table rows that are snapshots: rowFor() takes them,
 * data() reads them. After construction the snapshots change only in reloadData(), which removes
 * rows, resets if the order no longer matches, refreshes what differs and appends the rest, in
 * that order, announcing each step to the views. The model keeps a reference to the recorder's
 * vector, not a copy, so the vector must outlive the model, and a change in it shows only after
 * the next reload.
 */
#include "RecordingTableModel.h"

#include "DisplayText.h"
#include "Localisation.h"
#include "Recording.h"

#include <QIcon>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString kState = u"STATE"_s;
const QString kStop = u"STOP"_s;
} // namespace

RecordingTableModel::RecordingTableModel(const std::vector<std::unique_ptr<Recording>> &streams,
                                         QObject *parent)
    : QAbstractTableModel(parent)
    , m_streams(streams)
{
    for (const auto &recording : m_streams)
        m_rows.push_back(rowFor(recording.get()));
}

QString RecordingTableModel::columnIdentifier(int column)
{
    switch (column) {
    case 0:
        return kState;
    case 1:
        return kStop;
    default:
        return QString();
    }
}

int RecordingTableModel::columnWithIdentifier(const QString &identifier)
{
    // The inverse of columnIdentifier(), with -1 for an unknown name; the two must agree on the
    // column numbers.
    return identifier == kState ? 0 : identifier == kStop ? 1 : -1;
}

RecordingTableModel::Row RecordingTableModel::rowFor(Recording *recording)
{
    // A copy, so the note added below goes into the row's text and not into the recording's own
    // status.
    RecordingStatusText text = recording->statusText();
    // A scheduled recording says so after its name and amount.
    if (!recording->note().isEmpty())
        text.secondLine += u" \u2014 "_s + recording->note();
    return Row{recording, text, recording->state() != Recording::kEnded};
}

void RecordingTableModel::reloadData()
{
    // Compares addresses only and never follows the row's pointer: the recording behind it may
    // already be destroyed once the recorder has dropped it.
    const auto listed = [this](const Recording *recording) {
        return std::any_of(m_streams.begin(), m_streams.end(),
                           [recording](const auto &r) { return r.get() == recording; });
    };
    // Recordings taken off the list, from the bottom so that rows above keep their numbers.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (!listed(m_rows[size_t(row)].recording)) {
            beginRemoveRows(QModelIndex(), row, row);
            m_rows.erase(m_rows.begin() + row);
            endRemoveRows();
        }
    }

    // The recorder only appends and takes off; anything else is shown afresh.
    const bool rowsBeginTheList = m_rows.size() <= m_streams.size()
        && std::equal(m_rows.begin(), m_rows.end(), m_streams.begin(),
                      [](const Row &row, const auto &r) { return row.recording == r.get(); });
    // Rows A, B against a list A, B, C pass, and C is appended further down. Rows A, C against A,
    // B, C differ at the second place, so the model is reset, as an insertion in the middle is not
    // announced row by row.
    if (!rowsBeginTheList) {
        beginResetModel();
        m_rows.clear();
        for (const auto &recording : m_streams)
            m_rows.push_back(rowFor(recording.get()));
        endResetModel();
        return;
    }

    for (size_t row = 0; row < m_rows.size(); ++row) {
        // Safe to call into the recording here: rows whose recording has left the list are gone by
        // now.
        Row fresh = rowFor(m_rows[row].recording);
        if (fresh.showsTheSame(m_rows[row]))
            continue;
        m_rows[row] = std::move(fresh);
        // One signal spans both columns, since the stop image and its tool tip come from the same
        // snapshot as the text.
        Q_EMIT dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
    }

    if (m_rows.size() < m_streams.size()) {
        // The last row is inclusive: with 2 rows and 5 recordings, rows 2 to 4 are announced, and
        // exactly those are added before endInsertRows().
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_streams.size()) - 1);
        for (size_t row = m_rows.size(); row < m_streams.size(); ++row)
            m_rows.push_back(rowFor(m_streams[row].get()));
        endInsertRows();
    }
}

Recording *RecordingTableModel::recordingAt(int row) const
{
    // Answers from the rows rather than the recorder's list, so a row number means what the view
    // shows even when the list has changed since the last reload.
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].recording : nullptr;
}

int RecordingTableModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordingTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RecordingTableModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, out-of-range and child indexes, which keeps the row lookup below within
    // m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    // The whole status, for rows too narrow to show it.
    const auto statusToolTip = [&row] {
        return DisplayText::plainToolTip(row.text.firstLine.trimmed() + u'\n'
                                         + row.text.secondLine.trimmed());
    };
    const QString identifier = columnIdentifier(index.column());
    if (identifier == kState) {
        if (role == Qt::DisplayRole)
            return row.text.toPlainText();
        if (role == StatusTextRole)
            return QVariant::fromValue(row.text);
        if (role == Qt::ToolTipRole)
            return statusToolTip();
        return {};
    }
    if (identifier == kStop) {
        // No image once the recording has ended or been asked to stop.
        if (role == Qt::DecorationRole && row.stoppable)
            return QIcon(u":/recording/stoprecord.png"_s);
        if (role == Qt::ToolTipRole)
            return row.stoppable ? L("Stop this recording") : statusToolTip();
    }
    return {};
}

QVariant RecordingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == ColumnIdentifierRole)
        return columnIdentifier(section);
    if (role == Qt::DisplayRole && columnIdentifier(section) == kState)
        return L("Recording");
    return {};
}
