// Puts standard input on the X clipboard and keeps it there until another program takes the
// clipboard over or 60 seconds pass, as copying from a spreadsheet would; the real-window runs paste
// it into the editor. Xvfb has no clipboard tool of its own.
//
//   set-clipboard < TEXT
#include <QClipboard>
#include <QGuiApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(in.readAll());
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
        if (!clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    QTimer::singleShot(60000, &app, [] { QCoreApplication::quit(); });
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
