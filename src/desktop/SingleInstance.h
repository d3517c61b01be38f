#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>

// One Tunora per session, so that two never write My stations and the
// history over each other. The first to start takes the name
// org.tunora.Tunora on the session bus and answers there as an application
// (org.freedesktop.Application); a later start hands its locations over and
// leaves. The bus gives the name back when its holder goes, even when it
// crashed. Without a session bus every start runs on its own.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static const QString kServiceName;
    static const QString kObjectPath;
    static constexpr std::chrono::milliseconds kDefaultAnswerTimeout{10000};

    enum class Outcome {
        First,       // this process holds the name: it runs, and hears of later starts
        HandedOver,  // the running Tunora took the locations: this start is done
        Unanswered,  // a Tunora holds the name but did not answer: this start is refused
        Alone,       // no bus, or it refused the name: this process runs on its own
    };

    explicit SingleInstance(const QDBusConnection &connection = QDBusConnection::sessionBus(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the name, or hands the locations (file: URLs, stream and
    // playlist addresses) to the Tunora that holds it; with none, asks it
    // only to come forward. On Unanswered, *why says what the bus said.
    // Blocks until answered, at most for the answer timeout.
    Outcome claim(const QStringList &locations = {}, QString *why = nullptr);
    void setAnswerTimeout(std::chrono::milliseconds timeout) { m_answerTimeout = timeout; }
    bool isFirst() const { return m_first; }
    const QDBusConnection &connection() const { return m_connection; }

    // From the bus (through the adaptor).
    void receiveActivation(const QVariantMap &platformData);
    void receiveLocations(const QStringList &locations, const QVariantMap &platformData);

Q_SIGNALS:
    // A later start asks the window to come forward; the token, when there
    // is one, lets it take the focus on Wayland. Sent from an event of its
    // own, once the caller has its answer.
    void activationRequested(const QString &activationToken);
    // A later start hands these locations over (and asks the window forward).
    void openRequested(const QStringList &locations, const QString &activationToken);

private:
    void release();

    QDBusConnection m_connection;
    std::chrono::milliseconds m_answerTimeout = kDefaultAnswerTimeout;
    bool m_objectRegistered = false;
    bool m_first = false;
};
