#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class ScheduleStore;
class ScheduleTableModel;

// The recorder window's list of the coming scheduled recordings, with a
// button that deletes the one selected.
class ScheduleListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleListPanel(ScheduleStore *store, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    ScheduleTableModel *model() const { return m_model; }
    QPushButton *deleteButton() const { return m_delete; }
    QLabel *titleField() const { return m_title; }
    // Deletes the schedule selected, if any.
    void deleteSelected();

private:
    void updateButtons();

    ScheduleStore *m_store = nullptr;
    ScheduleTableModel *m_model = nullptr;
    QLabel *m_title = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_delete = nullptr;
};
