/*
 * Presents a list of genres as a tree of two levels without a node object per item. Each index
 * carries in its internal id where it belongs: kRootItem for a root, otherwise the root's row + 1,
 * which parent() and genreText() turn back into a row.
 */
#include "GenreTreeModel.h"

void GenreTreeModel::setGenres(const QList<GenreNode> &genres)
{
    // Indexes hold bare row numbers, so views must drop theirs when the list is replaced.
    beginResetModel();
    m_genres = genres;
    endResetModel();
}

QString GenreTreeModel::genreText(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == kRootItem)
        return m_genres.at(index.row()).genre;
    return m_genres.at(static_cast<qsizetype>(index.internalId() - 1)).genreArray.at(index.row());
}

QModelIndex GenreTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, kRootItem);
    // A sub-genre of the root in row 2 carries 3; the + 1 keeps row 0 apart from kRootItem.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex GenreTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kRootItem)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kRootItem);
}

int GenreTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_genres.size());
    // Sub-genres are leaves, and only column 0 has children.
    if (parent.column() != 0 || parent.internalId() != kRootItem)
        return 0;
    return static_cast<int>(m_genres.at(parent.row()).genreArray.size());
}

int GenreTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool GenreTreeModel::hasChildren(const QModelIndex &parent) const
{
    // Only a genre with sub-genres has an arrow to open.
    return rowCount(parent) > 0;
}

QVariant GenreTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return genreText(index);
}
