#pragma once

#include <QString>

// A self-signed certificate for 127.0.0.1 (and a name, if asked) and its key, made for one test
// run with the openssl command in a folder of the test's (never kept in
// the repository).
struct TestCertificate
{
    QString certificateFile;
    QString keyFile;

    // Empty files names when openssl failed (its error output in *error).
    // hostName, when given, is a further name the certificate is good for.
    static TestCertificate make(const QString &folder, const QString &name, QString *error = nullptr,
                                const QString &hostName = QString());
};
