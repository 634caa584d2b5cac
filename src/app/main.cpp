#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

#include "core/Log.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorn POS"));
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("Vorn POS"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 32px;"));
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    vorn::Log::info(QStringLiteral("app"), QStringLiteral("started; server %1").arg(qEnvironmentVariable("VORN_SERVER")));
    return app.exec();
}
