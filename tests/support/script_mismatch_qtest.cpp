// In a Qt Test program a dialog the script did not expect fails the running test function.
#include "scripted_toolkit.h"

#include <QTest>

namespace kuru::test {

void reportScriptMismatch(const QString& message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

} // namespace kuru::test
