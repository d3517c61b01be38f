#pragma once

#include <QNetworkProxy>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

// The proxy the environment names, read as curl reads it: http_proxy for
// http, https_proxy (or HTTPS_PROXY) for https, all_proxy (or ALL_PROXY)
// for either when that one is unset; no_proxy (or NO_PROXY) lists hosts
// reached directly ("*", names that also cover their subdomains, with or
// without a leading dot, addresses and address/prefix ranges). Loopback
// addresses are always reached directly: no proxy can reach ours.
//
// One source for everything the program fetches and for the programs it
// starts, which read the same variables themselves (mplayer knows no
// no_proxy; see forChild()).
class ProxyEnvironment
{
public:
    explicit ProxyEnvironment(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

    // The proxy for an http, https (or icy) address; NoProxy when it is
    // reached directly. A proxy address without a scheme is an HTTP
    // proxy; socks5:// and socks5h:// name a SOCKS 5 one; other kinds are
    // not spoken and leave the address direct.
    QNetworkProxy proxyFor(const QUrl &address) const;
    // Whether the host is reached directly whatever proxy is set: loopback
    // or named in no_proxy.
    bool isDirect(const QString &host) const;

    // The environment for a program that will connect to this address:
    // the one given, without any proxy variable when the address is
    // reached directly (the tap on loopback above all), as it is.
    QProcessEnvironment forChild(const QUrl &address) const;

    // Every variable a program may take a proxy from.
    static const QStringList &proxyVariables();

private:
    QString proxyVariableFor(const QString &scheme) const;

    QProcessEnvironment m_environment;
    QStringList m_noProxy;
};
