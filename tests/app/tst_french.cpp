#include "Localisation.h"
#include "MainWindow.h"
#include "StationTableModel.h"
#include "ui_MainWindow.h"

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
    Localisation::installTranslator();
    MainWindow window;
    window.show();
    QCOMPARE(window.ui().playButton->text(), u"Écouter"_s);
    QCOMPARE(window.ui().tabView->tabText(0), u"Annuaire"_s);
    QCOMPARE(L("Player error."), u"Erreur du lecteur."_s);
    QCOMPARE(L("Downloading..."), u"Téléchargement..."_s);
    StationTableModel model;
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"Auditeurs"_s);
}

QTEST_MAIN(TestFrench)
#include "tst_french.moc"
