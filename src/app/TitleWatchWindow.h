#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QTableWidget;
class WatchList;

// The watched titles, opened from Preferences: the words of each and its
// "Also record", a field to add more, and Remove. Each change is kept at
// once, as My stations' are.
class TitleWatchWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TitleWatchWindow(WatchList *watches, QWidget *parent = nullptr);

    // The controls, for tests.
    QTableWidget *table() const { return m_table; }
    QLineEdit *wordsField() const { return m_words; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }

private:
    void showWatches();
    void addTyped();
    void removeSelected();
    void updateButtons();

    QPointer<WatchList> m_watches;
    QTableWidget *m_table;
    QLineEdit *m_words;
    QPushButton *m_add;
    QPushButton *m_remove;
    bool m_showing = false; // the table is being filled, not edited
};
