/*
 * Builds the form and turns its fields into a RecordingSchedule. The accept button runs confirm(),
 * which asks schedule() for the result; schedule() takes the station from station(), then checks
 * length, folder and start in that order. The first check that fails puts its reason in the
 * message label and returns nothing, so the dialog stays open. Once all pass, the folder is
 * remembered, scheduled() is emitted and the dialog closes.
 */
#include "RecordLaterDialog.h"

#include "Dialogs.h"
#include "HtmlText.h"
#include "Localisation.h"
#include "RecordingFolderChoice.h"
#include "ScheduleCalendar.h"
#include "ScheduleText.h"
#include "Station.h"
#include "StationRecord.h"
#include "WebAddress.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Wide enough for a whole address.
constexpr int kAddressCharacters = 48;

// Cuts the minutes off and adds an hour, so 14:25 and 14:00 both give 15:00; at 23:10 addSecs()
// carries over to 00:00 of the next day.
QDateTime nextWholeHour()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600);
}

} // namespace

RecordLaterDialog::RecordLaterDialog(const std::optional<DirectoryEntry> &station, QWidget *parent)
    : QDialog(parent), m_row(station)
{
    setWindowTitle(L("Record Later"));
    auto *form = new QFormLayout;

    m_address = new QLineEdit(this);
    m_address->setPlaceholderText(L("Address of a stream or a playlist"));
    m_address->setMinimumWidth(m_address->fontMetrics().averageCharWidth() * kAddressCharacters);
    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(L("Optional"));
    if (station) {
        m_address->setText(station->urlPlaylist);
        // Shown decoded; station() compares against the same decoding to tell whether the user
        // changed the name.
        m_name->setText(HtmlText::decodeEntities(station->streamDescription));
    }
    form->addRow(L("Station:"), m_address);
    form->addRow(L("Name:"), m_name);

    m_start = new QDateTimeEdit(nextWholeHour(), this);
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat) + u' ' + ScheduleText::timeFormat());
    form->addRow(L("Start:"), m_start);

    auto *length = new QHBoxLayout;
    m_hours = new QSpinBox(this);
    // With the minutes this allows at most 23 h 59 min; 0 h 0 min can be entered and is refused in
    // schedule().
    m_hours->setRange(0, 23);
    m_hours->setValue(1);
    m_hours->setSuffix(u' ' + L("h"));
    m_minutes = new QSpinBox(this);
    m_minutes->setRange(0, 59);
    m_minutes->setSuffix(u' ' + L("min"));
    length->addWidget(m_hours);
    length->addWidget(m_minutes);
    length->addStretch();
    form->addRow(L("Length:"), length);

    auto *days = new QHBoxLayout;
    const QLocale locale;
    // Qt counts days from 1 for Monday, so a day's box is at index day - 1 whatever the locale.
    for (int day = 1; day <= 7; ++day)
        m_days.append(new QCheckBox(locale.dayName(day, QLocale::ShortFormat), this));
    // Only the order on screen follows the locale: where weeks start on Sunday (7), i = 0 gives
    // index 6, Sunday, and i = 1 wraps to index 0, Monday.
    for (int i = 0; i < 7; ++i)
        days->addWidget(m_days.at((locale.firstDayOfWeek() - 1 + i) % 7));
    days->addStretch();
    auto *repeat = new QVBoxLayout;
    repeat->addLayout(days);
    auto *repeatHint = new QLabel(L("None chosen: once only."), this);
    repeat->addWidget(repeatHint);
    form->addRow(L("Repeat on:"), repeat);

    auto *folder = new QHBoxLayout;
    m_folder = new QLineEdit(RecordingFolderChoice::startFolder(), this);
    m_chooseFolder = new QPushButton(L("Choose…"), this);
    // Keeps Enter for the Schedule button; an auto-default button would take it over while
    // focused.
    m_chooseFolder->setAutoDefault(false);
    folder->addWidget(m_folder);
    folder->addWidget(m_chooseFolder);
    form->addRow(L("Folder:"), folder);
    connect(m_chooseFolder, &QPushButton::clicked, this, &RecordLaterDialog::chooseFolder);

    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_scheduleButton = buttons->addButton(L("Schedule"), QDialogButtonBox::AcceptRole);
    m_scheduleButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &RecordLaterDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);

    for (QLineEdit *field : {m_address, m_name, m_folder})
        connect(field, &QLineEdit::textEdited, m_message, &QWidget::hide);
    // A row's station is given: what is left to say is when.
    if (station)
        m_start->setFocus();
    else
        m_address->setFocus();
}

