// The start-up floor: a Qt Widgets program that opens one window of the splash's size with one line
// of text, and does nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("kurumina"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(239, 166);
    window.show();
    return app.exec();
}
