/*
 * Runs the openssl command to write a short-lived self-signed certificate and its unencrypted key
 * into a folder, and returns the two paths. The call blocks until openssl has ended.
 */
#include "TestCertificate.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

TestCertificate TestCertificate::make(const QString &folder, const QString &name, QString *error,
                                      const QString &hostName)
{
    const QDir dir(folder);
    TestCertificate made{dir.filePath(name + u".crt"_s), dir.filePath(name + u".key"_s)};
    QString alternativeNames = u"subjectAltName=IP:127.0.0.1"_s;
    if (!hostName.isEmpty())
        alternativeNames += u",DNS:"_s + hostName;
    QProcess openssl;
    // An EC key: quick to make. The address as subject alternative name,
    // which is what TLS clients check for an address given as IP.
    openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                                 u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                                 u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                                 alternativeNames, u"-keyout"_s, made.keyFile,
                                 u"-out"_s, made.certificateFile});
    const bool ok = openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit
        && openssl.exitCode() == 0;
    if (!ok) {
        // If openssl cannot be started, its error output is empty and errorString() gives the
        // cause. The caller recognises failure by the empty paths, as error may be null.
        if (error)
            *error = QString::fromLocal8Bit(openssl.readAllStandardError()) + openssl.errorString();
        return {};
    }
    return made;
}
