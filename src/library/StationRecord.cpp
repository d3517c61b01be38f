/*
 * Translates between DirectoryEntry and its JSON record, checks records before they are read, and
 * compares addresses. Callers check with isValid() or isStation() first, since fromJson() does not
 * reject anything but falls back to defaults. Stations of the sample directory carry a path beside
 * their full address, and reading puts this run's base in front of it; that base is state for the
 * whole process, set by setSampleBase(). merged() updates a record without losing the fields it
 * does not know.
 */
#include "StationRecord.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace StationRecord {
namespace {

const QString kName = u"name"_s;
const QString kAddress = u"address"_s;
const QString kAddressKind = u"addressKind"_s;
const QString kBitrate = u"bitrate"_s;
const QString kDirectory = u"directory"_s;
const QString kStationId = u"stationId"_s;
const QString kClickUrl = u"clickUrl"_s;
const QString kDetails = u"details"_s;
const QString kIconUrl = u"iconUrl"_s;
const QString kHls = u"hls"_s;
// The address's path under the sample directory, for a station kept from it.
const QString kSamplePath = u"samplePath"_s;
const QString kWatch = u"watch"_s;

// Held in a function so that it is constructed on first use, whatever the order in which other
// static objects are set up. The reference lets setSampleBase() write to it.
QString &sampleBaseOfRun()
{
    static QString base;
    return base;
}

// "http://127.0.0.1:4000" begins "http://127.0.0.1:40001/…" too.
bool isUnder(const QString &address, const QString &base)
{
    return !base.isEmpty() && address.startsWith(base)
        && (address.size() == base.size() || address.at(base.size()) == u'/');
}

const QString kClassic = u"classic-playlist"_s;
const QString kResolvable = u"resolvable"_s;

QString normalised(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : address.trimmed();
}

} // namespace

QJsonObject toJson(const DirectoryEntry &station)
{
    QJsonObject o;
    o.insert(kName, station.streamDescription);
    o.insert(kAddress, station.urlPlaylist);
    if (isUnderSampleBase(station.urlPlaylist))
        o.insert(kSamplePath, station.urlPlaylist.mid(sampleBase().size()));
    o.insert(kAddressKind, station.addressKind == DirectoryEntry::AddressKind::Resolvable ? kResolvable : kClassic);
    // Values equal to what fromJson() assumes for a missing field (0, false, empty) are not
    // written.
    if (station.bitrate > 0)
        o.insert(kBitrate, station.bitrate);
    if (station.hls)
        o.insert(kHls, true);
    const std::pair<const QString &, const QString &> texts[] = {
        {kDirectory, station.directory}, {kStationId, station.stationId}, {kClickUrl, station.clickUrl},
        {kDetails, station.details},     {kIconUrl, station.iconUrl},
    };
    for (const auto &[key, value] : texts) {
        if (!value.isEmpty())
            o.insert(key, value);
    }
    return o;
}

bool isValid(const QJsonObject &record)
{
    if (!record.value(kAddress).isString() || record.value(kAddress).toString().trimmed().isEmpty())
        return false;
    // These may be missing, but if present must be text; a JSON null counts as present and fails
    // the record.
    for (const QString &key : {kName, kDirectory, kStationId, kClickUrl, kDetails, kIconUrl, kSamplePath}) {
        if (record.contains(key) && !record.value(key).isString())
            return false;
    }
    if (record.contains(kAddressKind) && !record.value(kAddressKind).isString())
        return false;
    if (record.contains(kBitrate) && !record.value(kBitrate).isDouble())
        return false;
    for (const QString &key : {kHls, kWatch}) {
        if (record.contains(key) && !record.value(key).isBool())
            return false;
    }
    return true;
}

bool isStation(const QJsonValue &record)
{
    return record.isObject() && isValid(record.toObject());
}

