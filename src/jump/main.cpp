// kurumina-jump: the three-choice word game.
#include "jump_app.h"
#include "qt_toolkit.h"
#include "termination.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);   // the window registry decides when the program ends
    kuru::prepareApplication(app);

    kuru::QtToolkit toolkit;
    kuru::jump::JumpApp game(toolkit);
    game.program.onNaturalEnd = [] { QCoreApplication::quit(); };
    kuru::Termination termination(game.program);
    game.start();
    if (game.program.ended())
        return 0;
    return app.exec();
}
