// The yardstick of the start-up benchmark: a minimal Qt Widgets program that
// shows one window. Once its first paint has run it prints the steady clock
// on stderr, as Tunora does with TUNORA_STARTUP_TRACE, and quits.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

class TracedLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (m_traced)
            return;
        m_traced = true;
        QTimer::singleShot(0, qApp, [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "tunora-startup window-shown %lld\n",
                         static_cast<long long>(std::chrono::nanoseconds(now).count()));
            QCoreApplication::quit();
        });
    }

private:
    bool m_traced = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new TracedLabel(QStringLiteral("Hello")));
    window.resize(900, 600);
    window.show();
    return app.exec();
}
