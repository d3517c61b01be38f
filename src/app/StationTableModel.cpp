/*
 * Presents a StationRows list as a three-column table whose cells are built on request. For text,
 * data takes the entry through shown, which fills in a live song where the entry has none, then
 * joins the parts in cellText and decodes the entities. Live songs are kept by playlist address,
 * apart from the rows, so replacing the rows does not drop them.
 */
#include "StationTableModel.h"

#include "DisplayText.h"
#include "Format.h"
#include "HtmlText.h"
#include "Localisation.h"
#include "StationIcons.h"

#include <QApplication>

namespace {
// Indexed by column number: the order must agree with kColumns, the titles in headerData and the
// tests for column 0 in data.
const char *const kIdentifiers[] = {"description", "listeners", "bitrate"};
constexpr int kColumns = 3;
}

StationTableModel::StationTableModel(QObject *parent)
    : QAbstractTableModel(parent), m_font(QApplication::font())
{
    m_font.setPointSize(11);
}

void StationTableModel::setAudienceTitle(const QString &title)
{
    m_audienceTitle = title;
    // Column 1 is the one with a settable title; an empty title brings back the default from
    // headerData.
    Q_EMIT headerDataChanged(Qt::Horizontal, 1, 1);
}

void StationTableModel::setEntries(const QList<DirectoryEntry> &entries)
{
    setRows(StationRows(entries));
}

void StationTableModel::setRows(StationRows rows)
{
    // The rows change between the two reset calls, so that views drop their old indexes and read
    // the new count.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString StationTableModel::columnIdentifier(int column)
{
    return column >= 0 && column < kColumns ? QString::fromLatin1(kIdentifiers[column]) : QString();
}

int StationTableModel::columnForIdentifier(const QString &identifier)
{
    for (int c = 0; c < kColumns; ++c) {
        if (identifier == QLatin1StringView(kIdentifiers[c]))
            return c;
    }
    // Callers must check for -1 before using the result as a column.
    return -1;
}

int StationTableModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int StationTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

// The result still contains entities; data decodes it after the parts are joined.
QString StationTableModel::cellText(const DirectoryEntry &entry, const QString &identifier)
{
    if (identifier == QLatin1StringView("description"))
        // Under the name, the song; an open directory without one gives its
        // details (tags, country, codec) there instead.
        return Format::format(QStringLiteral("%@"), entry.streamDescription)
            + Format::format(QStringLiteral("\n%@"), entry.currentSong.isEmpty() ? entry.details : entry.currentSong);
    if (identifier == QLatin1StringView("listeners"))
        return Format::format(QStringLiteral("%@"), entry.streamUsage);
    if (identifier == QLatin1StringView("bitrate"))
        return Format::format(QStringLiteral("%@"), entry.bitrate);
    return {};
}

QVariant StationTableModel::data(const QModelIndex &index, int role) const
{
    // Guards the row lookup below against an index that lies past the current rows.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QString identifier = columnIdentifier(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // An unknown bit rate (0) shows as nothing.
        if (identifier == QLatin1StringView("bitrate") && m_rows.at(index.row()).bitrate == 0)
            return QString();
        return HtmlText::decodeEntities(cellText(shown(index.row()), identifier));
    case Qt::ToolTipRole:
        return index.column() == 0
            ? DisplayText::plainToolTip(HtmlText::decodeEntities(cellText(shown(index.row()), identifier)))
            : QVariant();
    case Qt::DecorationRole:
        // Without an icon source the first column has no decoration.
        return index.column() == 0 && m_icons ? QVariant(m_icons->iconOrBlank(m_rows.at(index.row()).iconUrl))
                                              : QVariant();
    case Qt::FontRole:
        return m_font;
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}

// Works on a copy, so the stored rows stay as they were given. The entry's own song wins over a
// live one.
DirectoryEntry StationTableModel::shown(int row) const
{
    DirectoryEntry entry = m_rows.at(row);
    // Escaping cancels out the decoding in data, so a live song that happens to contain the text
    // of an entity is shown unchanged.
    if (entry.currentSong.isEmpty() && !m_liveSongs.isEmpty())
        entry.currentSong = m_liveSongs.value(entry.urlPlaylist).toHtmlEscaped(); // cells read entities
    return entry;
}

void StationTableModel::setLiveSong(const QString &address, const QString &song)
{
    // An unknown address reads as an empty song, so clearing one that was never set also ends
    // here.
    if (m_liveSongs.value(address) == song)
        return;
    if (song.isEmpty())
        m_liveSongs.remove(address);
    else
        m_liveSongs.insert(address, song);
    // The loop does not stop at the first match, because several rows can share an address. Only
    // column 0 is announced, as the song appears in its text and tooltip alone.
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows.at(row).urlPlaylist == address)
            Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::DisplayRole, Qt::ToolTipRole});
    }
}

void StationTableModel::clearLiveSongs()
{
    if (m_liveSongs.isEmpty())
        return;
    m_liveSongs.clear();
    // One signal covers the whole first column. With no rows the last index would be -1, hence the
    // check.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::DisplayRole, Qt::ToolTipRole});
}

QVariant StationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Gives a header section's identifier, which stays the same whatever the title's language or
    // wording.
    if (role == ColumnIdentifierRole)
        return columnIdentifier(section);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return L("Station");
    case 1: return m_audienceTitle.isEmpty() ? L("Listeners") : m_audienceTitle;
    case 2: return L("Bit rate");
    default: return {};
    }
}
