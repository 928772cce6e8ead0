#include "toolkit/Application.h"

#include <exception>

#include "toolkit/MessageBox.h"

namespace kv350::toolkit {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Only the name: a display name would be appended to every window title.
    setApplicationName(kApplicationTitle);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportUnhandledException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportUnhandledException(QStringLiteral("Unknown error."));
    }
    return false;
}

void reportUnhandledException(const QString& what) {
    showMessage({what, kApplicationTitle, MessageIcon::Error, MessageButtons::Ok});
}

}  // namespace kv350::toolkit
