#include "JsonListFile.h"

#include "Format.h"
#include "Localisation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
const QString kVersionKey = u"version"_s;

// A version this one knows: none given (the first files), or a number up to ours.
bool isKnownVersion(const QJsonValue &version)
{
    if (version.isUndefined())
        return true;
    return version.isDouble() && version.toDouble() <= JsonListFile::kVersion;
}
} // namespace

JsonListFile::JsonListFile(QString path, QString key) : m_path(std::move(path)), m_key(std::move(key)) {}

QJsonArray JsonListFile::load(const std::function<bool(const QJsonObject &)> &recordIsValid)
{
    m_problem = Problem::None;
    m_setAsidePath.clear();
    m_readError.clear();
    m_root = {};
    m_newer = false;
    QJsonArray records;
    if (!QFileInfo::exists(m_path))
        return records;
    m_problem = read(records, recordIsValid);
    if (m_problem != Problem::None) {
        records = {};
        m_root = {};
    }
    if (m_problem == Problem::SetAside)
        setAside();
    return records;
}

JsonListFile::Problem JsonListFile::read(QJsonArray &records,
                                         const std::function<bool(const QJsonObject &)> &recordIsValid)
{
    // A folder, a pipe or a device where the file should be is no list to
    // set aside; a pipe would not even open without a writer.
    const QFileInfo info(m_path);
    if (!info.isFile()) {
        m_readError = info.isDir() ? L("it is a folder") : L("it is not a plain file");
        return Problem::Unreadable;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_readError = file.errorString();
        return Problem::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_readError = file.errorString();
        return Problem::Unreadable;
    }

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Problem::SetAside;
    m_root = document.object();
    m_newer = !isKnownVersion(m_root.value(kVersionKey));
    const QJsonValue list = m_root.value(m_key);
    if (m_newer) {
        // Read as far as it is understood: a list kept elsewhere, or in
        // another form, is left to the version that wrote it.
        if (list.isUndefined())
            return Problem::None;
        if (!list.isArray())
            return Problem::NotUnderstood;
        records = list.toArray();
        return Problem::None;
    }
    if (!list.isArray())
        return Problem::SetAside;
    records = list.toArray();
    for (const QJsonValue value : std::as_const(records)) {
        if (!value.isObject() || !recordIsValid(value.toObject()))
            return Problem::SetAside;
    }
    return Problem::None;
}

void JsonListFile::setAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyy-MM-ddTHH-mm-ss"_s);
    QString target = m_path + u".damaged-"_s + stamp;
    // Two damaged files within one second keep both.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + u".damaged-"_s + stamp + u'-' + QString::number(n);
    if (QFile::rename(m_path, target)) {
        m_problem = Problem::SetAside;
        m_setAsidePath = target;
    } else {
        m_problem = Problem::NotSetAside;
    }
}

bool JsonListFile::save(const QJsonArray &records)
{
    if (m_problem == Problem::NotSetAside || m_problem == Problem::Unreadable
        || m_problem == Problem::NotUnderstood)
        return false;
    // What the file held beside the list stays, and a newer version's file
    // keeps its number: its own records are all still there.
    QJsonObject root = m_root;
    if (!m_newer)
        root.insert(kVersionKey, kVersion);
    root.insert(m_key, records);
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return file.commit();
}

QString JsonListFile::problemText(const ProblemTexts &texts) const
{
    switch (m_problem) {
    case Problem::None:
        break;
    case Problem::SetAside:
        return Format::format(texts.setAside, QDir::toNativeSeparators(m_setAsidePath));
    case Problem::NotSetAside:
        return Format::format(texts.notSetAside, QDir::toNativeSeparators(m_path));
    case Problem::Unreadable:
        return Format::format(texts.unreadable, QDir::toNativeSeparators(m_path), m_readError);
    case Problem::NotUnderstood:
        return Format::format(texts.notUnderstood, QDir::toNativeSeparators(m_path));
    }
    return QString();
}
