// The application object: an exception that escapes an event handler is shown
// in a message box and the event loop goes on, so the window stays usable.
#pragma once

#include <QApplication>

namespace kv350::toolkit {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The report shown for an exception that no handler caught.
void reportUnhandledException(const QString& what);

}  // namespace kv350::toolkit
