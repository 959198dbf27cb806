// The one way a test skips: KURU_SKIP(reason) instead of QSKIP.
#pragma once

#include <QString>
#include <QTest>
#include <QtGlobal>

namespace kuru::test {

// CI installs every tool and sets KURUMINA_NO_SKIP=1: there a skip hides a test that did not run,
// so it fails instead. Elsewhere (a contributor's machine without a tool) a skip stays a skip.
inline bool skipsFail()
{
    return qEnvironmentVariable("KURUMINA_NO_SKIP") == u"1";
}

} // namespace kuru::test

// Skips the test function with its reason, or fails it with that reason under KURUMINA_NO_SKIP=1.
#define KURU_SKIP(reason)                                                                                              \
    do {                                                                                                               \
        const QString kuruSkipReason = QString::fromUtf8(reason);                                                      \
        if (::kuru::test::skipsFail())                                                                                 \
            QFAIL(qPrintable(                                                                                          \
                QStringLiteral("not run, and KURUMINA_NO_SKIP=1 makes that a failure: ") + kuruSkipReason));           \
        QSKIP(qPrintable(kuruSkipReason));                                                                             \
    } while (false)
