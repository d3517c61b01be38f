#pragma once

#include "MediaTypes.h"

#include <QByteArray>

#include <map>
#include <vector>

namespace MediaPlatform {

// Items of user data kept with a track, by type; several items may share one.
class UserData
{
public:
    void add(TypeCode type, const QByteArray &item) { m_items[type].push_back(item); }
    // The index-th item (from 1) of the type; null when there is none.
    const QByteArray *item(TypeCode type, int index) const
    {
        const auto it = m_items.find(type);
        if (it == m_items.end() || index < 1 || size_t(index) > it->second.size())
            return nullptr;
        return &it->second[size_t(index) - 1];
    }

private:
    std::map<TypeCode, std::vector<QByteArray>> m_items;
};

} // namespace MediaPlatform
