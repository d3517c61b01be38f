#pragma once

#include <QString>

// The build settings, with the run-time overrides the environment may give.
namespace Settings {
// Scheme and host of the classic directory service, no trailing slash: the
// address set at run time (the directory chosen), else TUNORA_DIRECTORY_URL,
// else the build's.
QString directoryBaseURL();
void setDirectoryBaseURL(const QString &url);
// TUNORA_UPDATE_FEED_URL wins over the build's; without either, the feed
// and the home page are those of the directory service.
QString updateFeedURL();
QString homePageURL();
// Whether the feed or the home page was set for the build or in the
// environment (TUNORA_UPDATE_FEED_URL, TUNORA_HOME_PAGE_URL) rather than
// taken from a directory that publishes them.
bool updateFeedConfigured();
bool homePageConfigured();
QString donationBaseURL();
QString donationAccount();
// The application's own version, from the build.
QString applicationVersion();
// Where recordings go unless the user picks another folder: "Tunora" in the
// user's music folder.
QString recordingsFolder();
}
