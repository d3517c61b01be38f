#pragma once

#include <QNetworkRequest>
#include <QUrl>

class QNetworkAccessManager;

// The one gateway for every request the program makes: one access manager
// per thread, and user agent, timeout and redirect policy set in one place.
namespace Network {
inline constexpr int kTransferTimeoutMs = 30000;
QNetworkAccessManager &manager();
QNetworkRequest request(const QUrl &url);
}
