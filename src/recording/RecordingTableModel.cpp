#include "RecordingTableModel.h"

#include "Localisation.h"
#include "Streamripper.h"

#include <QIcon>

using namespace Qt::StringLiterals;

namespace {
const QString kState = u"STATE"_s;
const QString kStop = u"STOP"_s;
} // namespace

RecordingTableModel::RecordingTableModel(const std::vector<std::unique_ptr<Streamripper>> &streams,
                                         QObject *parent)
    : QAbstractTableModel(parent)
    , m_streams(streams)
{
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
    return identifier == kState ? 0 : identifier == kStop ? 1 : -1;
}

void RecordingTableModel::reloadData()
{
    beginResetModel();
    endResetModel();
}

int RecordingTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_streams.size());
}

int RecordingTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RecordingTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_streams.size()))
        return {};
    Streamripper *recording = m_streams[size_t(index.row())].get();
    const QString identifier = columnIdentifier(index.column());
    if (identifier == kState) {
        if (role == Qt::DisplayRole)
            return recording->currentState().toPlainText();
        if (role == StatusTextRole)
            return QVariant::fromValue(recording->currentState());
        return {};
    }
    if (identifier == kStop) {
        // No image once the recording has ended or been asked to stop.
        if (role == Qt::DecorationRole && recording->state() != Streamripper::kEnded)
            return QIcon(u":/recording/stoprecord.png"_s);
        if (role == Qt::ToolTipRole && recording->state() != Streamripper::kEnded)
            return L("Stop this recording");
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
