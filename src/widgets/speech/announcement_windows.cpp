#include "widgets/speech/announcement.hpp"

namespace tesmira {

// Qt before 6.8 has no announcement for Windows' screen readers; they read the labels and the
// cells themselves.
void announceThroughPlatform(QWidget &, const QString &) { }

} // namespace tesmira
