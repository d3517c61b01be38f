#include "UpdateChecker.h"

#include "Dialogs.h"
#include "Localisation.h"
#include "UpdateFeed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <utility>

UpdateChecker::UpdateChecker(const QUrl &feedURL, const QString &ownVersion, QObject *parent)
    : QObject(parent), m_feedURL(feedURL), m_ownVersion(ownVersion)
{
}

UpdateChecker::~UpdateChecker()
{
    dropReply();
}

void UpdateChecker::start()
{
    QNetworkRequest request = Network::request(m_feedURL);
    request.setTransferTimeout(m_transferTimeoutMs);
    m_reply = Network::manager().get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxFeedBytes) {
            m_tooLong = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateChecker::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateChecker::replyFinished);
}

void UpdateChecker::readBody()
{
    if (m_tooLong)
        return;
    // Read as it arrives, so an endless or huge body is cut off at the cap
    // instead of being buffered whole.
    m_body += m_reply->read(kMaxFeedBytes + 1 - m_body.size());
    if (m_body.size() > kMaxFeedBytes) {
        m_tooLong = true;
        m_body.clear();
        m_reply->abort();
    }
}

void UpdateChecker::replyFinished()
{
    readBody();
    const bool fetched = m_reply->error() == QNetworkReply::NoError && !m_tooLong;
    const QByteArray body = std::exchange(m_body, {});
    dropReply();
    // Tell the user from a fresh event, not from inside the network code.
    QMetaObject::invokeMethod(this, [this, fetched, body] { tell(fetched, body); },
                              Qt::QueuedConnection);
}

void UpdateChecker::tell(bool fetched, const QByteArray &body)
{
    const std::optional<UpdateFeed> feed = fetched ? UpdateFeed::fromXml(body) : std::nullopt;
    Outcome outcome = Outcome::UpToDate;
    if (!feed) {
        Dialogs::current().runAlertPanel(
            L("Connection error"),
            L("Unable to connect to the upgrade server.\n"
              "Please check your internet link status and try again."),
            L("OK"));
        outcome = Outcome::ConnectionError;
    } else if (!feed->names(m_ownVersion)) {
        const int answer = Dialogs::current().runAlertPanel(
            L("A new version of Tunora is available"), L("Do you want to download it now ?"),
            L("Yes"), L("No"));
        outcome = answer == Dialogs::DefaultButton ? Outcome::NewVersionAccepted
                                                   : Outcome::NewVersionDeclined;
    }
    Q_EMIT finished(outcome);
}

void UpdateChecker::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}
