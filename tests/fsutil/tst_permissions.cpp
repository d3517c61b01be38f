/*
 * Sets modes on real folders, calls the permission helpers and compares their answers, their text
 * or the resulting mode bits with a table. The permission class under test is picked by the user
 * and group names passed to the helper, not by changing the identity of the process. init() makes
 * a folder and records its owner and group, and names() combines these with names of no account.
 * Qt Test runs init() before every test function and data row, so a mode left by one row does not
 * reach the next. The chain tests also compare one result line per folder on the way up to the
 * root.
 */
#include "FileManagerExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using FM = FileManagerExtensions;

namespace {

// Names that match no account, for the group and others classes.
const QString kStranger = u"tunora-stranger"_s;
const QString kStrangeGroup = u"tunora-strangers"_s;

// OwnerAndGroup and OwnerByGroupOnly yield the same names. They differ only as labels in the
// tables, where the second marks the row in which the group bits alone let the owner in.
enum class Who { Owner, Group, OwnerAndGroup, OwnerByGroupOnly, Others };

// The mask keeps the set-id and sticky bits along with the nine permission bits and drops the file
// type. The result of stat is not looked at: the zeroed struct makes a missing path read as mode
// 0.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// chmod is not filtered by the umask, unlike the mode given to mkdir or mkfifo, so the tests get
// exactly the bits they ask for.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Gives "/" for a path directly below the root, for the root itself and for a path without a
// slash: "/tmp/t" becomes "/tmp", and "/tmp" becomes "/". A loop that climbs with it therefore
// ends at "/".
QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? u"/"_s : path.left(slash);
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace that holds Who.
Q_DECLARE_METATYPE(Who)

class TestPermissions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void checks_data();
    void checks();
    void missingEntryIsLoggedAndDenied();
    void dropBox_data();
    void dropBox();
    void changes_data();
    void changes();
    void refusedWriteBackAnswersNo();
    void permissionsText_data();
    void permissionsText();
    void permissionsTextOfOtherEntries();
    void adjustOpensTheChain_data();
    void adjustOpensTheChain();
    void adjustLeavesRefusedFoldersUnchanged();

private:
    // The user and group names that put the caller in the given class for
    // entries of the temporary folder.
    QPair<QString, QString> names(Who who) const;

    // One temporary folder serves the whole run. The counter gives each row its own subfolder, f1,
    // f2 and so on, so a name is not used twice although the earlier folders stay in place.
    QTemporaryDir m_tmp;
    int m_count = 0;
    QString m_folder;
    QString m_owner;
    QString m_group;
};

// QTemporaryDir creates its folder for the owner alone, and the chain test needs it passable for
// others, hence the 0755. Owner and group are read from the new folder rather than from the
// process, because a folder may inherit its group from its parent. An id without an account name
// leaves the string empty and fails here.
void TestPermissions::init()
{
    QVERIFY(m_tmp.isValid());
    // Open to others, like the temporary folder around it.
    QVERIFY(setMode(m_tmp.path(), 0755));
    m_folder = m_tmp.path() + u"/f"_s + QString::number(++m_count);
    QVERIFY(QDir().mkdir(m_folder));
    const QFileInfo info(m_folder);
    m_owner = info.owner();
    m_group = info.group();
    QVERIFY(!m_owner.isEmpty() && !m_group.isEmpty());
}

// A class is reached by making the names before it fail to match: the group class needs a strange
// user, and others needs both names strange.
QPair<QString, QString> TestPermissions::names(Who who) const
{
    switch (who) {
    case Who::Owner: return {m_owner, kStrangeGroup};
    case Who::Group: return {kStranger, m_group};
    case Who::OwnerAndGroup:
    case Who::OwnerByGroupOnly: return {m_owner, m_group};
    case Who::Others: break;
    }
    return {kStranger, kStrangeGroup};
}

