#pragma once

#include <QTableView>

// A station table that behaves as one control for the keyboard: Tab leaves
// it instead of walking its cells, a focused table always has a selected
// row (so Return plays at once), Return plays and Escape stops. With no rows
// it says why in its middle ("Loading…", "No stations found").
class StationTableView : public QTableView
{
    Q_OBJECT
public:
    explicit StationTableView(QWidget *parent = nullptr);

    void setPlaceholderText(const QString &text);
    QString placeholderText() const { return m_placeholder; }

Q_SIGNALS:
    void playRequested();
    void stopRequested();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_placeholder;
};
