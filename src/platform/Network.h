#pragma once

#include <QNetworkRequest>
#include <QUrl>

class QNetworkAccessManager;

// The one gateway for every request the program makes: access managers per
// thread, and user agent, timeout and redirect policy set in one place.
namespace Network {
inline constexpr int kTransferTimeoutMs = 30000;
// An access manager opens at most six connections to one host; transfers
// that should run side by side (a listing's pages) are spread over this
// many, whose first is manager().
inline constexpr int kManagerPoolSize = 4;
QNetworkAccessManager &manager();
// The pool's manager for a slot (taken modulo the pool size).
QNetworkAccessManager &pooledManager(int slot);
QNetworkRequest request(const QUrl &url);
}