// The 421 rows give each class a different single bit (owner 4 read, group 2 write, others 1
// traverse), so bits taken from the wrong class show up. In the 007 rows the owner and the group
// member are refused although others may do everything: a matching name keeps the caller out of
// the others class.
void TestPermissions::checks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Who>("who");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("traverse");

    QTest::newRow("750 owner") << 0750 << Who::Owner << true << true << true;
    QTest::newRow("750 group") << 0750 << Who::Group << true << false << true;
    QTest::newRow("750 others") << 0750 << Who::Others << false << false << false;
    QTest::newRow("007 owner") << 0007 << Who::Owner << false << false << false;
    QTest::newRow("007 group") << 0007 << Who::Group << false << false << false;
    QTest::newRow("007 others") << 0007 << Who::Others << true << true << true;
    QTest::newRow("421 owner") << 0421 << Who::Owner << true << false << false;
    QTest::newRow("421 group") << 0421 << Who::Group << false << true << false;
    QTest::newRow("421 others") << 0421 << Who::Others << false << false << true;
    // An owner without owner bits is still let in through a matching group.
    QTest::newRow("070 owner of group") << 0070 << Who::OwnerByGroupOnly << true << true << true;
    QTest::newRow("700 owner of group") << 0700 << Who::OwnerAndGroup << true << true << true;
    QTest::newRow("000 owner of group") << 0000 << Who::OwnerAndGroup << false << false << false;
}

// The answer has to come from the mode bits and the two names. The 000 row expects a refusal even
// when the test runs as root, whom the kernel would let in.
void TestPermissions::checks()
{
    QFETCH(int, mode);
    QFETCH(Who, who);
    QFETCH(bool, read);
    QFETCH(bool, write);
    QFETCH(bool, traverse);

    QVERIFY(setMode(m_folder, mode_t(mode)));
    const auto [user, group] = names(who);
    QCOMPARE(FM::userOfGroupCanReadDirectory(user, group, m_folder), read);
    QCOMPARE(FM::userOfGroupCanWriteDirectory(user, group, m_folder), write);
    QCOMPARE(FM::userOfGroupCanTraverseDirectory(user, group, m_folder), traverse);
}

void TestPermissions::missingEntryIsLoggedAndDenied()
{
    const QString missing = m_tmp.path() + u"/missing"_s;
    setMode(m_folder, 0777);
    // An ignored message is used up by one warning, and one that does not arrive fails the test.
    // Four are registered for the three checks and checkDropBox(), so each of these must warn
    // once.
    for (int i = 0; i < 4; ++i)
        QTest::ignoreMessage(QtWarningMsg, "Path is incorrect!");
    QVERIFY(!FM::userOfGroupCanReadDirectory(m_owner, m_group, missing));
    QVERIFY(!FM::userOfGroupCanWriteDirectory(m_owner, m_group, missing));
    QVERIFY(!FM::userOfGroupCanTraverseDirectory(m_owner, m_group, missing));
    QVERIFY(!FM::checkDropBox(missing));
    // The setters report the refused write-back, nothing more.
    QVERIFY(!FM::setReadPermissionAtPathForUserOfGroup(missing, m_owner, m_group));
    QVERIFY(!FM::clearPermissionAtPathForUserOfGroup(missing, m_owner, m_group));
    // A setter must not bring the missing entry into being.
    QVERIFY(!QFileInfo::exists(missing));
}

// A drop box is decided by the last digit alone, which must be 3: others may write and enter but
// not list. 703 shows that the group bits do not count and 1773 that the sticky bit does not; 777
// can be listed, 772 cannot be entered and 771 cannot be written.
void TestPermissions::dropBox_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("dropBox");
    QTest::newRow("773") << 0773 << true;
    QTest::newRow("703") << 0703 << true;
    QTest::newRow("1773") << 01773 << true;
    QTest::newRow("777") << 0777 << false;
    QTest::newRow("772") << 0772 << false;
    QTest::newRow("771") << 0771 << false;
}

void TestPermissions::dropBox()
{
    QFETCH(int, mode);
    QFETCH(bool, dropBox);
    QVERIFY(setMode(m_folder, mode_t(mode)));
    QCOMPARE(FM::checkDropBox(m_folder), dropBox);
}

