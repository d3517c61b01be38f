#pragma once

#include "GenreNode.h"

#include <QAbstractItemModel>
#include <QList>

// The genre tree: root genres at the top level (always expandable), their
// sub-genres as leaves. Every item shows one text.
class GenreTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    void setGenres(const QList<GenreNode> &genres);
    // The genre text of an item: a root's name or the sub-genre itself.
    QString genreText(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    static constexpr quintptr kRootItem = 0; // children carry their root's row + 1
    QList<GenreNode> m_genres;
};
