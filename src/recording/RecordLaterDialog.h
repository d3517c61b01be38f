#pragma once

#include "DirectoryEntry.h"
#include "RecordingSchedule.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Record Later": a station (a row's, or an address typed in), a start, a
// length, the weekdays it comes back on, and the folder to record into.
// Says in its message field what is missing; emits the schedule it
// describes and closes once it describes one.
class RecordLaterDialog : public QDialog
{
    Q_OBJECT
public:
    // The fields filled from the station when there is one; the start is
    // the next whole hour, the length an hour, the folder the one chosen last.
    explicit RecordLaterDialog(const std::optional<DirectoryEntry> &station, QWidget *parent = nullptr);

    // The schedule the fields describe, made now (it is done with what came
    // before `now`); none, with the reason in the message field, when they
    // describe none.
    std::optional<RecordingSchedule> schedule(const QDateTime &now);
    // Emits the schedule and closes, or says what is missing.
    void confirm();

    QLineEdit *addressField() const { return m_address; }
    QLineEdit *nameField() const { return m_name; }
    QDateTimeEdit *startField() const { return m_start; }
    QSpinBox *hoursField() const { return m_hours; }
    QSpinBox *minutesField() const { return m_minutes; }
    // Monday to Sunday, whatever order the locale shows them in.
    QCheckBox *dayBox(int isoDay) const;
    QLineEdit *folderField() const { return m_folder; }
    QPushButton *chooseFolderButton() const { return m_chooseFolder; }
    QPushButton *scheduleButton() const { return m_scheduleButton; }
    QLabel *messageField() const { return m_message; }

Q_SIGNALS:
    void scheduled(const RecordingSchedule &schedule);

private:
    void chooseFolder();
    void say(const QString &message);
    // The station the fields name: the row's while its address is kept.
    std::optional<DirectoryEntry> station() const;

    std::optional<DirectoryEntry> m_row;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_name = nullptr;
    QDateTimeEdit *m_start = nullptr;
    QSpinBox *m_hours = nullptr;
    QSpinBox *m_minutes = nullptr;
    QList<QCheckBox *> m_days; // index 0: Monday
    QLineEdit *m_folder = nullptr;
    QPushButton *m_chooseFolder = nullptr;
    QPushButton *m_scheduleButton = nullptr;
    QLabel *m_message = nullptr;
};
