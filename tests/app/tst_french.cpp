/*
 * Installs the translator and compares texts from the window, the messages, a table header and
 * Qt's own file dialog with their French wording. The locale comes from the environment, so it
 * must be French before the process starts.
 */
#include "Localisation.h"
#include "MainWindow.h"
#include "StationTableModel.h"
#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Under LANG=fr_FR.UTF-8 the program speaks French.
class TestFrench : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowAndMessagesAreFrench();
};

void TestFrench::windowAndMessagesAreFrench()
{
    QCOMPARE(QLocale().language(), QLocale::French);
    // Comes before the window is built, so that its texts are translated as they are set.
    Localisation::installTranslator();
    MainWindow window;
    window.show();
    QCOMPARE(window.ui().playButton->text(), u"Écouter"_s);
    QCOMPARE(window.ui().tabView->tabText(0), u"Annuaire"_s);
    QCOMPARE(L("Player error."), u"Erreur du lecteur."_s);
    QCOMPARE(L("Downloading..."), u"Téléchargement..."_s);
    StationTableModel model;
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"Auditeurs"_s);
    // Qt's own dialogs speak French too, and numbers are written the French way.
    QFileDialog chooser(nullptr, L("Choose a Folder for Recordings"));
    // A native dialog would bring the platform's own labels instead of Qt's.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(chooser.windowTitle(), u"Choisissez un dossier pour les enregistrements"_s);
    QCOMPARE(chooser.labelText(QFileDialog::LookIn), QCoreApplication::translate("QFileDialog", "Look in:"));
    // Without Qt's translation both sides above would be the same English text; this rules that
    // out.
    QVERIFY(chooser.labelText(QFileDialog::LookIn) != u"Look in:"_s);
    // The groups are separated by U+202F, a narrow no-break space.
    QCOMPARE(QLocale().toString(1629529), u"1\u202f629\u202f529"_s);
}

QTEST_MAIN(TestFrench)
#include "tst_french.moc"
