#include "app/window_system.hpp"

#include <QByteArray>

namespace tesmira {

void prepareWindowSystem()
{
    // Read by Qt's X11 platform when it connects; other platforms ignore it.
    qputenv("QT_XCB_NO_MITSHM", "1");
}

} // namespace tesmira
