/*
 * Fetches the update feed once and turns the answer into one outcome. start() only launches the
 * fetch; tell() runs when it reports, shows at most one alert and emits finished() last, when the
 * user has already answered.
 */
#include "UpdateChecker.h"

#include "Dialogs.h"
#include "Localisation.h"
#include "UpdateFeed.h"

UpdateChecker::UpdateChecker(const QUrl &feedURL, const QString &ownVersion, QObject *parent)
    : QObject(parent), m_feedURL(feedURL), m_ownVersion(ownVersion)
{
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::start()
{
    m_fetch = new CappedFetch(m_feedURL, kMaxFeedBytes, this);
    m_fetch->setTransferTimeout(m_transferTimeoutMs);
    // The fetch reports from an event of its own, so the alerts below never
    // run inside the network code.
    connect(m_fetch, &CappedFetch::finished, this, &UpdateChecker::tell);
    m_fetch->start();
}

void UpdateChecker::tell()
{
    // The status is tested besides the failure, so a 404 page is never parsed as a feed.
    const bool fetched = m_fetch->failure() == CappedFetch::Failure::None
        && m_fetch->status() >= 200 && m_fetch->status() < 300;
    const std::optional<UpdateFeed> feed = fetched ? UpdateFeed::fromXml(m_fetch->body())
                                                   : std::nullopt;
    Outcome outcome = Outcome::UpToDate;
    // No feed means either that the fetch failed or that the body could not be read as one; the
    // user gets the same alert for both.
    if (!feed) {
        Dialogs::current().runAlertPanel(
            L("Connection error"),
            L("Unable to connect to the upgrade server.\n"
              "Please check your internet link status and try again."),
            L("OK"));
        outcome = Outcome::ConnectionError;
    } else if (!feed->names(m_ownVersion)) {
        // Asked whenever the feed does not name our version; which of the two is newer is not
        // compared here.
        const int answer = Dialogs::current().runAlertPanel(
            L("A new version of Tunora is available"), L("Do you want to download it now ?"),
            L("Yes"), L("No"));
        // Anything but the default button, "Yes", counts as declined.
        outcome = answer == Dialogs::DefaultButton ? Outcome::NewVersionAccepted
                                                   : Outcome::NewVersionDeclined;
    }
    Q_EMIT finished(outcome);
}