// The expected modes show that a change writes back just the nine permission bits. For 06755,
// write for others turns the last 5 into 7 and the leading 6 is lost, giving 0757. The last row
// has nothing to add, yet 02711 still becomes 0711. When both names match, the owner's bits are
// the ones changed: 0600 becomes 0700, not 0610.
void TestPermissions::changes_data()
{
    QTest::addColumn<char>("operation"); // r, w, x: add; c: clear
    QTest::addColumn<int>("mode");
    QTest::addColumn<Who>("who");
    QTest::addColumn<int>("expected");

    QTest::newRow("write for others, set-id dropped") << 'w' << 06755 << Who::Others << 0757;
    QTest::newRow("clear group") << 'c' << 0755 << Who::Group << 0705;
    QTest::newRow("clear owner") << 'c' << 0755 << Who::Owner << 0055;
    QTest::newRow("clear others, sticky dropped") << 'c' << 01777 << Who::Others << 0770;
    QTest::newRow("read for owner") << 'r' << 0000 << Who::Owner << 0400;
    QTest::newRow("read for group") << 'r' << 0000 << Who::Group << 0040;
    QTest::newRow("read for others") << 'r' << 0000 << Who::Others << 0004;
    QTest::newRow("execute for owner of group goes to owner") << 'x' << 0600 << Who::OwnerAndGroup << 0700;
    QTest::newRow("execute already there") << 'x' << 02711 << Who::Group << 0711;
}

void TestPermissions::changes()
{
    QFETCH(char, operation);
    QFETCH(int, mode);
    QFETCH(Who, who);
    QFETCH(int, expected);

    QVERIFY(setMode(m_folder, mode_t(mode)));
    // Read back before the call, because chmod may succeed and still drop the set-group-id bit
    // when the caller does not belong to the folder's group. The row would then start from another
    // mode than it states.
    QCOMPARE(modeOf(m_folder), mode_t(mode));
    const auto [user, group] = names(who);
    // Starts as false, so an operation letter without a case fails the row.
    bool ok = false;
    switch (operation) {
    case 'r': ok = FM::setReadPermissionAtPathForUserOfGroup(m_folder, user, group); break;
    case 'w': ok = FM::setWritePermissionAtPathForUserOfGroup(m_folder, user, group); break;
    case 'x': ok = FM::setExecutePermissionAtPathForUserOfGroup(m_folder, user, group); break;
    case 'c': ok = FM::clearPermissionAtPathForUserOfGroup(m_folder, user, group); break;
    }
    QVERIFY(ok);
    QCOMPARE(modeOf(m_folder), mode_t(expected));
}

void TestPermissions::refusedWriteBackAnswersNo()
{
    // The kernel refuses mode changes on process folders, even to root.
    const QString procFolder = u"/proc/self"_s;
    QVERIFY2(QFileInfo(procFolder).isDir(), "no /proc");
    // /proc/self is a link to the folder of the running process; stat follows it, so both readings
    // concern the same folder.
    const mode_t before = modeOf(procFolder);
    QVERIFY(!FM::setWritePermissionAtPathForUserOfGroup(procFolder, kStranger, kStrangeGroup));
    QVERIFY(!FM::clearPermissionAtPathForUserOfGroup(procFolder, kStranger, kStrangeGroup));
    QCOMPARE(modeOf(procFolder), before);
}

// The text differs from that of ls. Either set-id bit marks the execute place of all three
// classes, and the sticky bit marks the last one only. The letter is small where execute is
// granted and capital where it is not: 04644 gives rwS, r-S, r-S. The octal part leaves out the
// special bits and is padded to three digits, so 02777 ends in (777) and 0012 in (012).
void TestPermissions::permissionsText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("755") << 0755 << u"drwxr-xr-x (755)"_s;
    QTest::newRow("set-group-id 2777") << 02777 << u"drwsrwsrws (777)"_s;
    QTest::newRow("sticky 1777") << 01777 << u"drwxrwxrwt (777)"_s;
    QTest::newRow("644") << 0644 << u"drw-r--r-- (644)"_s;
    QTest::newRow("set-user-id 4644") << 04644 << u"drwSr-Sr-S (644)"_s;
    QTest::newRow("sticky 1770") << 01770 << u"drwxrwx--T (770)"_s;
    QTest::newRow("set-id wins over sticky 3701") << 03701 << u"drws--S--s (701)"_s;
    QTest::newRow("000") << 0000 << u"d--------- (000)"_s;
    QTest::newRow("012") << 0012 << u"d-----x-w- (012)"_s;
}