// Takes 1 (Monday) to 7 (Sunday); any other number gives null.
QCheckBox *RecordLaterDialog::dayBox(int isoDay) const
{
    return isoDay >= 1 && isoDay <= 7 ? m_days.at(isoDay - 1) : nullptr;
}

void RecordLaterDialog::chooseFolder()
{
    // The answer may come after the dialog is gone; the pointer is null by then and the answer is
    // dropped.
    const QPointer<RecordLaterDialog> self(this);
    Dialogs::current().beginFolderSheet(L("Choose a Folder for Recordings"), m_folder->text(),
                                        [self](int returnCode, const QString &folder) {
                                            if (self && returnCode == Dialogs::OkCode)
                                                self->m_folder->setText(folder);
                                        });
}

// An unchanged address keeps the row's entry, and its name too when the name field is empty or
// untouched. Any other address makes a new entry from what was typed; nothing is returned when it
// cannot be fetched.
std::optional<DirectoryEntry> RecordLaterDialog::station() const
{
    const QString typed = m_address->text().trimmed();
    const QString name = m_name->text().simplified();
    if (m_row && StationRecord::sameAddress(m_row->urlPlaylist, typed)) {
        DirectoryEntry entry = StationRecord::kept(*m_row);
        // Names are kept as the directories give them, with character entities.
        if (!name.isEmpty() && name != HtmlText::decodeEntities(m_row->streamDescription))
            entry.streamDescription = name.toHtmlEscaped();
        return entry;
    }
    // fromUserInput() completes an address typed without a scheme, so "example.org/live" becomes
    // an http one.
    const QUrl url = WebAddress::asHttp(QUrl::fromUserInput(typed));
    if (typed.isEmpty() || !WebAddress::isFetchable(url))
        return std::nullopt;
    // Escaped like a directory's names, so that decoding it for display gives back what was typed.
    return Station::entryForAddress(url, name.toHtmlEscaped());
}

std::optional<RecordingSchedule> RecordLaterDialog::schedule(const QDateTime &now)
{
    const std::optional<DirectoryEntry> entry = station();
    if (!entry) {
        say(L("Give an http or https address of a stream or a playlist."));
        return std::nullopt;
    }
    RecordingSchedule schedule;
    schedule.station = *entry;
    const QDateTime start = m_start->dateTime();
    schedule.startDate = start.date();
    // Built from hour and minute alone, so a recording starts on the full minute even if the
    // field's time carries seconds.
    schedule.startTime = QTime(start.time().hour(), start.time().minute());
    // 1 h 30 min gives 3600 + 1800 = 5400 seconds.
    schedule.seconds = qint64(m_hours->value()) * 3600 + qint64(m_minutes->value()) * 60;
    if (schedule.seconds <= 0) {
        say(L("Give the recording a length."));
        return std::nullopt;
    }
    // Adds the days in ascending order, Monday as 1; an empty list means once only.
    for (int day = 1; day <= 7; ++day) {
        if (m_days.at(day - 1)->isChecked())
            schedule.days.append(day);
    }
    const QString folder = m_folder->text().trimmed();
    // A relative path would depend on the directory the program was started in, so it is refused.
    if (folder.isEmpty() || !QDir::isAbsolutePath(QDir::fromNativeSeparators(folder))) {
        say(L("Choose the folder to record into."));
        return std::nullopt;
    }
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        say(L("The folder cannot be made."));
        return std::nullopt;
    }
    schedule.folder = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    // Only what starts from now on is to come.
    schedule.doneUntil = now.toUTC();
    // Needs the start, days and doneUntil filled in above. The date and time are the wall clock's,
    // hence the system time zone.
    if (!ScheduleCalendar::nextStart(schedule, QTimeZone::systemTimeZone())) {
        say(L("This start has passed."));
        return std::nullopt;
    }
    return schedule;
}

void RecordLaterDialog::confirm()
{
    const std::optional<RecordingSchedule> made = schedule(QDateTime::currentDateTimeUtc());
    if (!made)
        return;
    // Reached only with a complete schedule, so a refused folder never replaces the remembered
    // one.
    RecordingFolderChoice::remember(made->folder);
    Q_EMIT scheduled(*made);
    accept();
}

// The label starts hidden and takes no room until the first message; typing in a text field hides
// it again.
void RecordLaterDialog::say(const QString &message)
{
    m_message->setText(message);
    m_message->show();
}
