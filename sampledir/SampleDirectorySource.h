#pragma once

#include "ClassicDirectorySource.h"

#include <memory>

class SampleDirectoryServer;

// The bundled sample directory: its service started inside the program on a
// free loopback port (keeping no request log), browsed as a classic
// directory. The service lives as long as the source.
class SampleDirectorySource : public ClassicDirectorySource
{
    Q_OBJECT
public:
    // Null when the service cannot listen. Points the settings' classic
    // directory address at it.
    static std::unique_ptr<SampleDirectorySource> start(QObject *parent = nullptr);
    // The service alone, the settings left as they are: null when it cannot
    // listen.
    static std::unique_ptr<SampleDirectoryServer> startService();
    // Begins making the sample's stations on a pool thread, so that the
    // work overlaps whatever this thread does before start().
    static void prepare();
    ~SampleDirectorySource() override;

    QString baseUrl() const;
    // One name whatever the port: the addresses kept are moved to this run's.
    QString keptName() const override { return QStringLiteral("sample"); }

private:
    explicit SampleDirectorySource(std::unique_ptr<SampleDirectoryServer> server, QObject *parent);

    std::unique_ptr<SampleDirectoryServer> m_server;
};