void TestPermissions::permissionsText()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QVERIFY(setMode(m_folder, mode_t(mode)));
    QCOMPARE(FM::permissionsTextForFolder(m_folder), text);
}

void TestPermissions::permissionsTextOfOtherEntries()
{
    QFile file(m_folder + u"/file"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(setMode(file.fileName(), 0644));
    QCOMPARE(FM::permissionsTextForFolder(file.fileName()), u"-rw-r--r-- (644)"_s);

    // Links are followed to what they name.
    QVERIFY(QFile::link(m_folder, m_folder + u"/link"_s));
    QVERIFY(setMode(m_folder, 0750));
    QCOMPARE(FM::permissionsTextForFolder(m_folder + u"/link"_s), u"drwxr-x--- (750)"_s);

    // mkfifo applies the umask to its mode, so the mode is set again. A fifo has a blank in place
    // of a type letter.
    const QString fifo = m_folder + u"/fifo"_s;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0640), 0);
    QVERIFY(setMode(fifo, 0640));
    QCOMPARE(FM::permissionsTextForFolder(fifo), u" rw-r----- (640)"_s);

    const QString socketPath = m_folder + u"/sock"_s;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketPath);
    // The address holds a path of limited length, and the comparison leaves room for the closing
    // zero byte. Under a long temporary path the socket check is skipped rather than failed.
    if (size_t(native.size()) < sizeof address.sun_path) {
        qstrcpy(address.sun_path, native.constData());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QVERIFY(setMode(socketPath, 0600));
        QCOMPARE(FM::permissionsTextForFolder(socketPath), u"srw------- (600)"_s);
    }
    ::close(fd);

    // The mode of the device belongs to the machine, so just the type letter is compared.
    if (QFileInfo::exists(u"/dev/null"_s))
        QCOMPARE(FM::permissionsTextForFolder(u"/dev/null"_s).left(1), u"c"_s);

    QCOMPARE(FM::permissionsTextForFolder(m_folder + u"/missing"_s), u" --------- (000)"_s);
}

// Each folder of the chain must end up passable for others, and the deepest also readable unless
// it is a drop box. In the mixed chain the base goes from 0700 to 0701, 0711 stays, 02700 becomes
// 0701 without its set-id bit, and the deepest goes from 0700 to 0705. A start at a file gives the
// same result as a start at the folder that holds it.
void TestPermissions::adjustOpensTheChain_data()
{
    QTest::addColumn<QList<int>>("modes"); // base, a, a/b, a/b/c
    QTest::addColumn<bool>("startAtFile");
    QTest::addColumn<QStringList>("lines"); // base, a, a/b, a/b/c; deepest last
    QTest::addColumn<QList<int>>("after");

    const QString none;
    QTest::newRow("mixed chain")
        << QList<int>{0700, 0711, 02700, 0700} << false
        << QStringList{u"drwx-----x (701)"_s, none, u"drwx-----x (701)"_s, u"drwx---r-x (705)"_s}
        << QList<int>{0701, 0711, 0701, 0705};
    QTest::newRow("from a file")
        << QList<int>{0701, 0700, 0701, 0700} << true
        << QStringList{none, u"drwx-----x (701)"_s, none, u"drwx---r-x (705)"_s}
        << QList<int>{0701, 0701, 0701, 0705};
    QTest::newRow("drop box is not made readable")
        << QList<int>{0701, 0701, 0701, 0703} << false << QStringList{none, none, none, none}
        << QList<int>{0701, 0701, 0701, 0703};
    QTest::newRow("readable but closed")
        << QList<int>{0705, 0705, 0705, 04704} << false
        << QStringList{none, none, none, u"drwx---r-x (705)"_s} << QList<int>{0705, 0705, 0705, 0705};
    QTest::newRow("everything allowed already")
        << QList<int>{0777, 0755, 0705, 0705} << true << QStringList{none, none, none, none}
        << QList<int>{0777, 0755, 0705, 0705};
}

