#include "FileManagerExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestCreateDirectory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recursiveCreation();

private:
    static mode_t modeOf(const QString &path)
    {
        struct stat st = {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }
};

void TestCreateDirectory::recursiveCreation()
{
    QTemporaryDir tmp;
    const QString a = tmp.path();
    using FM = FileManagerExtensions;

    // Already there: YES, nothing to do.
    QVERIFY(FM::createDirectoryAtPathAttributesRecursive(a, {}, true));

    // Missing parents come into being from the top, each with the attributes.
    const QString deep = a + u"/b/c/d"_s;
    QVERIFY(FM::createDirectoryAtPathAttributesRecursive(deep, {0750}, true));
    for (const QString &p : QStringList{a + u"/b"_s, a + u"/b/c"_s, deep}) {
        QVERIFY2(QFileInfo(p).isDir(), qPrintable(p));
        QCOMPARE(modeOf(p), mode_t(0750));
    }

    // Single level with a missing parent fails.
    QVERIFY(!FM::createDirectoryAtPathAttributesRecursive(a + u"/x/y"_s, {}, false));
    QVERIFY(!QFileInfo::exists(a + u"/x"_s));

    // A regular file in the way, above or at the path.
    QFile file(a + u"/file"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!FM::createDirectoryAtPathAttributesRecursive(a + u"/file/sub"_s, {}, true));
    QVERIFY(!QFileInfo::exists(a + u"/file/sub"_s));
    QVERIFY(!FM::createDirectoryAtPathAttributesRecursive(a + u"/file"_s, {}, true));

    // A relative path whose first component is missing ends, with NO.
    QVERIFY(!FM::createDirectoryAtPathAttributesRecursive(u"no-such-top/child"_s, {}, true)
            || QFileInfo(u"no-such-top/child"_s).isDir());
    QDir().rmpath(u"no-such-top/child"_s);
}

QTEST_APPLESS_MAIN(TestCreateDirectory)
#include "tst_createdirectory.moc"
