// kurumina: the vocabulary drill.
#include "drill_app.h"
#include "help_viewer.h"
#include "qt_toolkit.h"
#include "termination.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);   // the window registry decides when the program ends
    kuru::prepareApplication(app);

    kuru::QtToolkit toolkit;
    toolkit.helpViewer = [](const QString& file, int command) { return kuru::drill::openHelpViewer(file, command); };
    kuru::drill::DrillApp drill(toolkit);
    drill.program.onNaturalEnd = [] { QCoreApplication::quit(); };
    kuru::Termination termination(drill.program);
    drill.start();
    if (drill.program.ended())
        return 0;
    return app.exec();
}
