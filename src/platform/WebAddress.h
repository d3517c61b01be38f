#pragma once

#include <QUrl>

// The addresses the program fetches or hands to a program: http and https,
// and icy, which is Shoutcast's name for plain http.
namespace WebAddress {
// Absolute, with a host, and one of the three schemes.
bool isFetchable(const QUrl &url);
// icy:// as the http:// it stands for; anything else as it is.
QUrl asHttp(QUrl url);
} // namespace WebAddress
