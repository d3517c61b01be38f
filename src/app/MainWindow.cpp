/*
 * Sets up the window from its form and carries its layout from one run to the next through
 * QSettings. The destructor saves the layout; restoreLayout() is left to the caller. Closing can
 * be refused by a callback, and the first paint is announced once.
 */
#include "MainWindow.h"

#include "WindowPlacement.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QSettings>

#include <utility>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>())
{
    m_ui->setupUi(this);
    // The quality filter reads the tag of the chosen item.
    for (int tag = 0; tag < m_ui->qualityFilterPopUp->count(); ++tag)
        m_ui->qualityFilterPopUp->setItemData(tag, tag);
    // Extra width is shared 1 to 3: of 400 more pixels the right pane takes about 300.
    m_ui->splitter->setStretchFactor(0, 1);
    m_ui->splitter->setStretchFactor(1, 3);
}

MainWindow::~MainWindow()
{
    // The form and its widgets still exist at this point, so their state can be read.
    saveLayout();
}

void MainWindow::restoreLayout()
{
    const QSettings settings;
    // On a first run the value is an empty array, which Qt rejects, leaving the form's own size.
    restoreGeometry(settings.value(QStringLiteral("MainWindow/geometry")).toByteArray());
    // A size kept from a larger screen (or an older, wider window) fits this one.
    WindowPlacement::keepOnScreen(this);
    m_ui->splitter->restoreState(settings.value(QStringLiteral("MainWindow/splitter")).toByteArray());
    m_ui->shoutcastStreamTable->horizontalHeader()->restoreState(
        settings.value(QStringLiteral("MainWindow/columns")).toByteArray());
}

void MainWindow::saveLayout() const
{
    QSettings settings;
    settings.setValue(QStringLiteral("MainWindow/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("MainWindow/splitter"), m_ui->splitter->saveState());
    settings.setValue(QStringLiteral("MainWindow/columns"),
                      m_ui->shoutcastStreamTable->horizontalHeader()->saveState());
}

QString MainWindow::tabIdentifier(int index) const
{
    // An index without a page gives a null widget, and so an empty identifier.
    const QWidget *page = m_ui->tabView->widget(index);
    return page ? page->property("identifier").toString() : QString();
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // exchange() returns the old value: false on the first paint, true from then on.
    if (!std::exchange(m_painted, true))
        Q_EMIT firstPainted();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Without a callback the window closes unasked.
    if (m_shouldClose && !m_shouldClose())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}
