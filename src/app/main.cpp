#include "model/appobj.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvella"));
    QTextStream(stdout) << "Orvella " << ORVELLA_VERSION
                        << ": the data core is built; the windows are not built yet, so there is nothing to show.\n";
    return 0;
}
