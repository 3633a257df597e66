#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

// The process's local zone set for a while (the local-time conversions read TZ on every call).
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (had_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray previous_;
};
