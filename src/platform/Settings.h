#pragma once

#include <QString>

// The build settings, with the run-time overrides the environment may give.
namespace Settings {
// Scheme and host of the directory service, no trailing slash.
// TUNORA_DIRECTORY_URL wins, then an address set at run time, then the build's.
QString directoryBaseURL();
void setDirectoryBaseURL(const QString &url);
// TUNORA_UPDATE_FEED_URL wins over the build's; without either, the feed
// and the home page are those of the directory service.
QString updateFeedURL();
QString homePageURL();
QString donationBaseURL();
QString donationAccount();
// The application's own version, from the build.
QString applicationVersion();
// Where recordings go unless the user picks another folder: "Tunora" in the
// user's music folder.
QString recordingsFolder();
}
