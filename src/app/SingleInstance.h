#pragma once
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace vorn {

// Keeps one running program per data folder: a second start hands over to the first (which brings its
// window to the front) and ends. The channel's name is derived from the data folder, so programs over
// different folders never meet.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    static QString channelName(const QString& dataDir);

    // True when this process is the one that runs; false after handing over to the running one.
    bool claim();
    // A copy started by the program it replaces waits (up to `ms`) for that program to let go of the
    // channel, so the restart does not hand over to the program that is ending.
    void waitForPredecessor(int ms);

Q_SIGNALS:
    void raiseRequested();

private:
    QString name_;
    QLocalServer server_;
};

}  // namespace vorn
