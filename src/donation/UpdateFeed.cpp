#include "UpdateFeed.h"

#include <plist/plist.h>

#include <limits>
#include <memory>

namespace {

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

} // namespace

std::optional<UpdateFeed> UpdateFeed::fromXml(const QByteArray &body)
{
    // XML has no NUL characters, and libplist asserts (aborting the process)
    // on a string that holds one, so such a body is refused before parsing.
    if (body.isEmpty() || body.size() > std::numeric_limits<uint32_t>::max()
        || body.contains('\0'))
        return std::nullopt;
    // XML only: the feed is published as an XML property list, so a binary
    // one is as unreadable as any other foreign body.
    plist_t parsed = nullptr;
    plist_from_xml(body.constData(), static_cast<uint32_t>(body.size()), &parsed);
    const PlistPtr root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;

    UpdateFeed feed;
    plist_t latest = plist_dict_get_item(root.get(), "latest");
    if (latest && plist_get_node_type(latest) == PLIST_STRING) {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(latest, &length);
        feed.m_latest = QString::fromUtf8(text, text ? static_cast<qsizetype>(length) : 0);
    }
    return feed;
}