DirectoryEntry fromJson(const QJsonObject &record)
{
    DirectoryEntry station;
    station.streamDescription = record.value(kName).toString();
    station.urlPlaylist = record.value(kAddress).toString();
    // No kind at all: a record from before there were kinds, the classic directory's.
    const QJsonValue kind = record.value(kAddressKind);
    station.addressKind = kind.isUndefined() || kind.toString() == kClassic
        ? DirectoryEntry::AddressKind::ClassicPlaylist
        : DirectoryEntry::AddressKind::Resolvable;
    // toInt() gives 0 for a number that is not whole, and negative rates become 0, the value for
    // an unknown rate that toJson() leaves out.
    station.bitrate = std::max(0, record.value(kBitrate).toInt());
    station.directory = record.value(kDirectory).toString();
    station.stationId = record.value(kStationId).toString();
    station.clickUrl = record.value(kClickUrl).toString();
    station.details = record.value(kDetails).toString();
    station.iconUrl = record.value(kIconUrl).toString();
    station.hls = record.value(kHls).toBool();
    const QJsonValue samplePath = record.value(kSamplePath);
    if (samplePath.isString() && !sampleBase().isEmpty()) {
        // Kept in another run of the sample directory: under this run's address.
        if (isUnder(station.directory, QUrl(station.urlPlaylist).adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString()))
            station.directory = sampleBase();
        station.urlPlaylist = sampleBase() + samplePath.toString();
    }
    return station;
}

QJsonObject merged(const QJsonObject &earlier, const DirectoryEntry &station)
{
    QJsonObject record = earlier;
    // Known fields go first, since toJson() leaves out empty ones: without this, a bit rate or
    // icon the station no longer has would linger. The watch mark is not in the list and so
    // survives.
    for (const QString &key : {kName, kAddress, kAddressKind, kBitrate, kDirectory, kStationId, kClickUrl, kDetails,
                               kIconUrl, kHls, kSamplePath})
        record.remove(key);
    const QJsonObject fresh = toJson(station);
    for (auto i = fresh.begin(); i != fresh.end(); ++i)
        record.insert(i.key(), i.value());
    // The version that wrote a kind unknown here knows better how to read the address.
    const QJsonValue kind = earlier.value(kAddressKind);
    if (kind.isString() && kind.toString() != kClassic && kind.toString() != kResolvable)
        record.insert(kAddressKind, kind);
    // Kept from the sample directory, which does not run now: it stays the sample's.
    if (!fresh.contains(kSamplePath) && earlier.value(kSamplePath).isString()
        && earlier.value(kAddress).toString() == station.urlPlaylist)
        record.insert(kSamplePath, earlier.value(kSamplePath));
    return record;
}

DirectoryEntry kept(const DirectoryEntry &station)
{
    return fromJson(toJson(station));
}

void setSampleBase(const QString &base)
{
    sampleBaseOfRun() = base;
    // isUnder() expects the slash right after the base, so one kept at its end would make
    // "/live.pls" under it fail the test.
    while (sampleBaseOfRun().endsWith(u'/'))
        sampleBaseOfRun().chop(1);
}

QString sampleBase()
{
    return sampleBaseOfRun();
}

// Looks only at the record, so it can be asked before the sample directory has an address.
bool isFromSample(const QJsonObject &record)
{
    return record.value(kSamplePath).isString();
}

bool isUnderSampleBase(const QString &address)
{
    return isUnder(address, sampleBase());
}

bool sameAddress(const QString &a, const QString &b)
{
    return a == b || normalised(a) == normalised(b);
}

QString normalisedAddress(const QString &address)
{
    return normalised(address);
}

bool isWatched(const QJsonObject &record)
{
    return record.value(kWatch).toBool();
}

// Unmarking removes the field instead of storing false; a missing one reads as not watched.
QJsonObject withWatch(QJsonObject record, bool watched)
{
    if (watched)
        record.insert(kWatch, true);
    else
        record.remove(kWatch);
    return record;
}

} // namespace StationRecord
