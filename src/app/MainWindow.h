#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

namespace Ui {
class MainWindow;
}

// The browser window: the layout and the close button. The logic lives in
// TunoraController, which reaches the controls through ui().
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow &ui() { return *m_ui; }

    // Asked when the user closes the window; answering false keeps it open.
    void setShouldClose(std::function<bool()> shouldClose) { m_shouldClose = std::move(shouldClose); }

    // Window size, splitter and column widths, kept between runs.
    void restoreLayout();
    void saveLayout() const;

    // The identifier of the tab page at index ("stream.shoutcast", "stream.personal").
    QString tabIdentifier(int index) const;

Q_SIGNALS:
    // The window has been painted for the first time.
    void firstPainted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::MainWindow> m_ui;
    std::function<bool()> m_shouldClose;
    bool m_painted = false;
};
