/*
 * Shows the program's message boxes, text input and file choosers with Qt widgets, and hands
 * addresses to the desktop. There are two styles of call. The panels build a dialog on the stack,
 * block in exec() and return the answer; the sheets build one on the heap, return at once from
 * open() and leave the dialog to delete itself when closed. Alerts of both styles get their texts
 * through setPlainTexts(), and the open and save panels share runFilePanel().
 */
#include "QtDialogs.h"

#include "Localisation.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The text input's width, in characters: an address fits.
constexpr int kTextInputCharacters = 60;

// Alerts carry directory and stream texts: shown as they are, never as markup.
// The title heads the text, so a long one is not cut to fit the title bar.
void setPlainTexts(QMessageBox &box, const QString &title, const QString &message)
{
    box.setWindowTitle(QStringLiteral("Tunora"));
    box.setTextFormat(Qt::PlainText);
    // The short title takes the box's main text and the message its informative text, so the
    // message can run long beneath it.
    box.setText(title);
    box.setInformativeText(message);
    // The search has to follow both setters, because the label for the informative text exists
    // only once that text is set. Setting the format on each label covers that one as well as the
    // main text.
    const QList<QLabel *> labels = box.findChildren<QLabel *>();
    for (QLabel *label : labels) {
        label->setTextFormat(Qt::PlainText);
        // The heading is found by its text, so a message identical to the title would turn bold
        // too.
        if (label->text() == title) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
    }
}

// Maps the clicked button to the codes in Dialogs. An empty alternate or other label leaves that
// button out, while an empty default label becomes a translated "OK", so the box has at least one
// button.
int runPanel(QMessageBox::Icon icon, const QString &title, const QString &message,
             const QString &defaultButton, const QString &alternateButton,
             const QString &otherButton)
{
    QMessageBox box(icon, QString(), QString(), QMessageBox::NoButton, QApplication::activeWindow());
    setPlainTexts(box, title, message);
    box.setWindowModality(Qt::ApplicationModal);
    // Above every window, the always-on-top donation window included.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton *def = box.addButton(defaultButton.isEmpty() ? L("OK") : defaultButton,
                                     QMessageBox::AcceptRole);
    QPushButton *alt = alternateButton.isEmpty()
        ? nullptr : box.addButton(alternateButton, QMessageBox::RejectRole);
    QPushButton *other = otherButton.isEmpty()
        ? nullptr : box.addButton(otherButton, QMessageBox::DestructiveRole);
    box.setDefaultButton(def);
    // Escape and the window's close button count as the alternate answer when there is one. In a
    // box with a single button they count as the default, so a caller offering no choice gets
    // DefaultButton however the box is closed.
    box.setEscapeButton(alt ? static_cast<QAbstractButton *>(alt) : def);
    // This runs a nested event loop: timers, network replies and other slots go on being served
    // before the call returns, so callers must not assume their state is unchanged.
    box.exec();
    if (box.clickedButton() == def)
        return Dialogs::DefaultButton;
    // The null test matters: without it, a missing other button would compare equal to a null
    // clickedButton(). Whatever is neither default nor other is reported as the alternate answer.
    if (other && box.clickedButton() == other)
        return Dialogs::OtherButton;
    return Dialogs::AlternateButton;
}

} // namespace

QWidget *QtDialogs::sheetParent() const
{
    // A hidden main window is passed over, as a sheet needs a visible window to belong to. The
    // result is null when no window of the program is active either.
    if (m_mainWindow && m_mainWindow->isVisible())
        return m_mainWindow;
    return QApplication::activeWindow();
}

int QtDialogs::runAlertPanel(const QString &title, const QString &message,
                             const QString &defaultButton, const QString &alternateButton,
                             const QString &otherButton)
{
    return runPanel(QMessageBox::Warning, title, message, defaultButton, alternateButton,
                    otherButton);
}

int QtDialogs::runCriticalAlertPanel(const QString &title, const QString &message,
                                     const QString &defaultButton, const QString &alternateButton,
                                     const QString &otherButton)
{
    return runPanel(QMessageBox::Critical, title, message, defaultButton, alternateButton,
                    otherButton);
}

void QtDialogs::beginCriticalAlertSheet(const QString &title, const QString &message,
                                        const QString &defaultButton)
{
    // Nobody waits for this box and its button is not reported back. It must live on the heap,
    // since it outlasts this call.
    auto *box = new QMessageBox(QMessageBox::Critical, QString(), QString(), QMessageBox::NoButton,
                                sheetParent());
    setPlainTexts(*box, title, message);
    box->addButton(defaultButton.isEmpty() ? L("OK") : defaultButton, QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}

void QtDialogs::beginFolderSheet(const QString &title, const QString &startFolder,
                                 FolderSheetDone done)
{
    auto *dialog = new QFileDialog(sheetParent(), title, startFolder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    // The callback is copied into the connection because the caller has long returned by the time
    // the sheet ends. It is called without a test, so it must be callable. An accepted dialog with
    // nothing selected is reported as cancelled, with an empty path.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            done(OkCode, chosen.constFirst());
        else
            done(CancelCode, QString());
    });
    dialog->open();
}

// Cancelling gives nullopt, whereas accepting an emptied field gives an empty string, so callers
// can tell the two apart.
std::optional<QString> QtDialogs::runTextInputPanel(const QString &title, const QString &label,
                                                    const QString &text)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    // Wide enough for a whole address.
    dialog.resize(std::max(dialog.sizeHint().width(), dialog.fontMetrics().averageCharWidth() * kTextInputCharacters),
                  dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

namespace {

// The first suffix a filter names ("PLS (*.pls)" gives "pls"); empty for "*".
QString filterSuffix(const QString &filter)
{
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    if (star < 0)
        return {};
    QString suffix = filter.mid(star + 2);
    // The suffix ends at a blank or closing bracket, so "Playlists (*.m3u *.m3u8)" gives "m3u" and
    // "(*.tar.gz)" gives "tar.gz". A bare "*.pls" has neither and is taken to its end.
    const qsizetype end = suffix.indexOf(QRegularExpression(QStringLiteral("[ )]")));
    return end < 0 ? suffix : suffix.left(end);
}

std::optional<QString> runFilePanel(QFileDialog::AcceptMode mode, const QString &title,
                                    const QString &startPath, const QStringList &filters)
{
    QFileDialog dialog(QApplication::activeWindow(), title, startPath);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists; saving must also accept a name not yet on disk.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The filters must be set before this point, because the first suffix is read from the
    // selected one. That initial choice sends no filterSelected, hence the direct call besides the
    // connection.
    if (mode == QFileDialog::AcceptSave) {
        // The suffix follows the chosen format when the name gives none.
        dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString &filter) { dialog.setDefaultSuffix(filterSuffix(filter)); });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> QtDialogs::runOpenFilePanel(const QString &title, const QString &startPath,
                                                   const QStringList &filters)
{
    return runFilePanel(QFileDialog::AcceptOpen, title, startPath, filters);
}

std::optional<QString> QtDialogs::runSaveFilePanel(const QString &title, const QString &startPath,
                                                   const QStringList &filters)
{
    // QFileDialog itself asks before an existing file is accepted for saving, as its overwrite
    // confirmation is left on.
    return runFilePanel(QFileDialog::AcceptSave, title, startPath, filters);
}

bool QtDialogs::openUrl(const QUrl &url)
{
    // True means the desktop accepted the request, not that the page was actually shown.
    return QDesktopServices::openUrl(url);
}