void TestPermissions::adjustOpensTheChain()
{
    QFETCH(QList<int>, modes);
    QFETCH(bool, startAtFile);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, after);

    // Above our own folders nothing may need opening, or the test would
    // change the machine's folders: the test runner's private folder lets
    // others pass (as /tmp does), and a TMPDIR that does not is a mistake.
    QStringList ancestors;
    // Collects the folders from the temporary one upwards, leaving out the root, which has no line
    // in the result either.
    for (QString p = m_tmp.path(); p != u"/"; p = parentOf(p)) {
        if (!FM::userOfGroupCanTraverseDirectory(kStranger, kStrangeGroup, p))
            QFAIL(qPrintable(p + u" is closed to others: run with a TMPDIR that others may pass through"_s));
        ancestors.append(p);
    }

    const QStringList chain{m_folder, m_folder + u"/a"_s, m_folder + u"/a/b"_s, m_folder + u"/a/b/c"_s};
    QVERIFY(QDir().mkpath(chain.last()));
    QFile file(chain.last() + u"/file"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Modes are set from the deepest folder outwards, after the file exists, so that closing an
    // outer folder could not block the way to an inner one.
    for (qsizetype i = chain.size() - 1; i >= 0; --i)
        QVERIFY(setMode(chain.at(i), mode_t(modes.at(i))));

    const bool expectChange = !lines.join(QString()).isEmpty();
    // Starts as the opposite of the expected value, so a call that leaves the flag alone fails in
    // both directions.
    bool modified = !expectChange;
    const QStringList result = FM::adjustAccessPermissionsToForUserOfGroupModified(
        startAtFile ? file.fileName() : chain.last(), kStranger, kStrangeGroup, &modified);

    QStringList expected;
    // The result runs from the deepest folder up, the reverse of the table. The ancestors follow
    // with an empty line each: for a temporary folder /tmp/t that makes four lines for the chain
    // and two for /tmp/t and /tmp.
    for (qsizetype i = chain.size() - 1; i >= 0; --i)
        expected.append(lines.at(i).isEmpty() ? QString() : chain.at(i) + u" permissions set to "_s + lines.at(i));
    for (qsizetype i = 0; i < ancestors.size(); ++i)
        expected.append(QString());
    QCOMPARE(result, expected);
    QCOMPARE(modified, expectChange);
    for (qsizetype i = 0; i < chain.size(); ++i)
        QCOMPARE(modeOf(chain.at(i)), mode_t(after.at(i)));
}

void TestPermissions::adjustLeavesRefusedFoldersUnchanged()
{
    // Process folders refuse mode changes: each line stays empty.
    const QString procFolder = u"/proc/self/fd"_s;
    QVERIFY2(QFileInfo(procFolder).isDir(), "no /proc");
    // Makes sure that there is something to open; with a folder already passable, empty lines
    // would prove nothing about refusal.
    QVERIFY(!FM::userOfGroupCanTraverseDirectory(kStranger, kStrangeGroup, procFolder));
    bool modified = true;
    const QStringList result =
        FM::adjustAccessPermissionsToForUserOfGroupModified(procFolder, kStranger, kStrangeGroup, &modified);
    // Three lines stand for /proc/self/fd, /proc/self and /proc.
    QCOMPARE(result, QStringList(3, QString()));
    QVERIFY(!modified);

    // The flag may be left out.
    QCOMPARE(FM::adjustAccessPermissionsToForUserOfGroupModified(procFolder, kStranger, kStrangeGroup, nullptr),
             result);
}

QTEST_GUILESS_MAIN(TestPermissions)
#include "tst_permissions.moc"
